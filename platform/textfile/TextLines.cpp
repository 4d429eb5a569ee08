/*
 * Turns the raw bytes of a text file into numbered UTF-8 lines and a list of the faults found in
 * them. readLines loads the file and passes its bytes to decodeLines, which picks a decoder by the
 * byte-order mark, converts everything in one go and then cuts the converted text at its line
 * ends. The decoders note a fault as a byte offset in the converted text, in rising order; the
 * cutting pass walks that list once beside the text and turns the offsets into lines and columns.
 */
#include "textfile/TextLines.h"

#include "base/Text.h"
#include "textfile/FileError.h"
#include "textfile/Windows1252.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace textfile {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The length of the well-formed UTF-8 sequence at `i`, or 0.
std::size_t utf8Sequence(std::string_view s, std::size_t i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80)
        return 1;
    std::size_t n = 0;
    // Bounds of the second byte, narrowed for four lead bytes: after E0 and F0 a lower value would
    // be an overlong form (E0 80 80 would spell U+0000), after ED a higher one would be a
    // surrogate, after F4 a code point above U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0)
            lo = 0xA0;
        if (b == 0xED)
            hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0)
            lo = 0x90;
        if (b == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    if (i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF))
            return 0;
    }
    return n;
}

// The text and the byte offsets (in the text) of the characters that were not characters.
struct Converted {
    std::string text;
    std::vector<std::pair<std::size_t, std::string>> bad;
};

Converted fromUtf8(std::string_view s)
{
    Converted c;
    c.text.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8Sequence(s, i);
        if (n == 0) {
            c.bad.emplace_back(c.text.size(), "sequência UTF-8 inválida");
            base::text::appendUtf8(kReplacement, c.text);
            // Only one byte is skipped, so the rest of a broken sequence is tried again: E2 82 41
            // gives two U+FFFD, each with its own entry in bad, and then "A".
            ++i;
            continue;
        }
        c.text.append(s.substr(i, n));
        i += n;
    }
    return c;
}

Converted fromUtf16(std::string_view s, bool bigEndian)
{
    Converted c;
    c.text.reserve(s.size());
    auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(s[i]);
        const auto b = static_cast<unsigned char>(s[i + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    std::size_t i = 0;
    for (; i + 1 < s.size(); i += 2) {
        const char32_t u = unit(i);
        // Joins a surrogate pair if a whole second unit is left: D83D DE00 gives 0x10000 + 0xF400
        // + 0x200 = U+1F600. The step in this branch and the loop's own step together pass over
        // both units.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size()) {
            const char32_t v = unit(i + 2);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                base::text::appendUtf8(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00), c.text);
                i += 2;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF) {
            c.bad.emplace_back(c.text.size(), "sequência UTF-16 inválida");
            base::text::appendUtf8(kReplacement, c.text);
            continue;
        }
        base::text::appendUtf8(u, c.text);
    }
    if (i < s.size()) {
        c.bad.emplace_back(c.text.size(), "o arquivo UTF-16 termina no meio de um caractere");
        base::text::appendUtf8(kReplacement, c.text);
    }
    return c;
}

// Multi-byte UTF-8 sequences, every byte above 0x7F in one of them.
bool isUtf8WithSequences(std::string_view s)
{
    bool multi = false;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8Sequence(s, i);
        if (n == 0)
            return false;
        multi = multi || n > 1;
        i += n;
    }
    // Pure ASCII gives false, as it reads the same in either encoding.
    return multi;
}

std::size_t characters(std::string_view s)
{
    std::size_t n = 0;
    for (char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

} // namespace

TextLines decodeLines(std::string_view bytes)
{
    TextLines out;
    Converted c;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        out.encoding = SourceEncoding::Utf8;
        c = fromUtf8(bytes.substr(3));
    } else if (bytes.starts_with("\xFF\xFE")) {
        out.encoding = SourceEncoding::Utf16LE;
        c = fromUtf16(bytes.substr(2), false);
    } else if (bytes.starts_with("\xFE\xFF")) {
        out.encoding = SourceEncoding::Utf16BE;
        c = fromUtf16(bytes.substr(2), true);
    } else {
        out.encoding = SourceEncoding::Windows1252;
        out.looksLikeUtf8 = isUtf8WithSequences(bytes);
        c.text = fromWindows1252(bytes);
    }

    const std::string_view text = c.text;
    std::size_t bad = 0;
    std::size_t start = 0;
    int number = 0;
    // Must be called with rising ends, since bad only moves forward. Within a line the NUL bytes
    // are listed before the ill-formed sequences, so problems is ordered by line but not
    // necessarily by column. In a line of "a", "é" and U+FFFD the fault lies at byte 3, two
    // characters stand before it, and its column is 3.
    auto addLine = [&](std::size_t end) {
        TextLine line{++number, std::string(text.substr(start, end - start))};
        for (std::size_t k = 0; k < line.text.size(); ++k)
            if (line.text[k] == '\0')
                out.problems.push_back({number, static_cast<int>(characters(line.text.substr(0, k))) + 1,
                                        "byte NUL"});
        for (; bad < c.bad.size() && c.bad[bad].first < end; ++bad)
            out.problems.push_back({number, static_cast<int>(characters(text.substr(start, c.bad[bad].first - start))) + 1,
                                    c.bad[bad].second});
        out.lines.push_back(std::move(line));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Neither byte can occur inside a multi-byte UTF-8 character, so a scan by bytes is
        // enough.
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        addLine(i);
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        addLine(text.size());
    for (; bad < c.bad.size(); ++bad) // a fault after the last line end
        out.problems.push_back({number + 1, 1, c.bad[bad].second});
    return out;
}

TextLines readLines(const std::string& path)
{
    // Binary mode keeps the platform from translating line ends, which would also damage UTF-16
    // data.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw FileError("Não foi possível abrir o arquivo", path, errno);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw FileError("Não foi possível ler o arquivo", path, errno);
    return decodeLines(bytes);
}

} // namespace textfile
