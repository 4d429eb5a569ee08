#pragma once
// A file written under a temporary name beside its target and renamed over the target only when
// complete: readers never see a half-written file, a failed writer leaves an existing file as it
// was, and an abandoned one (destroyed without commit, an exception) removes its temporary file.
// The temporary file is hidden (a leading dot) and created exclusively, so two writers of one
// target never share it. The writers of each format (spreadsheets, declaration text files) wrap
// it and turn its errors into their own.
//
// The new file keeps what the target was: an existing target's permission bits (a new target
// gets the process's default), and a symbolic link at the target stays a link, its destination
// replaced in the destination's own folder. A writer that starts removes the temporary files of
// its target that a killed writer left behind (those of a process that no longer runs).

#include <stdexcept>
#include <string>
#include <string_view>

namespace base {

class StagedFileError : public std::runtime_error {
public:
    enum class Stage { Create, Write, Commit };
    StagedFileError(Stage stage, std::string path, int osError);

    Stage stage() const { return stage_; }
    const std::string& path() const { return path_; } // the target
    int osError() const { return osError_; }

private:
    Stage stage_;
    std::string path_;
    int osError_;
};

class StagedFile {
public:
    // Creates the temporary file; raises StagedFileError (Create) when the folder refuses, or
    // when the target is no file name (empty, or ending with '/').
    explicit StagedFile(std::string target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const std::string& target() const { return target_; }
    // The file the commit replaces: the target, or the destination of the link at the target.
    const std::string& destination() const { return destination_; }
    const std::string& tempPath() const { return temp_; }

    // Appends to the temporary file through its descriptor; every write checked.
    void write(std::string_view data);
    // Closes the descriptor, for writers that open tempPath() themselves.
    void release();
    // Makes the data durable (fsync) and renames the temporary file over the target.
    void commit();
    bool committed() const { return committed_; }
    // Closes and removes the temporary file now, reporting nothing (what the destructor does).
    void abandon() noexcept;

private:
    [[noreturn]] void fail(StagedFileError::Stage stage, int osError);

    std::string target_;
    std::string destination_;
    std::string temp_;
    int fd_ = -1;
    bool committed_ = false;
    bool abandoned_ = false;
};

} // namespace base
