#pragma once
// A declaration text file being written: UTF-8 lines in, Windows-1252 bytes out (see
// Windows1252.h), CRLF line ends unless told otherwise, one large buffer so that a file of a
// million lines costs a few hundred system calls, and every write checked. A failed write, a
// failed flush or a failed close raises FileError naming the file and the system's reason; what
// was written before the failure stays in the file.
//
// A text is converted per call: a character split between two write() calls becomes "?" twice.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace textfile {

enum class LineEnd { CrLf, Lf, None };

struct TextFileOptions {
    LineEnd lineEnd = LineEnd::CrLf;
    // false: the line end is written between lines only, so the last line has none (some
    // layouts' files end without it).
    bool endLastLine = true;
    std::size_t bufferSize = 1 << 20;
};

class TextFile {
public:
    // Creates or truncates `path`; raises FileError when it cannot.
    explicit TextFile(std::string path, TextFileOptions options = {});
    ~TextFile(); // closes; an error at that point is lost, so call close() to see it
    TextFile(TextFile&&) noexcept;
    TextFile& operator=(TextFile&&) noexcept;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // `text` followed by the line end.
    void writeLine(std::string_view text);
    // `text` alone, so a line can be built piece by piece and ended with endLine().
    void write(std::string_view text);
    void endLine();

    // Writes the buffer out (the data reaches the system, not necessarily the disk).
    void flush();
    // Flushes and closes; raises on failure. Calling it again does nothing.
    void close();

    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    std::int64_t linesWritten() const { return lines_; }
    std::uint64_t bytesWritten() const { return bytes_; } // Windows-1252 bytes, line ends included

private:
    void requireOpen() const;
    void writePendingLineEnd();
    void reserve(std::size_t bytes);
    void writeRaw(const char* data, std::size_t size);
    void closeQuietly() noexcept;

    std::string path_;
    TextFileOptions options_;
    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    std::int64_t lines_ = 0;
    std::uint64_t bytes_ = 0;
    bool lineEndPending_ = false;
};

} // namespace textfile
