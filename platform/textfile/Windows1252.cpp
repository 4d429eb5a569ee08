/*
 * Converts text between UTF-8 and Windows-1252 around one table for the bytes 0x80..0x9F; the
 * other bytes equal their code points. Decoding indexes the table by byte, encoding searches it by
 * code point. convertToWindows1252 does the encoding into a buffer of the caller's, and the two
 * string versions rest on it.
 */
#include "textfile/Windows1252.h"

#include "base/Text.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace textfile {
namespace {

// The code points of the bytes 0x80..0x9F, from the code page's published table.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

// U+0080..U+009F are not passed straight through but looked up like the rest: U+0081 is in the
// table at index 1 and gives 0x81, U+0085 is not and gives "?". U+20AC at index 0 gives 0x80.
char encodeCodePoint(std::uint32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == cp)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

// Decodes well-formed UTF-8 after Unicode's table of well-formed byte sequences (no overlong
// forms, no surrogates, nothing above U+10FFFF); each maximal ill-formed subpart gives one "?".
std::size_t convertToWindows1252(std::string_view utf8, char* out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    char* o = out;
    while (p < end) {
        // ASCII runs are the common case of declaration lines: copy eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            // A set top bit in one of the eight bytes means non-ASCII. The block is then left to
            // the byte-wise code below, which returns here after each character. The word is only
            // tested, so the machine's byte order does not matter.
            if (word & 0x8080808080808080ULL)
                break;
            std::memcpy(o, p, 8);
            p += 8;
            o += 8;
        }
        // The block copy may have used up the input exactly, and then *p would read past its end.
        if (p >= end)
            break;
        const unsigned char b0 = *p;
        if (b0 < 0x80) {
            *o++ = static_cast<char>(b0);
            ++p;
            continue;
        }
        int length = 0;
        std::uint32_t cp = 0;
        unsigned char lo = 0x80, hi = 0xBF; // bounds of the second byte
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            cp = b0 & 0x0F;
            if (b0 == 0xE0)
                lo = 0xA0;
            else if (b0 == 0xED)
                hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            cp = b0 & 0x07;
            if (b0 == 0xF0)
                lo = 0x90;
            else if (b0 == 0xF4)
                hi = 0x8F;
        } else {
            *o++ = '?';
            ++p;
            continue;
        }
        int taken = 1;
        bool wellFormed = true;
        for (; taken < length; ++taken) {
            if (p + taken >= end) {
                wellFormed = false;
                break;
            }
            const unsigned char b = p[taken];
            const unsigned char min = taken == 1 ? lo : 0x80;
            const unsigned char max = taken == 1 ? hi : 0xBF;
            if (b < min || b > max) {
                wellFormed = false;
                break;
            }
            // Each further byte adds six bits: for E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (b & 0x3F);
        }
        // The byte that broke a sequence is not counted in taken, so it is read again as a
        // possible start: E2 82 41 gives "?" and then "A".
        p += taken;
        *o++ = wellFormed ? encodeCodePoint(cp) : '?';
    }
    return static_cast<std::size_t>(o - out);
}

void appendWindows1252(std::string_view utf8, std::string& out)
{
    const std::size_t old = out.size();
    // Grows out to the largest possible result, converts in place, then cuts off the unused tail.
    // utf8 must not be a view into out, because the resize may move its storage.
    out.resize(old + utf8.size());
    out.resize(old + convertToWindows1252(utf8, out.data() + old));
}

std::string toWindows1252(std::string_view utf8)
{
    std::string out;
    appendWindows1252(utf8, out);
    return out;
}

std::string fromWindows1252(std::string_view cp1252)
{
    std::string out;
    // The extra quarter is only an estimate: a byte from 0x80 up takes two or three bytes in
    // UTF-8, and a text with many of them just makes the string grow again.
    out.reserve(cp1252.size() + cp1252.size() / 4);
    for (const char c : cp1252) {
        const auto b = static_cast<unsigned char>(c);
        std::uint32_t cp = b;
        if (b >= 0x80 && b <= 0x9F)
            cp = kHighControls[b - 0x80];
        base::text::appendUtf8(cp, out);
    }
    return out;
}

} // namespace textfile
