#pragma once
// Texts as Unicode code points: Oracle's character functions (LENGTH, SUBSTR, LPAD, UPPER...)
// count characters, not bytes. A byte that is not valid UTF-8 counts as one character and is
// kept as it was.

#include <string>
#include <string_view>

namespace sqlfuncs::utf8 {

std::u32string decode(std::string_view text);
std::string encode(std::u32string_view chars);

std::size_t length(std::string_view text);

// Unicode simple case mapping for Latin (Basic, Latin-1 Supplement, Extended-A, Extended
// Additional), Greek and Cyrillic; other characters are unchanged.
char32_t toUpper(char32_t c);
char32_t toLower(char32_t c);
std::string upper(std::string_view text);
std::string lower(std::string_view text);
// Oracle's INITCAP: the first letter of each word in upper case, the others in lower case;
// words are runs of letters and digits.
std::string initcap(std::string_view text);
bool isAlphanumeric(char32_t c);

} // namespace sqlfuncs::utf8
