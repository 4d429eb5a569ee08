/*
 * Resolves registered layouts on demand and keeps each result in its entry. layout() resolves the
 * base first, lets the declaration work on a builder started from it, then attaches the SQL
 * catalogue and the hooks and validates the whole. Faults from the builder, the folder check and
 * the validation are gathered into one LayoutError, and nothing is stored in that case. A layout's
 * base and the hooks it names must therefore be added before the first layout() call that needs
 * them.
 */
#include "efd/engine/LayoutRegistry.h"

#include "efd/engine/LayoutError.h"

#include <utility>

namespace efd {

LayoutRegistry::LayoutRegistry(std::shared_ptr<const SqlFiles> files, std::shared_ptr<Hooks> hooks)
    : files_(std::move(files)), hooks_(std::move(hooks))
{
}

const std::string& LayoutRegistry::baseOf(std::string_view code) const
{
    auto it = entries_.find(code);
    if (it == entries_.end())
        throw LayoutError("layout " + std::string(code) + " is not registered");
    return it->second.base;
}

std::string LayoutRegistry::sqlFolderOf(std::string_view code) const
{
    std::string at(code);
    // The step limit ends a walk over bases that form a cycle, which would otherwise never reach
    // an empty base.
    for (std::size_t steps = 0; !at.empty() && steps <= entries_.size(); ++steps) {
        if (files_->hasFolder(at))
            return at;
        // An unregistered code ends the walk: the starting code is returned as its own folder, but
        // an unregistered base further up gives an empty name.
        auto it = entries_.find(at);
        if (it == entries_.end())
            return std::string(code) == at ? at : std::string();
        at = it->second.base;
    }
    return {};
}

// A layout's own folder must name the folder its base chain reads.
std::vector<std::string> LayoutRegistry::folderFaults(const std::string& code) const
{
    if (!files_->hasFolder(code))
        return {};
    const std::string& base = baseOf(code);
    const std::string expected = base.empty() ? std::string() : sqlFolderOf(base);
    std::string named;
    try {
        // A folder whose base cannot be read becomes a fault in the list, so the caller can still
        // report the others with it.
        named = files_->folderBase(code);
    } catch (const std::exception& e) {
        return {"layout " + code + ": " + e.what()};
    }
    if (named == expected)
        return {};
    std::string text = "layout " + code + ": its SQL folder names the base folder " + (named.empty() ? "(none)" : named) +
                       ", but the layout's base is " + (base.empty() ? "(none: a root layout)" : base);
    if (!base.empty())
        text += expected.empty() ? ", whose chain has no SQL folder"
                                 : (expected == base ? std::string() : ", whose chain reads the folder " + expected);
    return {text + "; declare the folder's base as the layout's"};
}

void LayoutRegistry::add(std::string code, std::string base, Declare declare)
{
    if (entries_.count(code))
        throw LayoutError("layout " + code + " is registered twice");
    entries_.emplace(std::move(code), Entry{std::move(base), std::move(declare), nullptr, false});
}

bool LayoutRegistry::has(std::string_view code) const
{
    return entries_.find(code) != entries_.end();
}

std::vector<std::string> LayoutRegistry::codes() const
{
    std::vector<std::string> out;
    for (const auto& [code, e] : entries_)
        out.push_back(code);
    return out;
}

const Layout& LayoutRegistry::layout(std::string_view code)
{
    auto it = entries_.find(code);
    if (it == entries_.end())
        throw LayoutError("layout " + std::string(code) + " is not registered");
    Entry& e = it->second;
    if (e.resolved)
        return *e.resolved;
    if (e.resolving)
        throw LayoutError("layout " + std::string(code) + " is its own base");
    e.resolving = true;
    // Clears the flag on a throw as well as on return; left set, a second attempt at a failed
    // layout would be reported as its own base.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{e.resolving};

    std::unique_ptr<LayoutBuilder> builder;
    // The base is resolved by recursion, so a faulty base throws from here, before this layout's
    // own faults are gathered.
    if (e.base.empty())
        builder = std::make_unique<LayoutBuilder>(std::string(code));
    else
        builder = std::make_unique<LayoutBuilder>(std::string(code), layout(e.base));
    e.declare(*builder);

    std::vector<std::string> faults = builder->errors();
    for (std::string& f : folderFaults(std::string(code)))
        faults.push_back(std::move(f));
    auto resolved = std::make_unique<Layout>(builder->take());
    resolved->sqlFolder = sqlFolderOf(code);
    // sqlFrom holds a layout code per query, while the catalogue is given folders, so each code is
    // walked to the folder it reads.
    std::map<std::string, std::string> sqlFrom;
    for (const auto& [query, from] : resolved->sqlFrom)
        sqlFrom[query] = sqlFolderOf(from);
    resolved->sql = QueryCatalog::build(*files_, resolved->sqlFolder, sqlFrom, resolved->opt.sqlVariants,
                                        queryIdsOf(*resolved, *hooks_));
    resolved->hooks = hooks_.get();
    for (std::string& f : validateLayout(*resolved, *hooks_))
        faults.push_back(std::move(f));
    if (!faults.empty()) {
        std::string text = "layout " + std::string(code) + " cannot be used:";
        for (const std::string& f : faults)
            text += "\n  " + f;
        throw LayoutError(text);
    }
    e.resolved = std::move(resolved);
    return *e.resolved;
}

void LayoutRegistry::resolveAll()
{
    for (auto& [code, e] : entries_)
        layout(code);
}

} // namespace efd
