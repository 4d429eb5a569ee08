#pragma once
// One node of a layout's register tree: a register written from its query, a hand-built line, a
// pre-pass query that only collects keys, or a step that clears key lists. Declared through the
// fluent NodeSpec: node("C110", "Q_RegistroC110", 3).when(...).bind(...).children({...}).

#include "efd/engine/Source.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace efd {

struct Fields {
    enum class Kind { Count, UpToEndMarker, Hand };
    Kind kind = Kind::Count;
    int count = 0;    // Count: the leading columns written
    std::string hand; // Hand: the hand-line hook that gives the line's fields
};

enum class Rows { All, First };

enum class Cursor {
    Reopen,   // reset, bound and executed for every parent row (the default)
    Kept,     // executed once; its first row is copied and read later (0000)
    Rewind,   // executed again with the same binds for a second walk
    Buffered, // every row copied when executed, so the run's own writes cannot show through; nodes
              // over one query with equal binds share the copy
};
const char* cursorName(Cursor cursor);

// "For each row, add this value to key list K." TextAndNumber adds `value` as the text and, when
// `number` is set, that second source as the number (else the value again).
struct KeyEffect {
    enum class As { Number, Text, TextAndNumber };
    int key = 0;
    Src value;
    Cond when = always();
    As as = As::Number;
    std::optional<Src> number{};
};
// The text from one column and the number from another (K200: the item code and its id).
KeyEffect textAndNumber(int key, Src text, Src number, Cond when = always());

struct Node {
    std::string id;    // unique in the layout: "C100", "K235_DESOSSA", "prep.1601"
    std::string reg;   // the register code counted under key 2 ("K235" for every K235 source)
    std::string query; // query id of the catalogue; empty for hand lines and key clearing
    Fields fields;
    Rows rows = Rows::All;
    Cond when;                       // tested before the query opens
    std::vector<Bind> binds;
    std::vector<Bind> emptyFallback; // rebind and execute once more when the query is empty
    Cursor cursor = Cursor::Reopen;
    bool write = true;               // false: a pre-pass node, it collects keys only
    bool registered = true;          // false: counted but never registered under key 2 (9900)
    std::optional<bool> trim;        // overrides the layout's trim policy
    std::vector<KeyEffect> keys;
    std::vector<int> clearKeys;      // a key-clearing node: these keys emptied when reached
    std::string beforeOpen;          // hook run before the query opens; false skips the node
    std::string afterRow;            // hook run after each row's line and keys
    std::vector<Node> children;      // in writing order, after each row of this node

    bool isQuery() const { return !query.empty(); }
    bool isHandLine() const { return fields.kind == Fields::Kind::Hand; }
    bool isKeyClearing() const { return !clearKeys.empty(); }
};

class NodeSpec {
public:
    explicit NodeSpec(Node node) : node_(std::move(node)) {}

    NodeSpec& rows(Rows r) { node_.rows = r; return *this; }
    NodeSpec& cursor(Cursor c) { node_.cursor = c; return *this; }
    NodeSpec& when(Cond c) { node_.when = std::move(c); return *this; }
    NodeSpec& bind(Bind b);
    NodeSpec& bind(std::string param, Src from, std::optional<db::Kind> as = {});
    NodeSpec& emptyFallback(std::vector<Bind> binds) { node_.emptyFallback = std::move(binds); return *this; }
    NodeSpec& keys(std::vector<KeyEffect> k) { node_.keys = std::move(k); return *this; }
    NodeSpec& beforeOpen(std::string hook) { node_.beforeOpen = std::move(hook); return *this; }
    NodeSpec& afterRow(std::string hook) { node_.afterRow = std::move(hook); return *this; }
    NodeSpec& countAs(std::string reg) { node_.reg = std::move(reg); return *this; }
    NodeSpec& trim(bool t) { node_.trim = t; return *this; }
    NodeSpec& notRegistered() { node_.registered = false; return *this; }
    NodeSpec& prepass() { node_.write = false; return *this; }
    NodeSpec& children(std::vector<Node> c) { node_.children = std::move(c); return *this; }

    operator Node() const& { return node_; }
    operator Node() && { return std::move(node_); }

private:
    Node node_;
};

// The node of that id in the subtree of `root` (root included), or nullptr.
const Node* findNode(const Node& root, std::string_view id);

// A register written from its query; `fields` 0 writes every column up to the "#FIM#" column.
// The register code is the id up to its first '_' or '.' ("K235_DESOSSA" counts as K235).
NodeSpec node(std::string id, std::string query, int fields);
// A line whose fields come from a hand-line hook.
NodeSpec handLine(std::string id, std::string hook);
// A node that empties key lists when the walk reaches it.
NodeSpec clearKeys(std::string id, std::vector<int> keys);

} // namespace efd
