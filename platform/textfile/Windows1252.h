#pragma once
// Conversion between UTF-8 (the program's text) and Windows-1252 (the "ANSI" code page in which
// the tax authorities' validators read declaration files).
//
// Mapping: U+0000..U+007F and U+00A0..U+00FF are the same byte; the 27 characters of the range
// 0x80..0x9F (euro sign, curly quotes, dashes, S/Z/OE with caron ...) map to their bytes as the
// code page defines them; the five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) stand for the C1 controls of the same number, as Windows' own conversion treats
// them, so every byte survives a round trip. Any other character, and every ill-formed UTF-8
// sequence (one "?" per maximal ill-formed subpart, as Unicode's substitution practice says),
// becomes "?". No best-fit: "ő" is "?", not "o".

#include <string>
#include <string_view>

namespace textfile {

std::string toWindows1252(std::string_view utf8);
std::string fromWindows1252(std::string_view cp1252);

// Appends the Windows-1252 form of `utf8` to `out` (what toWindows1252 returns, without a new
// string per call).
void appendWindows1252(std::string_view utf8, std::string& out);

// Converts `utf8` into `out`, which must hold at least utf8.size() bytes (a character never takes
// more bytes in Windows-1252 than in UTF-8); returns the number of bytes written.
std::size_t convertToWindows1252(std::string_view utf8, char* out);

} // namespace textfile
