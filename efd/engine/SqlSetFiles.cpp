#include "efd/engine/SqlSetFiles.h"

#include "db/SqlSet.h"

namespace efd {

const db::SqlSet* SqlSetFiles::setOf(std::string_view layout) const
{
    return db::SqlSet::tryGet(prefix_ + std::string(layout));
}

std::string SqlSetFiles::folderBase(std::string_view layout) const
{
    // Shared sets outside the prefix (the writers' common fragments) may stand between two layout
    // folders: the base folder is the nearest set of the chain that is a layout's.
    const db::SqlSet* set = setOf(layout);
    for (const db::SqlSet* base = set ? set->base() : nullptr; base; base = base->base())
        if (base->name().rfind(prefix_, 0) == 0)
            return base->name().substr(prefix_.size());
    return {};
}

std::optional<SqlFiles::File> SqlSetFiles::resolve(std::string_view folder, std::string_view name) const
{
    const db::SqlSet* set = setOf(folder);
    if (!set)
        return std::nullopt;
    std::optional<db::SqlSet::File> f = set->find(name);
    if (!f)
        return std::nullopt;
    auto folderOf = [&](std::string set) {
        if (set.rfind(prefix_, 0) == 0)
            set.erase(0, prefix_.size());
        return set;
    };
    File file{std::move(f->text), folderOf(f->set), {}};
    for (db::SqlSet::Included& i : f->fragments)
        file.fragments.push_back({folderOf(std::move(i.set)), std::move(i.name)});
    return file;
}

} // namespace efd
