#pragma once
// A layout of the EFD ICMS/IPI file: its run as a list of steps, its blocks of register nodes and
// its options. Declared as a base layout plus overrides (LayoutBuilder), used flattened: once the
// registry resolved it, a Layout is effective and immutable.

#include "efd/engine/Node.h"

#include "base/DateTime.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace efd {

class Hooks;
class QueryCatalog;

struct Block {
    enum class Close {
        HandLine, // X990 written by the run with the block's lines plus one
        ViaQuery, // X990 through the `closing` node (K990 with QTD_LIN_K)
        FileEnd,  // block 9: the 9900 lines of 9900, 9990 and 9999, then 9990 and 9999
    };
    char letter = '0';
    Node opening; // X001 (binds run.BlockHasData to its tem_movimento); none in block 0, whose 0001 follows 0000
    Cond hasData = always();
    std::vector<std::string> openFirst;   // nodes executed before X001 is written, then walked
    std::vector<Node> body;               // registers and pre-pass nodes in run order
    Close close = Close::HandLine;
    Node closing;                         // ViaQuery only

    std::string closingReg() const { return std::string(1, letter) + "990"; }
    // The node of that id among the block's body (subtrees included), or nullptr.
    const Node* find(std::string_view id) const;
};

// One step of a run. What a step holds depends on its kind, so each kind is a small type of its
// own and a step holds exactly one of them; the factories of LayoutParts.h build them.
struct Step {
    enum class Kind { ClearKeys, Check, Prepass, Hook, Block, Commit, Report, Notice };
    enum class Refuse { WhenEmpty, WhenRow };

    // Empties `keys` (the layout's keysCleared when empty).
    struct ClearKeys {
        std::vector<int> keys;
    };
    // Runs `node`'s query and refuses with `message` as `refuse` says. "{COLUMN}" in the message is
    // replaced by that column of the row the check found.
    struct Check {
        Node node;
        Refuse refuse = Refuse::WhenEmpty;
        std::string message;
    };
    // Walks `nodes` without writing lines.
    struct Prepass {
        std::vector<Node> nodes;
    };
    // Runs the node hook `hook`.
    struct Hook {
        std::string hook;
    };
    // The file is complete: flushed, synced and renamed over the target.
    struct Commit {};
    // After the commit; runs the node hook `hook` when set.
    struct Report {
        std::string hook;
    };
    // Shows `message` (information, OK).
    struct Notice {
        std::string message;
    };
    // In the order of Kind.
    using What = std::variant<ClearKeys, Check, Prepass, Hook, efd::Block, Commit, Report, Notice>;

    std::string name; // unique among the steps: "Config0100", "Bloco0", "Concluido"
    Cond when = always();
    What what;

    Kind kind() const { return static_cast<Kind>(what.index()); }
    template <class T>
    T* as() { return std::get_if<T>(&what); }
    template <class T>
    const T* as() const { return std::get_if<T>(&what); }
    // The block of a block step, or nullptr.
    efd::Block* block() { return as<efd::Block>(); }
    const efd::Block* block() const { return as<efd::Block>(); }
    // The nodes the step walks outside a block: a check's node, a pre-pass's nodes.
    std::vector<const Node*> nodes() const;
};

enum class Trim { Values, AsIs }; // trim every value (005-018) or write values as they come
enum class Frame { Current, Legacy }; // the failure path's message, the form family

struct FormOptions {
    std::string caption;
    std::string objectName;
    int width = 957;
    int compactHeight = 340;
    int expandedHeight = 657;
};

// A named set of marked SQL blocks switched on; every other marked block of the file is off.
struct SqlVariant {
    std::string name;
    std::vector<std::string> markersOn;
};

struct Options {
    // The COD_VER the file declares for a period start; `codVerRule` says it in words.
    std::function<std::string(const base::DateTime& periodStart)> codVer;
    std::string codVerRule;
    Trim trim = Trim::Values;
    Frame frame = Frame::Current;
    std::vector<int> keysCleared;
    std::string header = "0000"; // the Kept node that header(...) reads
    int countKey = 2;            // the key list that holds the register counts
    std::vector<SqlVariant> sqlVariants;
    FormOptions form;
};

struct Layout {
    std::string code;
    std::string base;
    Options opt;
    std::vector<Step> steps;
    std::map<std::string, std::string> sqlFrom; // query id -> the layout whose folder gives its file
    std::shared_ptr<const QueryCatalog> sql;     // set by the registry
    std::string sqlFolder;                       // the folder its queries are looked up from (set by the registry)
    const Hooks* hooks = nullptr;                // the hooks it was validated with (set by the registry)
};

} // namespace efd
