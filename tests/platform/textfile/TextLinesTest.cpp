/*
 * Feeds raw bytes in several encodings to decodeLines and compares the returned lines, problems
 * and flags with fixed expectations. Two helpers keep the cases short: one builds UTF-16 input,
 * the other strips a result to its texts, so a single expected vector serves many spellings of the
 * same content. The last test goes through readLines instead, to see which path its error carries.
 */
#include "textfile/FileError.h"
#include "textfile/TextLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using textfile::decodeLines;
using textfile::SourceEncoding;

std::vector<std::string> texts(const textfile::TextLines& t)
{
    std::vector<std::string> out;
    for (const auto& l : t.lines)
        out.push_back(l.text);
    return out;
}

// Puts the byte order mark first, then splits each unit in two: € (20AC) becomes AC 20 in
// little-endian order and 20 AC in big-endian.
std::string utf16(std::u16string_view s, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : s) {
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

TEST(TextLines, EveryEncodingAndLineEndGivesTheSameLines)
{
    // A line end closes a line and opens no new one, so input with and without a final line end
    // gives three lines. The empty middle line has to survive.
    const std::vector<std::string> esperado = {"Ação 1", "", "linha 3 €"};
    const std::pair<const char*, std::string> formas[] = {
        {"Windows-1252, CR LF", "A\xE7\xE3o 1\r\n\r\nlinha 3 \x80\r\n"},
        {"LF, no end after the last", "A\xE7\xE3o 1\n\nlinha 3 \x80"},
        {"CR", "A\xE7\xE3o 1\r\rlinha 3 \x80\r"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "Ação 1\r\n\r\nlinha 3 €\r\n"},
        {"UTF-16 LE", utf16(u"Ação 1\r\n\r\nlinha 3 €\r\n", false)},
        {"UTF-16 BE", utf16(u"Ação 1\n\nlinha 3 €", true)},
    };
    for (const auto& [forma, bytes] : formas) {
        const auto t = decodeLines(bytes);
        EXPECT_EQ(texts(t), esperado) << forma;
        EXPECT_TRUE(t.problems.empty()) << forma;
        EXPECT_FALSE(t.looksLikeUtf8) << forma;
        // Stops the test here on a wrong count, because the next check indexes the third line.
        ASSERT_EQ(t.lines.size(), 3u);
        EXPECT_EQ(t.lines[2].number, 3);
    }
    EXPECT_EQ(decodeLines("\xFF\xFE").encoding, SourceEncoding::Utf16LE);
    EXPECT_TRUE(decodeLines("").lines.empty());
    EXPECT_EQ(texts(decodeLines("\r\n")), std::vector<std::string>{""});
}

TEST(TextLines, WhatIsNotTextIsReportedWithItsLineAndColumn)
{
    // Lines and columns count from 1, and columns count characters, not bytes: the stray byte
    // after UTF-16 "ab" is at column 3, though four text bytes precede it.
    struct Caso {
        const char* que;
        std::string bytes;
        int linha, coluna;
        std::string mensagem;
    } casos[] = {
        {"a NUL byte", std::string("ab\r\ncd\0e\r\n", 10), 2, 3, "byte NUL"},
        {"bad UTF-8 after its mark", "\xEF\xBB\xBF" "ok\nJos\xE9\n", 2, 4, "sequência UTF-8 inválida"},
        {"a lone UTF-16 surrogate", utf16(u"ab\n", false) + std::string("\x00\xD8", 2), 2, 1, "sequência UTF-16 inválida"},
        {"half a UTF-16 unit", utf16(u"ab", true) + std::string(1, '\0'), 1, 3, "o arquivo UTF-16 termina no meio de um caractere"},
    };
    for (const auto& c : casos) {
        const auto t = decodeLines(c.bytes);
        ASSERT_FALSE(t.problems.empty()) << c.que;
        EXPECT_EQ(t.problems[0].line, c.linha) << c.que;
        EXPECT_EQ(t.problems[0].column, c.coluna) << c.que;
        EXPECT_EQ(t.problems[0].message, c.mensagem) << c.que;
    }
}

TEST(TextLines, UTF8WithoutItsMarkIsSeenFromItsSequences)
{
    EXPECT_TRUE(decodeLines("Ação\r\n").looksLikeUtf8);
    // The flag is only a hint: without a mark the bytes are still read as Windows-1252, so ç (C3
    // A7) comes out as Ã§.
    EXPECT_EQ(texts(decodeLines("Ação\r\n")), std::vector<std::string>{"AÃ§Ã£o"});
    EXPECT_FALSE(decodeLines("A\xE7\xE3o\r\n").looksLikeUtf8);   // Windows-1252
    EXPECT_FALSE(decodeLines("plain ASCII\r\n").looksLikeUtf8);
    EXPECT_FALSE(decodeLines("Ação \xE7\r\n").looksLikeUtf8);    // a byte that is no UTF-8: not UTF-8
}

TEST(TextLines, AFileThatCannotBeOpenedIsNamed)
{
    try {
        textfile::readLines("/nao/existe/retorno.ret");
        FAIL() << "opened";
    } catch (const textfile::FileError& e) {
        EXPECT_EQ(e.path(), "/nao/existe/retorno.ret");
    }
}

} // namespace
