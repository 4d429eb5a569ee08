#pragma once
// Declares a layout. A root layout (018, 004) declares its options and steps in full; every other
// layout starts as a copy of its base's effective layout (the registry hands it over) and states
// only its overrides, applied in declaration order. An override that names a node the layout does
// not have is recorded as an error, which the registry reports with the layout's other faults.
//
//   void declare016(LayoutBuilder& b) {              // base 017
//       b.remove("C855").remove("C895").remove("K010");
//       b.node("C170").fields(37);
//       b.block('C').hasData(hasRows("Q_RegistroC100") || hasRows("Q_RegistroC500"));
//       b.removeStep("ValidaRegistros");
//   }

#include "efd/engine/Layout.h"

#include <string>
#include <string_view>
#include <vector>

namespace efd {

class LayoutBuilder;

// Edits one inherited node in place; every method returns *this.
class NodeEdit {
public:
    NodeEdit(LayoutBuilder& builder, std::string id) : b_(&builder), id_(std::move(id)) {}

    NodeEdit& fields(int count);
    NodeEdit& fieldsToEndMarker();
    NodeEdit& rows(Rows rows);
    NodeEdit& cursor(Cursor cursor);
    NodeEdit& when(Cond cond);
    NodeEdit& bind(Bind bind); // replaces the bind of the same parameter, or adds it
    NodeEdit& bind(std::string param, Src from, std::optional<db::Kind> as = {});
    NodeEdit& unbind(std::string_view param);
    NodeEdit& emptyFallback(std::vector<Bind> binds);
    NodeEdit& query(std::string query);
    NodeEdit& countAs(std::string reg);
    NodeEdit& beforeOpen(std::string hook);
    NodeEdit& afterRow(std::string hook);
    NodeEdit& keys(std::vector<KeyEffect> keys);
    NodeEdit& moveAfter(std::string_view sibling);

private:
    Node* target(const char* what);

    LayoutBuilder* b_;
    std::string id_;
};

// Edits one inherited block in place; every method returns *this.
class BlockEdit {
public:
    BlockEdit(LayoutBuilder& builder, char letter) : b_(&builder), letter_(letter) {}

    BlockEdit& hasData(Cond when);
    BlockEdit& openFirst(std::vector<std::string> ids); // the whole list
    BlockEdit& addOpenFirst(std::string id);            // at the end, once
    BlockEdit& dropOpenFirst(std::string_view id);

private:
    Block* target(const char* what);

    LayoutBuilder* b_;
    char letter_;
};

class LayoutBuilder {
public:
    explicit LayoutBuilder(std::string code);            // a root layout
    LayoutBuilder(std::string code, const Layout& base); // an overlay of `base`

    const std::string& code() const { return layout_.code; }
    const std::string& base() const { return layout_.base; }

    Options& options() { return layout_.opt; }
    const std::vector<Step>& steps() const { return layout_.steps; }
    LayoutBuilder& step(Step step); // at the end

    // Steps by name; a name the layout lacks is recorded as an error.
    LayoutBuilder& insertStepBefore(std::string_view name, Step step);
    LayoutBuilder& insertStepAfter(std::string_view name, Step step);
    LayoutBuilder& removeStep(std::string_view name);
    LayoutBuilder& replaceStep(std::string_view name, Step step);
    LayoutBuilder& stepWhen(std::string_view name, Cond when);
    BlockEdit block(char letter) { return BlockEdit(*this, letter); }

    NodeEdit node(std::string_view id) { return NodeEdit(*this, std::string(id)); }
    LayoutBuilder& remove(std::string_view id);         // the node with its subtree
    LayoutBuilder& insertAfter(std::string_view id, Node node);
    // Among `parent`'s children, after the child `after` (empty: as the last child).
    LayoutBuilder& insertChild(std::string_view parent, Node node, std::string_view after = {});
    LayoutBuilder& replaceBlock(char letter, Block block);
    LayoutBuilder& sqlFrom(std::string_view query, std::string_view layout);

    const std::vector<std::string>& errors() const { return errors_; }
    Layout take() { return std::move(layout_); }

    // The node of that id anywhere in the steps (openings and closings included), or nullptr.
    static Node* find(std::vector<Step>& steps, std::string_view id);
    static const Node* find(const std::vector<Step>& steps, std::string_view id);

private:
    friend class NodeEdit;
    friend class BlockEdit;
    struct Place {
        std::vector<Node>* list = nullptr;
        std::size_t index = 0;
    };
    Place place(std::string_view id);
    Block* findBlock(char letter);
    std::vector<Step>::iterator stepNamed(std::string_view name, const char* what);
    void error(std::string message);

    Layout layout_;
    std::vector<std::string> errors_;
};

} // namespace efd
