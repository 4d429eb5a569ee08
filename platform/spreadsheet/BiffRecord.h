#pragma once
// Pieces of the BIFF8 format ([MS-XLS]) that several writers use: records and string forms.

#include "ByteWriter.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace spreadsheet::biff {

// Record data of at most 8,224 bytes; longer data continues in CONTINUE records.
inline constexpr std::size_t kMaxRecordData = 8224;
inline constexpr std::uint16_t kContinue = 0x003C;

// Appends one record (type, size, data) to `out`.
void record(ByteWriter& out, std::uint16_t type, const ByteWriter& body);

// UTF-16 of valid UTF-8, the character unit of BIFF8 strings.
std::u16string toUtf16(std::string_view valid);
// Whether every unit fits one byte, so the string can be stored "compressed" (Latin-1).
bool fitsInLatin1(const std::u16string& text);

} // namespace spreadsheet::biff
