/*
 * Checks the helpers in base::text that compare, split, trim and classify strings, each against a
 * table of inputs with edge cases such as empty text. They work on bytes and give meaning to ASCII
 * characters only, so UTF-8 letters pass through unchanged.
 */
#include "base/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace base;

// Only a to z are folded. "ç" and "Ç" therefore stay different, and "ação" keeps its accented
// letters in lower case.
TEST(TextTest, FoldsTheCaseOfNamesOnly)
{
    EXPECT_EQ(text::upper("kelvo_fis.Empresa$1#"), "KELVO_FIS.EMPRESA$1#");
    EXPECT_EQ(text::upper("ação"), "AçãO") << "accented letters are left to the Unicode functions";
    EXPECT_TRUE(text::equalsIgnoreCase("Data_Base", "DATA_BASE"));
    EXPECT_FALSE(text::equalsIgnoreCase("Data_Base", "Data_Bas"));
    EXPECT_FALSE(text::equalsIgnoreCase("ç", "Ç"));
}

// The word must stand at the very start and end there. Letters, digits, "_", "$" and non-ASCII
// bytes continue it, so BEGIN1 does not match; "(", ";" or a blank ends it.
TEST(TextTest, StartsWithAWholeWord)
{
    struct Case {
        std::string text;
        bool begins;
    };
    const std::vector<Case> cases{
        {"BEGIN", true},       {"begin\n null; end;", true}, {"Begin;", true},   {"BEGIN(", true},
        {"BEGINNING", false},  {"BEGIN_X", false},           {"BEGIN1", false},  {"BEGIN$", false},
        {"BEGINé", false},     {"BEGI", false},              {" BEGIN", false},  {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::startsWithWord(c.text, "BEGIN"), c.begins) << "'" << c.text << "'";
}

TEST(TextTest, KnowsTheShapeOfAStoredDate)
{
    struct Case {
        std::string text;
        bool iso;
    };
    const std::vector<Case> cases{
        {"2024-02-29 13:45:10", true}, {"0000-00-00 00:00:00", true}, // the shape, not the calendar
        {"2024-02-29", false},         {"2024-02-29T13:45:10", false}, {"2024-02-29 13:45:10.5", false},
        {"2024/02/29 13:45:10", false}, {"29/02/2024 13:45:10", false}, {"2024-02-2a 13:45:10", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::isIsoDateTime(c.text), c.iso) << "'" << c.text << "'";
}

// CR LF counts as one line end. An end at the close of the text opens no further line, so "a\n" is
// one line, while "a\n\n" has an empty second one.
TEST(TextTest, SplitsLinesAtEveryLineEnd)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases{
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\n", {"a", ""}},
        {"\r\n", {""}},
        {"a\n\rb", {"a", "", "b"}}, // LF then CR are two ends
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::splitLines(c.text), c.lines) << "'" << c.text << "'";
    EXPECT_EQ(text::trim(" \t\r\n x y \n"), "x y");
    EXPECT_EQ(text::trim(" \t "), "");
}

// trimSpaces takes only blanks, trim also tabs, line ends, form feeds and vertical tabs, and
// trimControls the other control characters too, such as \x01.
TEST(Text, EachTrimTakesItsOwnCharactersOffBothEnds)
{
    // The literal "\x01" "a" is split because "a" is a hex digit and would otherwise be read as
    // part of the escape.
    const struct {
        const char* text;
        const char* blanks;   // trim
        const char* spaces;   // trimSpaces
        const char* controls; // trimControls
    } cases[] = {
        {"  a b  ", "a b", "a b", "a b"},
        {"\t a\r\n", "a", "\t a\r\n", "a"},
        {" \x01" "a\x1f ", "\x01" "a\x1f", "\x01" "a\x1f", "a"},
        {"\f\va\v", "a", "\f\va\v", "a"},
        {"   ", "", "", ""},
        {"", "", "", ""},
        {" \xc3\xa9 ", "\xc3\xa9", "\xc3\xa9", "\xc3\xa9"}, // a non-ASCII byte is no control character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text::trim(c.text), c.blanks);
        EXPECT_EQ(text::trimSpaces(c.text), c.spaces);
        EXPECT_EQ(text::trimControls(c.text), c.controls);
    }
}

// A sign, a blank, a point or a non-ASCII byte makes the answer false, and so does an empty text.
TEST(Text, DigitsAreOneOrMoreOfZeroToNine)
{
    const struct {
        const char* text;
        bool digits;
    } cases[] = {{"0", true}, {"0123456789", true}, {"", false}, {" 1", false}, {"1 ", false},
                 {"-1", false}, {"1.5", false}, {"\xd9\xa3", false}, {"12a", false}};
    for (const auto& c : cases)
        EXPECT_EQ(text::isDigits(c.text), c.digits) << "'" << c.text << "'";
}

} // namespace
