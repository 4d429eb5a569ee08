/*
 * Converts text to Windows-1252 into one buffer and writes it to a descriptor when the buffer
 * fills or the file closes. Lines pass through write() and endLine(), which may hold a line end
 * back until more output follows. An fd_ of -1 means closed, and writing then raises FileError.
 * Errors can surface as late as close(), so a caller that needs to know the outcome calls it
 * before destruction.
 */
#include "textfile/TextFile.h"

#include "textfile/FileError.h"
#include "textfile/Windows1252.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace textfile {
namespace {

std::string_view lineEndText(LineEnd end)
{
    switch (end) {
    case LineEnd::CrLf:
        return "\r\n";
    case LineEnd::Lf:
        return "\n";
    case LineEnd::None:
        break;
    }
    return {};
}

} // namespace

TextFile::TextFile(std::string path, TextFileOptions options)
    : path_(std::move(path)), options_(options)
{
    // The minimum also guarantees that a line end fits once reserve() has flushed.
    if (options_.bufferSize < 4096)
        options_.bufferSize = 4096;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0)
        throw FileError("Não foi possível criar o arquivo", path_, errno);
    buffer_ = std::make_unique<char[]>(options_.bufferSize);
}

TextFile::~TextFile()
{
    closeQuietly();
}

// The source is left with fd_ at -1 and nothing buffered, so its destructor does not close the
// descriptor now owned here.
TextFile::TextFile(TextFile&& other) noexcept
    : path_(std::move(other.path_)), options_(other.options_), fd_(std::exchange(other.fd_, -1)),
      buffer_(std::move(other.buffer_)), used_(std::exchange(other.used_, 0)), lines_(other.lines_),
      bytes_(other.bytes_), lineEndPending_(other.lineEndPending_)
{
}

TextFile& TextFile::operator=(TextFile&& other) noexcept
{
    if (this == &other)
        return *this;
    // The file held so far is flushed and closed before its descriptor is overwritten; errors from
    // that are lost.
    closeQuietly();
    path_ = std::move(other.path_);
    options_ = other.options_;
    fd_ = std::exchange(other.fd_, -1);
    buffer_ = std::move(other.buffer_);
    used_ = std::exchange(other.used_, 0);
    lines_ = other.lines_;
    bytes_ = other.bytes_;
    lineEndPending_ = other.lineEndPending_;
    return *this;
}

void TextFile::requireOpen() const
{
    if (fd_ < 0)
        throw FileError("Não foi possível gravar o arquivo já fechado", path_, EBADF);
}

void TextFile::writeLine(std::string_view text)
{
    write(text);
    endLine();
}

void TextFile::write(std::string_view text)
{
    requireOpen();
    // This comes before the empty check because an empty text still starts a new line: "A" then ""
    // must give "A" and a line end.
    writePendingLineEnd();
    if (text.empty())
        return;
    const std::size_t capacity = options_.bufferSize;
    // With a capacity of 4096 and 4000 bytes used, a text of 200 exceeds the 96 left, so the
    // buffer is flushed first. A text of 5000 also flushes here, which keeps the order when it
    // then bypasses the buffer.
    if (text.size() > capacity - used_)
        flush();
    if (text.size() > capacity) {
        const std::string converted = toWindows1252(text);
        writeRaw(converted.data(), converted.size());
        bytes_ += converted.size();
        return;
    }
    // The space check used the unconverted size, so this relies on the conversion never producing
    // more bytes than it reads.
    const std::size_t n = convertToWindows1252(text, buffer_.get() + used_);
    used_ += n;
    bytes_ += n;
}

void TextFile::endLine()
{
    requireOpen();
    writePendingLineEnd();
    ++lines_;
    // The line end waits for the next write() or endLine(), and close() drops it: lines "A" and
    // "B" with CrLf give "A\r\nB", 4 bytes.
    if (!options_.endLastLine) {
        lineEndPending_ = true;
        return;
    }
    const std::string_view end = lineEndText(options_.lineEnd);
    reserve(end.size());
    std::memcpy(buffer_.get() + used_, end.data(), end.size());
    used_ += end.size();
    bytes_ += end.size();
}

void TextFile::writePendingLineEnd()
{
    if (!lineEndPending_)
        return;
    lineEndPending_ = false;
    const std::string_view end = lineEndText(options_.lineEnd);
    reserve(end.size());
    std::memcpy(buffer_.get() + used_, end.data(), end.size());
    used_ += end.size();
    bytes_ += end.size();
}

void TextFile::reserve(std::size_t bytes)
{
    if (options_.bufferSize - used_ < bytes)
        flush();
}

void TextFile::flush()
{
    requireOpen();
    // The count is cleared before writing, so a flush that fails partway is not repeated by a
    // later one, which would duplicate bytes.
    const std::size_t size = std::exchange(used_, 0);
    writeRaw(buffer_.get(), size);
}

void TextFile::writeRaw(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError("Não foi possível gravar o arquivo", path_, errno);
        }
        // Treated as an error, since retrying without progress could loop forever.
        if (n == 0)
            throw FileError("Não foi possível gravar o arquivo", path_, EIO);
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void TextFile::close()
{
    if (fd_ < 0)
        return;
    lineEndPending_ = false;
    try {
        flush();
    } catch (...) {
        ::close(std::exchange(fd_, -1));
        throw;
    }
    // close() reports errors of delayed writes (network and quota-checked file systems); the
    // descriptor is released even then, so it is not retried.
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR)
        throw FileError("Não foi possível concluir a gravação do arquivo", path_, errno);
}

void TextFile::closeQuietly() noexcept
{
    if (fd_ < 0)
        return;
    try {
        close();
    } catch (...) {
        // The destructor cannot report; a writer that needs to know calls close() itself.
    }
}

} // namespace textfile
