#pragma once
// A text file read back as lines: the return files that banks send, the listings that other
// programs write. The bytes become UTF-8 text: a UTF-8 or UTF-16 (LE or BE) byte-order mark
// selects that encoding, anything else is read as Windows-1252. Lines end at CR LF, LF or CR; a
// line end after the last line gives no empty line after it. Each line keeps its number
// (counting from 1).
//
// Nothing is refused here: what a caller must not take for the file's content is reported in
// `problems`, each with its line (a NUL byte, a UTF-8 or UTF-16 sequence that is not one, an odd
// byte at the end of a UTF-16 file); such characters become U+FFFD. For a Windows-1252 reading
// `looksLikeUtf8` says whether the bytes are in fact UTF-8 (multi-byte sequences, all of them
// well formed), the usual fault of a file saved by an editor: its accented letters then take two
// or three characters each and a fixed-width line is too long.

#include <string>
#include <string_view>
#include <vector>

namespace textfile {

enum class SourceEncoding { Windows1252, Utf8, Utf16LE, Utf16BE };

struct TextLine {
    int number = 0;
    std::string text; // UTF-8, without its line end
};

struct LineProblem {
    int line = 0;
    int column = 0; // in characters, counting from 1
    std::string message;
};

struct TextLines {
    SourceEncoding encoding = SourceEncoding::Windows1252;
    bool looksLikeUtf8 = false;
    std::vector<TextLine> lines;
    std::vector<LineProblem> problems;
};

TextLines decodeLines(std::string_view bytes);

// The file read whole; raises FileError naming it when it cannot be opened or read.
TextLines readLines(const std::string& path);

} // namespace textfile
