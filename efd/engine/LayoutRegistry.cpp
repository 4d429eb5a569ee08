#include "efd/engine/LayoutRegistry.h"

#include "efd/engine/LayoutError.h"

#include <utility>

namespace efd {

LayoutRegistry::LayoutRegistry(std::shared_ptr<const SqlFiles> files, const Hooks& hooks)
    : files_(std::move(files)), hooks_(hooks)
{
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
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{e.resolving};

    std::unique_ptr<LayoutBuilder> builder;
    if (e.base.empty())
        builder = std::make_unique<LayoutBuilder>(std::string(code));
    else
        builder = std::make_unique<LayoutBuilder>(std::string(code), layout(e.base));
    e.declare(*builder);

    std::vector<std::string> faults = builder->errors();
    auto resolved = std::make_unique<Layout>(builder->take());
    resolved->sql = QueryCatalog::build(*files_, resolved->code, resolved->sqlFrom, resolved->opt.sqlVariants,
                                        queryIdsOf(*resolved));
    for (std::string& f : validateLayout(*resolved, hooks_))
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
