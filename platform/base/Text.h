#pragma once
// Small text helpers shared by the engine and the framework. ASCII rules only: names of tables,
// columns, parameters and settings are ASCII in this system, and their case folds as SQL folds
// unquoted names; accented user texts go through sqlfuncs' Unicode functions instead.

#include <string>
#include <string_view>
#include <vector>

namespace base::text {

constexpr char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The text with a-z in capitals, every other byte as it is (for names and keys).
std::string upper(std::string_view text);
// The text with A-Z in small letters, every other byte as it is.
std::string lower(std::string_view text);
// The same comparison without regard to the case of a-z.
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// Whether `text` starts with `upperWord` (given in capitals), matched without regard to case and
// followed by no further letter, digit, '_', '$', '#' or non-ASCII byte: "BEGIN" starts "begin\n"
// and "BEGIN;", not "BEGINNING".
bool startsWithWord(std::string_view text, std::string_view upperWord);

// Whether the text has the exact shape "YYYY-MM-DD HH:MM:SS" (digits where the letters stand),
// the form in which the database keeps a DATE.
bool isIsoDateTime(std::string_view text);

// The text without blanks (space, tab, CR, LF, FF, VT) at its ends.
std::string_view trim(std::string_view text);
// The text without spaces at its ends, where a tab or a line break is part of the value.
std::string_view trimSpaces(std::string_view text);
// The text without any byte up to ' ' (blanks, line breaks and the other control characters) at
// its ends, as the suite's own Trim takes them off a field or a message.
std::string_view trimControls(std::string_view text);

// Whether the text is one or more of the digits 0-9 and nothing else.
bool isDigits(std::string_view text);

// The lines of a text split at CR LF, CR or LF, without their ends. A last line without an end is
// a line; the end of the last line does not start another one ("a\nb\n" gives "a", "b").
std::vector<std::string> splitLines(std::string_view text);

// Appends the UTF-8 bytes of one Unicode code point.
void appendUtf8(char32_t c, std::string& out);

} // namespace base::text
