#pragma once
// Everything one run holds, as the walker and the hooks see it: the file and its counters, the key
// lists, the cursors (each query prepared once per run), the kept rows, the rows the walk stands
// on, the option values and the dialogs.

#include "efd/engine/KeyLists.h"
#include "efd/engine/Layout.h"
#include "efd/engine/LineWriter.h"
#include "efd/engine/QueryCursor.h"
#include "efd/engine/RegisterCounts.h"
#include "efd/engine/Trace.h"

#include "base/DateTime.h"
#include "base/Money.h"
#include "db/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace db {
class Connection;
}

namespace textfile {
class TextFile;
}

namespace ui {
class Dialogs;
}

namespace efd {

class Hooks;

// What the caller gives a run (the form's constructor arguments).
struct Inputs {
    int company = 0;
    int assessment = 0;
    int geraBloco1010 = 0;
    base::DateTime start;
    base::DateTime end;
    std::string path;
    db::Value account;
    // Started from the assessment's dispatch: the assessment must still be closed as the run's
    // snapshot sees it, or the run writes nothing.
    bool closedOnly = false;
};

// The option controls of the form.
struct OptionValues {
    int codFin = 0;
    bool blockH = false;
    bool editH010 = false;
    bool skipInactive = true;
    base::DateTime baseDate;
    int inclusion = 0;
    int unitBasis = 0;
    double priceTable = 0;
};

class RunContext {
public:
    RunContext(db::Connection& connection, const Layout& layout, const Inputs& inputs, const OptionValues& options,
               ui::Dialogs& dialogs, Trace* trace);
    ~RunContext();
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    db::Connection& connection() const { return conn_; }
    const Layout& layout() const { return layout_; }
    const Inputs& inputs() const { return inputs_; }
    const OptionValues& options() const { return options_; }
    ui::Dialogs& dialogs() const { return dialogs_; }
    // The hooks of the registry that resolved the layout (none for a layout no registry resolved).
    const Hooks& hooks() const;
    Trace* trace() const { return trace_; }
    KeyLists& keys() { return keys_; }
    RegisterCounts& counts() { return counts_; }
    LineWriter& writer();
    textfile::TextFile& file();

    // The value of a source now; a Row source with neither a current nor a kept row gives its
    // default.
    db::Value value(const Src& src);
    bool test(const Cond& cond);
    std::string codVer() const;

    // The current row of an ancestor of the walk, else the kept row of that node; nullptr.
    const Row* rowOf(std::string_view node) const;
    // The cursor of a query (its variant's text), prepared the first time a run asks for it.
    QueryCursor& cursor(const std::string& queryId, std::string_view variant = {});
    // A statement of the catalogue that returns no rows (a hook's insert or delete), prepared the
    // first time a run asks for it.
    RunStatement& statement(const std::string& queryId);
    int prepares() const { return prepares_; }
    // The text variant a node's next execution uses (a before-open hook chooses it).
    void useVariant(const Node& node, std::string variant) { variants_[&node] = std::move(variant); }
    std::string_view variantOf(const Node& node) const;

    // Whether the latest execution of that query returned a row.
    bool hasRows(std::string_view query) const;
    void setHasRows(const std::string& query, bool rows) { hasRows_[query] = rows; }
    // Where the outcome of that query's latest execution is kept (it stays for the run).
    bool& hasRowsSlot(const std::string& query) { return hasRows_[query]; }

    // --- used by the walker
    struct Frame {
        const Node* node;
        const Row* row;
        std::int64_t index; // 0 on the node's first row
    };
    std::vector<Frame> frames;
    std::map<std::string, CopiedRow, std::less<>> kept;
    bool blockHasData = false;
    // The inventory's total, summed by its preparation from the rows block H writes.
    base::Money inventoryTotal;
    // Where the report after the file goes as text, when the run asks the user nothing (the
    // console); nullptr: the report is offered through the dialogs.
    std::ostream* reportOutput = nullptr;

    void attachFile(textfile::TextFile* file);

private:
    const Row& rowFor(const Src& src, int& column);

    db::Connection& conn_;
    const Layout& layout_;
    const Inputs& inputs_;
    const OptionValues& options_;
    ui::Dialogs& dialogs_;
    Trace* trace_;
    KeyLists keys_;
    RegisterCounts counts_;
    textfile::TextFile* file_ = nullptr;
    std::unique_ptr<LineWriter> writer_;
    std::unordered_map<std::string, std::unique_ptr<QueryCursor>> cursors_;
    std::unordered_map<std::string, std::unique_ptr<RunStatement>> statements_;
    int prepares_ = 0;
    std::unordered_map<const Node*, std::string> variants_;
    std::map<std::string, bool, std::less<>> hasRows_;
    struct Resolved {
        const Row* row = nullptr;
        int column = -1;
    };
    std::unordered_map<const Src*, Resolved> columns_;
};

} // namespace efd
