#pragma once
// A declaration text file written in staged mode: under a hidden temporary name beside the target
// (created exclusively), renamed over the target only by commit() (flush, fsync, rename). The
// target never holds a half-written file: a writer that fails leaves an existing file there as it
// was, and an abandoned file (destroyed without commit, an exception) removes its temporary.

#include "textfile/TextFile.h"

#include "base/StagedFile.h"

#include <memory>
#include <string>

namespace textfile {

class StagedTextFile {
public:
    // Raises FileError naming the target when its folder refuses the temporary file (a missing
    // folder, no permission, an empty name).
    explicit StagedTextFile(std::string target, TextFileOptions options = {});
    ~StagedTextFile(); // abandons unless committed
    StagedTextFile(const StagedTextFile&) = delete;
    StagedTextFile& operator=(const StagedTextFile&) = delete;

    TextFile& file() { return *file_; }
    const std::string& target() const { return staged_.target(); }
    const std::string& tempPath() const { return staged_.tempPath(); }

    // The file is complete: written out, made durable and renamed over the target. Raises
    // FileError; the temporary file is removed then, and the target stays as it was.
    void commit();
    bool committed() const { return staged_.committed(); }
    // Closes and removes the temporary file, reporting nothing. Calling it again does nothing.
    void abandon() noexcept;

private:
    base::StagedFile staged_;
    std::unique_ptr<TextFile> file_;
};

} // namespace textfile
