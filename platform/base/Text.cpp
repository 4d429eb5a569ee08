/*
 * Works on single bytes by fixed ASCII ranges, so results don't depend on the process locale. The
 * three trims share one loop and differ only in their test for a removable byte. They return views
 * into the caller's text, which must outlive them, while the case functions and the line splitter
 * return copies. No state is kept between calls.
 */
#include "base/Text.h"

namespace base::text {
namespace {

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool isNamePart(char c)
{
    // Bytes from 0x80 up count as name parts, so an accented UTF-8 letter continues a word. The
    // cast is needed because a signed char would hold them as negative numbers.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '_' || c == '$' || c == '#'
        || static_cast<unsigned char>(c) >= 0x80;
}

constexpr bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

template <class Trimmed>
std::string_view trimWhere(std::string_view text, Trimmed trimmed)
{
    while (!text.empty() && trimmed(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && trimmed(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = upperAscii(c);
    return out;
}

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    // Folding never changes the length, so differing sizes settle the answer and the loop can
    // index both texts.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    return true;
}

bool startsWithWord(std::string_view text, std::string_view upperWord)
{
    if (text.size() < upperWord.size())
        return false;
    for (std::size_t i = 0; i < upperWord.size(); ++i)
        if (upperAscii(text[i]) != upperWord[i])
            return false;
    // The size test comes first so the index stays inside the text. For "BEGINNING" and "BEGIN",
    // text[5] is 'N', so the word goes on and the answer is false.
    return text.size() == upperWord.size() || !isNamePart(text[upperWord.size()]);
}

bool isIsoDateTime(std::string_view s)
{
    static constexpr std::string_view shape = "dddd-dd-dd dd:dd:dd";
    if (s.size() != shape.size())
        return false;
    // Only the shape is tested, not the ranges: "2024-99-99 99:99:99" passes.
    for (std::size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == 'd' ? !isDigit(s[i]) : s[i] != shape[i])
            return false;
    return true;
}

std::string_view trim(std::string_view text)
{
    return trimWhere(text, isBlank);
}

std::string_view trimSpaces(std::string_view text)
{
    return trimWhere(text, [](char c) { return c == ' '; });
}

std::string_view trimControls(std::string_view text)
{
    // Without the cast, a signed char would make UTF-8 bytes negative and trim them too.
    return trimWhere(text, [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

bool isDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!isDigit(c))
            return false;
    return true;
}

std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        // Skips the LF of a CR LF pair, which would otherwise add an empty line: "a\r\n\nb" gives
        // "a", "", "b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

void appendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace base::text
