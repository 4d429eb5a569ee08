#pragma once
// The staged file of the spreadsheet exports (base::StagedFile), with the exports' own errors: a
// file written under a temporary name beside its target and renamed over the target only when
// complete; a failed export leaves an existing file as it was, and an abandoned one (an
// exception) removes its temporary file.

#include "base/StagedFile.h"

#include <optional>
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

    const std::string& target() const { return staged_->target(); }
    const std::string& tempPath() const { return staged_->tempPath(); }

    // Appends to the temporary file through its descriptor; every write checked.
    void write(std::string_view data);
    // Closes the descriptor, for writers that open tempPath() themselves.
    void release();
    // Makes the data durable and renames the temporary file to the target.
    void commit();

private:
    template <class Action>
    void guard(Action&& action);

    std::optional<base::StagedFile> staged_;
};

} // namespace spreadsheet
