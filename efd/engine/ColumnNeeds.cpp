/*
 * Works out what a layout expects of its queries and compares that with the columns a query
 * selects. columnNeedsOf runs a Collector over the layout in two passes: the first indexes the
 * nodes by id, the second records for each query the greatest field count and the columns read
 * from its rows. columnFaults takes the needs and the column names of one query and returns the
 * messages, an empty list when everything is covered.
 */
#include "efd/engine/ColumnNeeds.h"

#include "db/Connection.h"

#include <algorithm>
#include <unordered_map>

namespace efd {

namespace {

using Needs = std::map<std::string, ColumnNeeds, std::less<>>;

class Collector {
public:
    Collector(const Layout& layout, Needs& needs) : l_(layout), needs_(needs) {}

    void run()
    {
        // Indexing is finished before any source is read, because a source may name a node that
        // comes later in the layout; in a single pass that read would be dropped as unknown.
        for (const Step& s : l_.steps) {
            forEachNode(s, [&](const Node& n) { index(n); });
        }
        for (const Step& s : l_.steps) {
            readCond(s.when, "step " + s.name + " condition");
            if (const Block* b = s.block())
                readCond(b->hasData, std::string("block ") + b->letter + " data rule");
            forEachNode(s, [&](const Node& n) { node(n); });
        }
    }

private:
    template <class F>
    static void forEachNode(const Step& s, const F& f)
    {
        for (const Node* n : s.nodes())
            f(*n);
        if (const Block* b = s.block()) {
            // An opening without an id counts as absent, and the closing is visited just when it
            // is written through a query.
            if (!b->opening.id.empty())
                f(b->opening);
            for (const Node& n : b->body)
                f(n);
            if (b->close == Block::Close::ViaQuery)
                f(b->closing);
        }
    }

    void index(const Node& n)
    {
        // emplace keeps the first node when an id repeats.
        byId_.emplace(n.id, &n);
        for (const Node& c : n.children)
            index(c);
    }

    void node(const Node& n)
    {
        const std::string where = "node " + n.id;
        if (n.isQuery() && n.write && n.fields.kind == Fields::Kind::Count) {
            ColumnNeeds& q = needs_[n.query];
            // Nodes can share a query, and the one that writes most sets the need: counts of 9 and
            // then 12 leave 12, with the second node's id for the message.
            if (n.fields.count > q.fields) {
                q.fields = n.fields.count;
                q.fieldsNode = n.id;
            }
        }
        readCond(n.when, where + " condition");
        for (const Bind& b : n.binds)
            readSrc(b.from, where + " bind " + b.param);
        for (const Bind& b : n.emptyFallback)
            readSrc(b.from, where + " fallback bind " + b.param);
        for (const KeyEffect& k : n.keys) {
            const std::string key = where + " key " + std::to_string(k.key);
            readSrc(k.value, key);
            if (k.number)
                readSrc(*k.number, key + " number");
            readCond(k.when, key + " condition");
        }
        for (const Node& c : n.children)
            node(c);
    }

    void readCond(const Cond& c, const std::string& where)
    {
        std::vector<const Src*> all;
        collectSources(c, all);
        for (const Src* s : all)
            readSrc(*s, where);
    }

    void readSrc(const Src& src, const std::string& where)
    {
        std::vector<const Src*> all;
        collectSources(src, all);
        for (const Src* s : all) {
            if (s->kind != Src::Kind::Row && s->kind != Src::Kind::Header)
                continue;
            // The need belongs to the query of the node whose row is read, not to the node doing
            // the reading. A Header source names no node itself and stands for the layout's header
            // node.
            const std::string& id = s->kind == Src::Kind::Row ? s->node : l_.opt.header;
            auto it = byId_.find(id);
            if (it == byId_.end() || !it->second->isQuery())
                continue; // the validator names a row of no node
            needs_[it->second->query].columns.push_back({s->column, where});
        }
    }

    const Layout& l_;
    Needs& needs_;
    std::unordered_map<std::string, const Node*> byId_;
};

} // namespace

std::map<std::string, ColumnNeeds, std::less<>> columnNeedsOf(const Layout& layout)
{
    Needs needs;
    Collector(layout, needs).run();
    return needs;
}

std::vector<std::string> columnFaults(const Layout& layout, const ColumnNeeds& needs, std::string_view query,
                                      const std::vector<std::string>& columns)
{
    std::vector<std::string> faults;
    const std::string q(query);
    // Surplus columns are no fault; too few are.
    if (static_cast<int>(columns.size()) < needs.fields)
        faults.push_back("layout " + layout.code + ": node " + needs.fieldsNode + " writes " + std::to_string(needs.fields) +
                         " fields, but " + q + " selects " + std::to_string(columns.size()) + " columns");
    std::vector<std::string> upper;
    upper.reserve(columns.size());
    // Both sides are uppercased, so a difference in case is no fault.
    for (const std::string& c : columns)
        upper.push_back(db::upper(c));
    std::vector<std::string> named;
    for (const ColumnNeeds::Use& u : needs.columns) {
        const std::string want = db::upper(u.column);
        if (std::find(upper.begin(), upper.end(), want) != upper.end())
            continue;
        const std::string text = "layout " + layout.code + ": " + u.where + " reads column " + u.column + " of " + q +
                                 ", which the statement does not select; select it, or read another column";
        // The text includes the place, so a column missing for two binds is reported for both,
        // while one read twice by the same condition is reported once.
        if (std::find(named.begin(), named.end(), text) == named.end()) {
            named.push_back(text);
            faults.push_back(text);
        }
    }
    return faults;
}

} // namespace efd
