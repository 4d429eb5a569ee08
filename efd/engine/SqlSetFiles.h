#pragma once
// The SQL files of the layouts as the embedded SQL sets hold them: layout "018" reads the set
// "efd/018" (the prefix is the caller's). The set's base is the set of the layout's base (the
// registry checks that they agree), so a layout's folder holds only the files that differ from its
// base, and a layout without files of its own has no set.

#include "efd/engine/QueryCatalog.h"

#include <string>

namespace db {
class SqlSet;
}

namespace efd {

class SqlSetFiles final : public SqlFiles {
public:
    explicit SqlSetFiles(std::string prefix) : prefix_(std::move(prefix)) {}

    std::optional<File> resolve(std::string_view folder, std::string_view name) const override;
    bool hasFolder(std::string_view layout) const override { return setOf(layout) != nullptr; }
    // The nearest layout set of the set's chain of bases (shared sets between are passed over).
    std::string folderBase(std::string_view layout) const override;
    // The set of a layout; nullptr when none is linked in.
    const db::SqlSet* setOf(std::string_view layout) const;

private:
    std::string prefix_;
};

} // namespace efd
