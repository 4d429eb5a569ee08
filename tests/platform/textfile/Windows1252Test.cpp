#include "textfile/Windows1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using textfile::fromWindows1252;
using textfile::toWindows1252;

std::string byte(int b)
{
    return std::string(1, static_cast<char>(b));
}

// The 27 characters that Windows-1252 places in 0x80..0x9F, written as UTF-8 literals.
struct HighCharacter {
    const char* utf8;
    int byte;
};
const HighCharacter kHighCharacters[] = {
    {"€", 0x80}, {"‚", 0x82}, {"ƒ", 0x83}, {"„", 0x84}, {"…", 0x85}, {"†", 0x86}, {"‡", 0x87},
    {"ˆ", 0x88}, {"‰", 0x89}, {"Š", 0x8A}, {"‹", 0x8B}, {"Œ", 0x8C}, {"Ž", 0x8E}, {"‘", 0x91},
    {"’", 0x92}, {"“", 0x93}, {"”", 0x94}, {"•", 0x95}, {"–", 0x96}, {"—", 0x97}, {"˜", 0x98},
    {"™", 0x99}, {"š", 0x9A}, {"›", 0x9B}, {"œ", 0x9C}, {"ž", 0x9E}, {"Ÿ", 0x9F},
};

TEST(Windows1252, MapsEachCharacterOfTheHighControlRangeToItsByte)
{
    for (const auto& c : kHighCharacters) {
        EXPECT_EQ(toWindows1252(c.utf8), byte(c.byte)) << c.utf8;
        EXPECT_EQ(fromWindows1252(byte(c.byte)), c.utf8) << c.byte;
    }
}

TEST(Windows1252, EveryByteSurvivesARoundTripThroughUtf8)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += byte(b);
    const std::string utf8 = fromWindows1252(all);
    EXPECT_EQ(toWindows1252(utf8), all);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(toWindows1252(fromWindows1252(byte(b))), byte(b)) << b;
}

TEST(Windows1252, LatinOneRangeIsTheSameCodePoint)
{
    // U+00A0..U+00FF are the bytes A0..FF; Portuguese letters are all in it.
    EXPECT_EQ(toWindows1252("ação É ü ç Ç º ª"),
              "a\xE7\xE3o \xC9 \xFC \xE7 \xC7 \xBA \xAA");
    EXPECT_EQ(toWindows1252("\u00A0\u00FF"), "\xA0\xFF");
    EXPECT_EQ(fromWindows1252("Inscri\xE7\xE3o"), "Inscrição");
}

TEST(Windows1252, UnmappableCharactersBecomeQuestionMarks)
{
    struct Case {
        const char* utf8;
        const char* expected;
    };
    const Case cases[] = {
        {"ő", "?"},                  // Latin Extended-A, no best fit to "o"
        {"Ł", "?"},
        {"\u0080", "?"},             // a C1 control whose byte means "€" in this code page
        {"\u0100", "?"},             // first code point past Latin-1
        {"\u2023", "?"},             // beside the bullet U+2022
        {"日本", "??"},
        {"😀", "?"},                 // four-byte sequence, one character
        {"a😀b", "a?b"},
        {"\uFFFD", "?"},
        {"\u0081\u008D\u008F\u0090\u009D", "\x81\x8D\x8F\x90\x9D"}, // the code page's holes
    };
    for (const auto& c : cases)
        EXPECT_EQ(toWindows1252(c.utf8), c.expected) << c.utf8;
}

TEST(Windows1252, IllFormedUtf8GivesOneQuestionMarkPerMaximalSubpart)
{
    struct Case {
        std::string utf8;
        std::string expected;
    };
    const Case cases[] = {
        {"\x80", "?"},                    // lone continuation byte
        {"a\xBF" "b", "a?b"},
        {"\xC3", "?"},                    // truncated at the end
        {"\xC3" "a", "?a"},               // truncated before an ASCII byte
        {"\xE2\x82", "?"},                // truncated three-byte sequence is one subpart
        {"\xE2\x82" "x\xE2\x82\xAC", "?x\x80"},
        {"\xC0\xAF", "??"},               // overlong "/"
        {"\xC1\xBF", "??"},
        {"\xE0\x80\xAF", "???"},          // overlong three-byte form
        {"\xED\xA0\x80", "???"},          // UTF-16 surrogate
        {"\xF4\x90\x80\x80", "????"},     // above U+10FFFF
        {"\xF5\x80", "??"},
        {"\xFF\xFE", "??"},
        {"\xF0\x9F\x98", "?"},            // emoji cut short
    };
    for (const auto& c : cases)
        EXPECT_EQ(toWindows1252(c.utf8), c.expected) << testing::PrintToString(c.utf8);
}

TEST(Windows1252, LongAsciiRunsAroundAccentsConvertIntact)
{
    // Exercises the eight-byte ASCII path on both sides of a multi-byte character.
    std::string utf8, expected;
    for (int i = 0; i < 50; ++i) {
        utf8 += "0123456789abc|Ç|";
        expected += "0123456789abc|\xC7|";
    }
    EXPECT_EQ(toWindows1252(utf8), expected);
    EXPECT_EQ(fromWindows1252(expected), utf8);
}

TEST(Windows1252, EmbeddedZeroBytesAreKept)
{
    const std::string withZero("a\0b", 3);
    EXPECT_EQ(toWindows1252(withZero), withZero);
    EXPECT_EQ(fromWindows1252(withZero), withZero);
}

} // namespace
