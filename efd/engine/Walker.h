#pragma once
// Walks a layout's nodes over the database: a node whose condition fails is skipped with its
// subtree; otherwise its query is executed (or reused, as its cursor kind says) with its binds,
// and per row the line is written, the key effects applied, the after-row hook run and the
// children walked. Blocks add their opening, their data rule and their closing; after each group
// (a top-level node of a block with its subtree, walked or skipped) the codes whose last group it
// is are registered under the count key, counts of 0 included, each code once per run, so every
// code written gets its 9900 line whichever group wrote it.

#include "efd/engine/ColumnNeeds.h"
#include "efd/engine/RunContext.h"

#include <map>
#include <memory>

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace efd {

class Walker {
public:
    explicit Walker(RunContext& context);

    // False when the node's condition or its before-open hook skipped it.
    bool walk(const Node& node);
    void block(const Block& block);
    void check(const Step::Check& step);
    void runHook(const std::string& name);

private:
    // What a node walks: the live cursor's rows, or copied rows.
    struct Opened {
        QueryCursor* live = nullptr;
        const CopiedRow* copies = nullptr;
        std::size_t count = 0;
        std::size_t at = 0;
        std::string id;

        bool first() const { return live ? live->onRow() : count > 0; }
        bool next();
        const Row& row() const { return live ? static_cast<const Row&>(*live) : copies[at]; }
    };
    struct Buffer {
        std::vector<db::Value> binds;
        std::vector<CopiedRow> rows;
        bool valid = false;
    };

    Opened open(const Node& node);
    struct NodeCursor;
    NodeCursor& cursorFor(const Node& node);
    void checkColumns(const Node& node, const QueryCursor& cursor);
    QueryCursor& execute(const Node& node, const std::vector<db::Value>* values);
    std::vector<db::Value> bindValues(const std::vector<Bind>& binds);
    void bindValuesInto(const std::vector<Bind>& binds, std::vector<db::Value>& values);
    void bind(QueryCursor& cursor, const std::vector<Bind>& binds, const std::vector<db::Value>& values);
    void applyKeys(const Node& node);
    bool callNodeHook(const std::string& name, const Node& node);
    void registerGroup(const Node& group);
    void registerWritten();
    void registerCode(int code, std::int64_t count);
    void fileEnd();
    int codeOf(const Node& node);
    void planRegistrations();

    RunContext& ctx_;
    std::unordered_map<const Node*, Opened> preOpened_;
    std::unordered_set<const Node*> rewound_;
    // By query: two nodes over one query with the same binds walk one copy (the inventory, read by
    // its preparation and written by block H, runs once).
    std::unordered_map<std::string, Buffer> buffers_;
    std::unordered_set<const Node*> keptDone_;
    std::unordered_map<const Node*, int> codes_;
    struct NodeCursor {
        QueryCursor* cursor = nullptr;
        std::string variant;
        bool checked = false; // its columns checked against what the layout reads of them
        bool* hasRows = nullptr; // the outcome of the query's latest execution
    };
    std::unordered_map<const Node*, NodeCursor> cursors_;
    std::unordered_map<const Node*, std::vector<int>> registerAfter_;
    std::unique_ptr<std::map<std::string, ColumnNeeds, std::less<>>> needs_; // computed on the first check
    std::vector<db::Value> bound_; // the values of the execution being bound
};

} // namespace efd
