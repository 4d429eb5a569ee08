#include "efd/engine/SqlSetFiles.h"

#include "db/SqlSet.h"

namespace efd {

const db::SqlSet* SqlSetFiles::setOf(std::string_view layout) const
{
    return db::SqlSet::tryGet(prefix_ + std::string(layout));
}

std::optional<SqlFiles::File> SqlSetFiles::resolve(std::string_view layout, std::string_view name) const
{
    const db::SqlSet* set = setOf(layout);
    if (!set)
        return std::nullopt;
    std::optional<db::SqlSet::File> f = set->find(name);
    if (!f)
        return std::nullopt;
    std::string folder = f->set;
    if (folder.rfind(prefix_, 0) == 0)
        folder.erase(0, prefix_.size());
    return File{std::move(f->text), std::move(folder)};
}

} // namespace efd
