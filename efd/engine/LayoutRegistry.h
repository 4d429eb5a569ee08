#pragma once
// The registered layouts, each resolved once along its base chain: the base's effective layout is
// copied, the overlay's overrides applied in declaration order, its SQL resolved into a catalogue
// and the result validated. A layout with any fault is refused as a whole, with every fault named.
//
// The engine runs any resolved layout: tests build small base-and-overlay layouts in a registry
// of their own, over SQL files of their own.

#include "efd/engine/Hooks.h"
#include "efd/engine/Layout.h"
#include "efd/engine/LayoutBuilder.h"
#include "efd/engine/QueryCatalog.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace efd {

class LayoutRegistry {
public:
    using Declare = std::function<void(LayoutBuilder&)>;

    explicit LayoutRegistry(std::shared_ptr<const SqlFiles> files, const Hooks& hooks = Hooks::instance());

    // `base` empty: a root layout, declared in full.
    void add(std::string code, std::string base, Declare declare);
    bool has(std::string_view code) const;
    std::vector<std::string> codes() const;

    // The effective layout; resolved and validated on first use. Raises LayoutError.
    const Layout& layout(std::string_view code);
    void resolveAll();

    const SqlFiles& files() const { return *files_; }

private:
    struct Entry {
        std::string base;
        Declare declare;
        std::unique_ptr<Layout> resolved;
        bool resolving = false;
    };

    std::shared_ptr<const SqlFiles> files_;
    const Hooks& hooks_;
    std::map<std::string, Entry, std::less<>> entries_;
};

// Every fault of a resolved layout (empty when it is sound): unknown or duplicate nodes, a row
// source that is neither an ancestor nor an earlier kept node, an unregistered hook, a query
// without SQL, parameters that differ from the binds, a key or table written while an open cursor
// reads it, a query opened again under its own open cursor.
std::vector<std::string> validateLayout(const Layout& layout, const Hooks& hooks);

// Every query id the layout's nodes and conditions name.
std::vector<std::string> queryIdsOf(const Layout& layout);

} // namespace efd
