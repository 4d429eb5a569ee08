#pragma once
// The code that stays code: hooks run before a node opens or after each of its rows, and hand
// lines whose fields the run builds. Registered by name, so the manifest prints them and the
// validator refuses a layout that names one that does not exist. A node hook also declares the
// key lists and tables it writes, so that the validator can keep those writes away from the
// cursors that read them.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace efd {

class RunContext;
struct Node;

using NodeHook = std::function<bool(RunContext&, const Node&)>;          // false: skip the node
using HandLineHook = std::function<std::vector<std::string>(RunContext&)>; // the line's fields

struct HookWrites {
    std::vector<int> keys;
    std::vector<std::string> tables; // schema-qualified, as the SQL names them
    // The layout's queries the hook runs (RunContext::cursor and statement): resolved and
    // prepared with the layout's own, for every layout that names the hook.
    std::vector<std::string> queries;
};

// One registry of hooks belongs to one layout registry: the layouts are validated against it and
// their runs call its hooks (a resolved layout carries it to the run's context).
class Hooks {
public:
    // Raise when the name is taken.
    void addNodeHook(std::string name, NodeHook hook, HookWrites writes = {});
    void addHandLine(std::string name, HandLineHook hook);
    void remove(std::string_view name);

    const NodeHook* nodeHook(std::string_view name) const;
    const HandLineHook* handLine(std::string_view name) const;
    const HookWrites* writes(std::string_view name) const;

private:
    struct Entry {
        NodeHook node;
        HandLineHook hand;
        HookWrites writes;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

// Adds a hook to `hooks` for the scope (tests).
class ScopedHook {
public:
    ScopedHook(Hooks& hooks, std::string name, NodeHook hook, HookWrites writes = {});
    ScopedHook(Hooks& hooks, std::string name, HandLineHook hook);
    ~ScopedHook();
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

private:
    Hooks& hooks_;
    std::string name_;
};

} // namespace efd
