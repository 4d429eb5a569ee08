#pragma once
// The registered layouts, each resolved once along its base chain: the base's effective layout is
// copied, the overlay's overrides applied in declaration order, its SQL resolved into a catalogue
// and the result validated. A layout with any fault is refused as a whole, with every fault named.
//
// The base chain is declared here, once. A layout's SQL folder, when it has one, names the folder
// of the nearest layout of that chain that has one (the registry refuses a folder that names
// another); a layout without a folder of its own (it changes only nodes and options) reads every
// query along its base chain. The hooks its nodes name are the registry's, and its runs call them.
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

    explicit LayoutRegistry(std::shared_ptr<const SqlFiles> files, std::shared_ptr<Hooks> hooks = std::make_shared<Hooks>());

    // `base` empty: a root layout, declared in full.
    void add(std::string code, std::string base, Declare declare);
    bool has(std::string_view code) const;
    std::vector<std::string> codes() const;

    // The effective layout; resolved and validated on first use. Raises LayoutError.
    const Layout& layout(std::string_view code);
    void resolveAll();

    const SqlFiles& files() const { return *files_; }
    // The hooks the layouts are validated with and their runs call; add them before a layout that
    // names them is resolved.
    Hooks& hooks() { return *hooks_; }
    const Hooks& hooks() const { return *hooks_; }
    // The base a layout was registered with (empty for a root); raises when it is not registered.
    const std::string& baseOf(std::string_view code) const;
    // The folder a registered layout's queries are looked up from: its own, else its base's, along
    // the chain; empty when no layout of the chain has one. A code not registered is its own folder.
    std::string sqlFolderOf(std::string_view code) const;

private:
    struct Entry {
        std::string base;
        Declare declare;
        std::unique_ptr<Layout> resolved;
        bool resolving = false;
    };

    std::vector<std::string> folderFaults(const std::string& code) const;

    std::shared_ptr<const SqlFiles> files_;
    std::shared_ptr<Hooks> hooks_;
    std::map<std::string, Entry, std::less<>> entries_;
};

// Every fault of a resolved layout (empty when it is sound): unknown or duplicate nodes, a row
// source that is neither an ancestor nor an earlier kept node, an unregistered hook, a query
// without SQL, parameters that differ from the binds, a key or table written while an open cursor
// reads it, a query opened again under its own open cursor.
std::vector<std::string> validateLayout(const Layout& layout, const Hooks& hooks);

// Every query id the layout's nodes and conditions name, with the queries of the hooks they name.
std::vector<std::string> queryIdsOf(const Layout& layout, const Hooks& hooks);

} // namespace efd
