/*
 * Puts a four-byte header of type and size before a record's data, and converts and classifies the
 * text that goes into such data.
 */
#include "BiffRecord.h"

#include <stdexcept>

namespace spreadsheet::biff {

void record(ByteWriter& out, std::uint16_t type, const ByteWriter& body)
{
    // Checked before the first write, so a refused body leaves the output untouched.
    if (body.size() > kMaxRecordData)
        throw std::logic_error("BIFF record larger than 8224 bytes");
    out.u16(type);
    out.u16(static_cast<std::uint16_t>(body.size()));
    out.bytes(body.data());
}

std::u16string toUtf16(std::string_view valid)
{
    std::u16string out;
    out.reserve(valid.size());
    const auto* p = reinterpret_cast<const unsigned char*>(valid.data());
    const auto* end = p + valid.size();
    while (p < end) {
        // The lead byte tells how many bytes follow. For C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) |
        // 0x29 gives U+00E9.
        std::uint32_t cp = *p;
        int extra = 0;
        if (cp >= 0xF0) {
            cp &= 0x07;
            extra = 3;
        } else if (cp >= 0xE0) {
            cp &= 0x0F;
            extra = 2;
        } else if (cp >= 0xC0) {
            cp &= 0x1F;
            extra = 1;
        }
        ++p;
        for (int i = 0; i < extra && p < end; ++i, ++p)
            cp = (cp << 6) | (*p & 0x3F);
        if (cp >= 0x10000) {
            // Above U+FFFF a surrogate pair is needed: U+1F600 leaves 0xF600, which splits into
            // D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

bool fitsInLatin1(const std::u16string& text)
{
    for (const char16_t c : text) {
        if (c > 0xFF)
            return false;
    }
    return true;
}

} // namespace spreadsheet::biff
