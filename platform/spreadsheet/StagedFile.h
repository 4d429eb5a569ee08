#pragma once
// A file written under a temporary name beside its target and renamed over the target only when
// complete: readers never see a half-written file, a failed export leaves an existing file as it
// was, and an abandoned one (an exception) removes its temporary file.

#include <string>
#include <string_view>

namespace spreadsheet {

class StagedFile {
public:
    // Creates the temporary file; raises ExportError naming `target` when its folder refuses.
    explicit StagedFile(std::string target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const std::string& target() const { return target_; }
    const std::string& tempPath() const { return temp_; }

    // Appends to the temporary file through its descriptor; every write checked.
    void write(std::string_view data);
    // Closes the descriptor, for writers that open tempPath() themselves.
    void release();
    // Makes the data durable and renames the temporary file to the target.
    void commit();

private:
    void fail(const std::string& message, int osError);

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace spreadsheet
