/*
 * Collects binary output in one growing string. The wider integer writers cut a value in halves by
 * shifting and hand them down to u8, low half first, so the byte order does not depend on the
 * host; a double goes through as its 64-bit pattern.
 */
#pragma once
// Little-endian binary output, the byte order of BIFF records and compound files.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace spreadsheet {

class ByteWriter {
public:
    void u8(std::uint8_t v) { data_.push_back(static_cast<char>(v)); }
    void u16(std::uint16_t v)
    {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v)
    {
        u16(static_cast<std::uint16_t>(v));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void u64(std::uint64_t v)
    {
        u32(static_cast<std::uint32_t>(v));
        u32(static_cast<std::uint32_t>(v >> 32));
    }
    void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
    void bytes(std::string_view b) { data_.append(b); }
    void zeros(std::size_t n) { data_.append(n, '\0'); }

    // Overwrites four bytes written earlier (offsets known only later).
    void patchU32(std::size_t at, std::uint32_t v)
    {
        // `at` + 4 must not pass size(), since indexing does not grow the string. The value 0x0102
        // is stored as 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            data_[at + i] = static_cast<char>(v >> (8 * i));
    }

    std::size_t size() const { return data_.size(); }
    const std::string& data() const { return data_; }
    std::string& data() { return data_; }
    void clear() { data_.clear(); }

private:
    std::string data_;
};

} // namespace spreadsheet
