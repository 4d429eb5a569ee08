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
#include <vector>

namespace efd {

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

struct Step {
    enum class Kind {
        ClearKeys, // empties `keys` (the layout's keysCleared when empty)
        Check,     // runs `nodes[0]`'s query; refuses with `message` as `refuse` says
        Prepass,   // walks `nodes` without writing lines
        Hook,      // runs the node hook `hook`
        Block,     // writes `block`
        Commit,    // the file is complete: flushed, synced and renamed over the target
        Report,    // after the commit; runs the node hook `hook` when set
        Notice,    // shows `message` (information, OK)
    };
    enum class Refuse { WhenEmpty, WhenRow };

    Kind kind = Kind::Hook;
    std::string name;       // unique among the steps: "Config0100", "Bloco0", "Concluido"
    Cond when = always();
    std::vector<int> keys;
    std::vector<Node> nodes;
    Refuse refuse = Refuse::WhenEmpty;
    // Check and Notice: the text shown. In a check, "{COLUMN}" is replaced by that column of the
    // row the check found.
    std::string message;
    std::string hook;
    Block block;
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
};

} // namespace efd
