/*
 * Keeps one map from hook name to an entry that holds a node hook or a hand line, plus the writes
 * declared for it. Registration fills the entry and the lookups hand out pointers into it, which
 * stay valid until that name is removed, since a std::map does not move its elements. ScopedHook
 * ties one registration to its own lifetime.
 */
#include "efd/engine/Hooks.h"

#include "efd/engine/LayoutError.h"

#include <utility>

namespace efd {

void Hooks::addNodeHook(std::string name, NodeHook hook, HookWrites writes)
{
    if (entries_.count(name))
        throw LayoutError("hook " + name + " is registered twice");
    entries_.emplace(std::move(name), Entry{std::move(hook), {}, std::move(writes)});
}

void Hooks::addHandLine(std::string name, HandLineHook hook)
{
    if (entries_.count(name))
        throw LayoutError("hook " + name + " is registered twice");
    entries_.emplace(std::move(name), Entry{{}, std::move(hook), {}});
}

void Hooks::remove(std::string_view name)
{
    auto it = entries_.find(name);
    if (it != entries_.end())
        entries_.erase(it);
}

const NodeHook* Hooks::nodeHook(std::string_view name) const
{
    auto it = entries_.find(name);
    // Hand lines share the same names, so a name held by one yields nullptr here.
    return it != entries_.end() && it->second.node ? &it->second.node : nullptr;
}

const HandLineHook* Hooks::handLine(std::string_view name) const
{
    auto it = entries_.find(name);
    return it != entries_.end() && it->second.hand ? &it->second.hand : nullptr;
}

const HookWrites* Hooks::writes(std::string_view name) const
{
    auto it = entries_.find(name);
    return it != entries_.end() ? &it->second.writes : nullptr;
}

ScopedHook::ScopedHook(Hooks& hooks, std::string name, NodeHook hook, HookWrites writes)
    : hooks_(hooks), name_(std::move(name))
{
    // When the name is taken this throws and the destructor never runs, so the earlier hook stays
    // registered.
    hooks_.addNodeHook(name_, std::move(hook), std::move(writes));
}

ScopedHook::ScopedHook(Hooks& hooks, std::string name, HandLineHook hook) : hooks_(hooks), name_(std::move(name))
{
    hooks_.addHandLine(name_, std::move(hook));
}

ScopedHook::~ScopedHook()
{
    hooks_.remove(name_);
}

} // namespace efd
