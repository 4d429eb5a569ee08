/*
 * Converts between UTF-8 bytes and code points, and does case mapping and word capitals on the
 * code points. upper(), lower() and initcap() each decode the text, change its characters in place
 * and encode the result, so the number of characters stays the same although the number of bytes
 * may not. Bytes that do not form valid UTF-8 make the whole trip as U+DC80 to U+DCFF, which the
 * case functions leave alone. No state is kept between calls.
 */
#include "sqlfuncs/Utf8.h"

#include "base/Text.h"

namespace sqlfuncs::utf8 {
namespace {

// Invalid bytes travel as these code points (as Python's "surrogateescape" does), so that
// encode() writes them back unchanged.
constexpr char32_t kRawByteBase = 0xDC00;

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

} // namespace

// The lead byte gives the number of continuation bytes, the first bits of the character and, in
// `min`, the smallest value that this length may carry. For the bytes C3 A7, cp starts as 3 and
// becomes 3 << 6 | 0x27 = 0xE7, 'ç'.
std::u32string decode(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
            min = 0x10000;
        } else {
            // A continuation byte without a lead, or a byte from F8 up, which starts no sequence.
            out.push_back(kRawByteBase + b);
            ++i;
            continue;
        }
        // Keeps the loop inside the text when the last sequence is cut short.
        bool ok = i + static_cast<std::size_t>(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            if (!isContinuation(p[i + static_cast<std::size_t>(k)]))
                ok = false;
            else
                cp = (cp << 6) | (p[i + static_cast<std::size_t>(k)] & 0x3F);
        }
        // Besides broken sequences, this refuses overlong forms and encoded surrogates. If the
        // bytes ED B2 80 were accepted as U+DC80, encode() would write the single byte 80 instead.
        // Only the lead byte is consumed, and the bytes after it are examined again: C0 80 gives
        // two characters.
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kRawByteBase + b);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string encode(std::u32string_view chars)
{
    std::string out;
    out.reserve(chars.size());
    for (char32_t c : chars) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF) {
            out += static_cast<char>(c - kRawByteBase);
        } else {
            base::text::appendUtf8(c, out);
        }
    }
    return out;
}

std::size_t length(std::string_view text)
{
    return decode(text).size();
}

char32_t toUpper(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
    if (c == 0xB5)
        return 0x39C;
    // 'ß' (U+00DF) stays as it is, having no single upper-case character in this table; '÷'
    // (U+00F7) sits among the letters but has no case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131)
            return 'I';
        if (c == 0x17F)
            return 'S';
        // In these ranges the capital is the even code and its small letter the next odd one:
        // U+0101 gives U+0100.
        if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
            return (c & 1) ? c - 1 : c;
        // Here the parity is reversed, the capital being the odd code: U+017E gives U+017D.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
            return (c & 1) ? c : c - 1;
        return c;
    }
    // The final sigma U+03C2 shares the capital U+03A3 with U+03C3; subtracting 0x20 would give
    // U+03A2, which is no letter.
    if (c >= 0x3B1 && c <= 0x3C9)
        return c == 0x3C2 ? 0x3A3 : c - 0x20;
    if (c == 0x3AC)
        return 0x386;
    if (c >= 0x3AD && c <= 0x3AF)
        return c - 0x25;
    if (c == 0x3CC)
        return 0x38C;
    if (c == 0x3CD || c == 0x3CE)
        return c - 0x3F;
    if (c >= 0x430 && c <= 0x44F)
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    if ((c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF))
        return (c & 1) ? c - 1 : c;
    return c;
}

// Not an exact inverse of toUpper(): U+00B5 goes up to U+039C, which comes down as U+03BC.
char32_t toLower(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130)
            return 'i';
        if (c == 0x178)
            return 0xFF;
        if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
            return (c & 1) ? c : c + 1;
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
            return (c & 1) ? c + 1 : c;
        return c;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return c + 0x20;
    if (c == 0x386)
        return 0x3AC;
    if (c >= 0x388 && c <= 0x38A)
        return c + 0x25;
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return c + 0x3F;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    if ((c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF))
        return (c & 1) ? c : c + 1;
    return c;
}

std::string upper(std::string_view text)
{
    std::u32string chars = decode(text);
    for (char32_t& c : chars)
        c = toUpper(c);
    return encode(chars);
}

std::string lower(std::string_view text)
{
    std::u32string chars = decode(text);
    for (char32_t& c : chars)
        c = toLower(c);
    return encode(chars);
}

bool isAlphanumeric(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // A raw byte belongs to no word, so a letter after it starts a new one.
    if (c >= kRawByteBase && c <= kRawByteBase + 0xFF)
        return false;
    if (c == 0xAA || c == 0xB5 || c == 0xBA)
        return true;
    if (c < 0xC0 || c == 0xD7 || c == 0xF7)
        return false;
    // Beyond Latin-1, treat cased letters and the remaining Latin/Greek/Cyrillic blocks as
    // letters; punctuation blocks start at U+2000.
    return c < 0x2000 || toUpper(c) != c || toLower(c) != c;
}

std::string initcap(std::string_view text)
{
    std::u32string chars = decode(text);
    bool inWord = false;
    for (char32_t& c : chars) {
        const bool alnum = isAlphanumeric(c);
        // Digits count as part of a word, so "3RD" becomes "3rd", while an apostrophe ends one:
        // "d'água" becomes "D'Água".
        c = alnum && !inWord ? toUpper(c) : toLower(c);
        inWord = alnum;
    }
    return encode(chars);
}

} // namespace sqlfuncs::utf8
