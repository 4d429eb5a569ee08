#include "efd/engine/SqlSetFiles.h"

#include "db/SqlSet.h"

namespace efd {

const db::SqlSet* SqlSetFiles::setOf(std::string_view layout) const
{
    return db::SqlSet::tryGet(prefix_ + std::string(layout));
}

std::string SqlSetFiles::folderBase(std::string_view layout) const
{
    const db::SqlSet* set = setOf(layout);
    const db::SqlSet* base = set ? set->base() : nullptr;
    if (!base)
        return {};
    std::string name = base->name();
    if (name.rfind(prefix_, 0) == 0)
        name.erase(0, prefix_.size());
    return name;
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
