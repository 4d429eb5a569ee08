// The checks a layout passes before any run: walked in run order, with the cursors that are open
// at each point of the walk, as the walker will hold them.

#include "efd/engine/LayoutRegistry.h"

#include "db/Connection.h"

#include <algorithm>
#include <set>

namespace efd {

namespace {

bool contains(const std::vector<std::string>& list, std::string_view v)
{
    return std::find(list.begin(), list.end(), v) != list.end();
}

void addHookQueries(const Hooks& hooks, const std::string& hook, std::vector<std::string>& out)
{
    if (hook.empty())
        return;
    // A hook without a record of its writes adds nothing to the list.
    if (const HookWrites* w = hooks.writes(hook))
        for (const std::string& q : w->queries)
            if (!contains(out, q))
                out.push_back(q);
}

// Collects the queries of a node and its subtree in order of first mention, each once: its own
// query, those its hooks declare, then those tested with hasRows in its condition or in a flag
// bind. A tested query belongs here even if no node of this subtree runs it.
void addQueries(const Node& n, std::vector<std::string>& out, const Hooks& hooks)
{
    if (n.isQuery() && !contains(out, n.query))
        out.push_back(n.query);
    addHookQueries(hooks, n.beforeOpen, out);
    addHookQueries(hooks, n.afterRow, out);
    std::vector<std::string> tested;
    collectHasRows(n.when, tested);
    for (const Bind& b : n.binds)
        if (b.from.kind == Src::Kind::Flag && b.from.cond)
            collectHasRows(*b.from.cond, tested);
    for (const std::string& q : tested)
        if (!contains(out, q))
            out.push_back(q);
    for (const Node& c : n.children)
        addQueries(c, out, hooks);
}

// Whether the node's cursor stays open while its rows are walked (copies do not).
bool cursorOpen(const Node& n)
{
    return n.isQuery() && n.cursor != Cursor::Kept && n.cursor != Cursor::Buffered;
}

// Walks the layout once in run order and keeps, as it goes, what the walker would hold at that
// point. The ids, kept nodes and executed queries grow over the whole layout, the ancestors form a
// stack, and the cursors opened first last for one block. Each check reads this state, so moving a
// check or an update changes what a layout may refer to. Faults are collected instead of stopping
// at the first, so one pass reports them together.
class Validator {
public:
    Validator(const Layout& layout, const Hooks& hooks) : l_(layout), hooks_(hooks) {}

    std::vector<std::string> run()
    {
        std::set<std::string> stepNames;
        std::set<char> letters;
        for (const Step& s : l_.steps) {
            if (!stepNames.insert(s.name).second)
                fault("step " + s.name + " is declared twice");
            // No node is open between steps, so a step's condition can read kept rows, the header,
            // run values and literals, but no ancestor's row.
            checkCond(s.when, nullptr, "step " + s.name);
            switch (s.kind()) {
            case Step::Kind::Check:
            case Step::Kind::Prepass:
                for (const Node* n : s.nodes())
                    visit(*n);
                break;
            case Step::Kind::Hook:
            case Step::Kind::Report: {
                const std::string& hook =
                    s.kind() == Step::Kind::Hook ? s.as<Step::Hook>()->hook : s.as<Step::Report>()->hook;
                // A hook step must name its hook, while a report step may leave it empty; a name
                // that is given must be registered in both cases.
                if (s.kind() == Step::Kind::Hook && hook.empty())
                    fault("step " + s.name + " names no hook");
                if (!hook.empty() && !hooks_.nodeHook(hook))
                    fault("step " + s.name + ": hook " + hook + " is not registered");
                break;
            }
            case Step::Kind::Block:
                if (!letters.insert(s.block()->letter).second)
                    fault(std::string("block ") + s.block()->letter + " is declared twice");
                block(*s.block());
                break;
            default:
                break;
            }
        }
        // The list is moved out, so a Validator is good for one run() only.
        return std::move(faults_);
    }

private:
    void fault(std::string text) { faults_.push_back("layout " + l_.code + ": " + std::move(text)); }

    const ResolvedQuery* query(const std::string& id) const { return l_.sql ? l_.sql->find(id) : nullptr; }

    void block(const Block& b)
    {
        preExecuted_.clear();
        for (const std::string& id : b.openFirst) {
            const Node* n = b.find(id);
            if (!n) {
                fault(std::string("block ") + b.letter + ": openFirst names " + id + ", which is not in the block");
                continue;
            }
            // The node's query has already executed when the walk reaches it, so a hook meant to
            // act before the open would come too late.
            if (!n->beforeOpen.empty())
                fault("node " + id + " is opened first, so it cannot have a before-open hook");
            // Checked here, while the ancestor stack is empty, because these binds are read before
            // any row of the block exists.
            for (const Bind& bind : n->binds)
                checkSrc(bind.from, nullptr, "node " + id + " (opened first) bind " + bind.param);
            preExecuted_.push_back(n);
            // Marked as executed before the data rule is checked, which lets that rule test
            // hasRows on a query opened first.
            if (n->isQuery())
                executed_.insert(n->query);
        }
        checkCond(b.hasData, nullptr, std::string("block ") + b.letter + " data rule");
        if (!b.opening.id.empty()) {
            visit(b.opening);
            registration(std::string("block ") + b.letter + " opening");
        }
        for (const Node& n : b.body) {
            visit(n);
            if (n.write)
                registration("group " + n.id);
        }
        if (b.close == Block::Close::ViaQuery)
            visit(b.closing);
        // visit() removes a node from this list when it reaches it, so what is left was opened but
        // its rows would not be read by the walk.
        for (const Node* n : preExecuted_)
            fault("node " + n->id + " is opened first but never walked");
        preExecuted_.clear();
    }

    // The count key is written after each group: no cursor still open may read it.
    void registration(const std::string& where)
    {
        // Called after visit() has returned, when the ancestor stack is empty again: the cursors
        // that can still be open are those opened first and not yet reached.
        for (const Node* open : preExecuted_)
            if (const ResolvedQuery* q = query(open->query); q && q->readsKey(l_.opt.countKey))
                fault(where + ": the register counts are written while the cursor of " + open->id +
                      " still reads key " + std::to_string(l_.opt.countKey));
    }

    // Checks that each row a source names can be there when it is read. `self` is the node whose
    // own row may be read too, as in key effects; it is nullptr for conditions and binds, which
    // are read before the node has a row. Sources nested in flags are in the collected list, so
    // they pass the same test.
    void checkSrc(const Src& s, const Node* self, const std::string& where)
    {
        std::vector<const Src*> all;
        collectSources(s, all);
        for (const Src* src : all) {
            if (src->kind == Src::Kind::Row) {
                const bool ancestor = std::any_of(ancestors_.begin(), ancestors_.end(),
                                                  [&](const Node* a) { return a->id == src->node; });
                const bool own = self && self->id == src->node;
                if (!ancestor && !own && !kept_.count(src->node))
                    fault(where + ": " + src->text() + " names neither an ancestor nor an earlier kept node");
            } else if (src->kind == Src::Kind::Header) {
                if (!kept_.count(l_.opt.header))
                    fault(where + ": " + src->text() + " is read before the header node " + l_.opt.header +
                          " is kept");
            } else if (src->kind == Src::Kind::Flag && src->cond) {
                // The rows inside the flag are already in the list above; what remains are its
                // hasRows and firstRow tests, which are no sources.
                checkCondRefs(*src->cond, where);
            }
        }
    }

    void checkCondRefs(const Cond& c, const std::string& where)
    {
        std::vector<std::string> q;
        collectHasRows(c, q);
        for (const std::string& id : q) {
            // A query without SQL gets this fault alone, as asking whether it ran earlier would
            // add nothing.
            if (!query(id))
                fault(where + ": rows(" + id + ") tests a query without SQL");
            else if (!executed_.count(id))
                fault(where + ": rows(" + id + ") reads a query that no node runs before it (it would always read "
                      "no rows); run that query's node earlier, or open it first in the block");
        }
        std::vector<std::string> first;
        collectFirstRows(c, first);
        // Just the ancestors count here. A kept node does not, because its copied row has no
        // position in a walk, and neither does the node being checked, which is not on the stack
        // yet.
        for (const std::string& id : first)
            if (std::none_of(ancestors_.begin(), ancestors_.end(), [&](const Node* a) { return a->id == id; }))
                fault(where + ": first(" + id + ") names no ancestor");
    }

    void checkCond(const Cond& c, const Node* self, const std::string& where)
    {
        std::vector<const Src*> all;
        collectSources(c, all);
        for (const Src* s : all)
            checkSrc(*s, self, where);
        checkCondRefs(c, where);
    }

    // Writes of keys or tables while cursors that read them are open.
    void checkWrites(const Node& n, const std::vector<int>& keys, const std::vector<std::string>& tables,
                     bool selfOpen, const std::string& what)
    {
        // Gathers the cursors that are open at the moment of the write: ancestors whose rows are
        // being stepped, the node itself if `selfOpen` says so, and cursors opened first. The last
        // count whatever their cursor kind, until the walk reaches their node.
        std::vector<const Node*> open;
        for (const Node* a : ancestors_)
            if (cursorOpen(*a))
                open.push_back(a);
        if (selfOpen && cursorOpen(n))
            open.push_back(&n);
        for (const Node* p : preExecuted_)
            if (p != &n)
                open.push_back(p);
        for (const Node* o : open) {
            const ResolvedQuery* q = query(o->query);
            // The missing SQL is reported by visit() for that node; without it there are no keys
            // or tables to compare.
            if (!q)
                continue;
            for (int k : keys)
                if (q->readsKey(k))
                    fault("node " + n.id + ": " + what + " writes key " + std::to_string(k) + " while the cursor of " +
                          o->id + " (" + o->query + ") reads it; make that cursor buffered");
            for (const std::string& t : tables)
                if (q->readsTable(t))
                    fault("node " + n.id + ": " + what + " writes " + t + " while the cursor of " + o->id + " (" +
                          o->query + ") reads it; make that cursor buffered");
        }
    }

    void checkHookWrites(const Node& n, const std::string& hook, bool selfOpen, const char* what)
    {
        if (const HookWrites* w = hooks_.writes(hook))
            checkWrites(n, w->keys, w->tables, selfOpen, std::string(what) + " hook " + hook);
    }

    // Checks one node and then its children. The order follows the run: condition, before-open
    // hook, open with binds, key effects, children. The sets are updated between these checks, so
    // each one sees just what exists at that moment.
    void visit(const Node& n)
    {
        const std::string where = "node " + n.id;
        // Ids must be unique in the whole layout, not just in a block, because sources and
        // firstRow refer to nodes by id.
        if (!ids_.insert(n.id).second)
            fault(where + " is declared twice");
        checkCond(n.when, nullptr, where + " condition");
        if (!n.beforeOpen.empty()) {
            if (!hooks_.nodeHook(n.beforeOpen))
                fault(where + ": hook " + n.beforeOpen + " is not registered");
            // `false`: the node's own cursor is not open yet, so this hook may write what the
            // node's query reads. The after-row hook below runs while the cursor stands on a row,
            // hence `true` there.
            checkHookWrites(n, n.beforeOpen, false, "before-open");
        }
        if (!n.afterRow.empty()) {
            if (!hooks_.nodeHook(n.afterRow))
                fault(where + ": hook " + n.afterRow + " is not registered");
            checkHookWrites(n, n.afterRow, true, "after-row");
        }
        if (n.isHandLine() && !hooks_.handLine(n.fields.hand))
            fault(where + ": hand-line hook " + n.fields.hand + " is not registered");
        // Clearing comes before the node has any cursor of its own, so only the other open cursors
        // matter.
        if (n.isKeyClearing())
            checkWrites(n, n.clearKeys, {}, false, "clearing");

        const bool preExecuted =
            std::find(preExecuted_.begin(), preExecuted_.end(), &n) != preExecuted_.end();
        // From here on the node counts as an ordinary open cursor. It has to leave the list before
        // the query test below, which would otherwise match the node against itself.
        if (preExecuted)
            preExecuted_.erase(std::find(preExecuted_.begin(), preExecuted_.end(), &n));

        if (n.isQuery()) {
            const ResolvedQuery* q = query(n.query);
            if (!q)
                fault(where + ": query " + n.query + " has no SQL file");
            else
                checkParams(n, *q);
            // A run keeps one cursor for a query and variant, so executing it again below itself
            // would take away the rows the ancestor is still stepping through. Kept and buffered
            // ancestors are exempt because their rows are copies.
            for (const Node* a : ancestors_)
                if (a->query == n.query && cursorOpen(*a))
                    fault(where + ": query " + n.query + " is opened again under its own open cursor (" + a->id + ")");
            for (const Node* p : preExecuted_)
                if (p->query == n.query)
                    fault(where + ": query " + n.query + " is opened while " + p->id +
                          " holds it opened first");
        } else if (!n.binds.empty() || !n.emptyFallback.empty()) {
            fault(where + " has binds but no query");
        }
        // block() has checked these binds already, without ancestors. A second check here could
        // accept an ancestor's row that does not exist when the query is opened first.
        if (!preExecuted)
            for (const Bind& b : n.binds)
                checkSrc(b.from, nullptr, where + " bind " + b.param);
        for (const Bind& b : n.emptyFallback)
            checkSrc(b.from, nullptr, where + " fallback bind " + b.param);
        // Added after the node's condition and binds are checked, so these cannot test the node's
        // own query unless an earlier node runs it. Its key effects and children can.
        if (n.isQuery())
            executed_.insert(n.query);

        // A kept node runs once: under a parent that repeats it would give every parent row the
        // row it found for the first one.
        if (n.cursor == Cursor::Kept)
            for (const Node* a : ancestors_)
                if (a->isQuery() && a->rows == Rows::All && a->cursor != Cursor::Kept) {
                    fault(where + " is kept (run once, its first row copied) under " + a->id +
                          ", whose rows repeat: every row of " + a->id + " would read the row found for the first; "
                          "let it reopen per row, or give " + a->id + " its first row only");
                    // One fault is enough; the stack starts at the outermost node, so that is the
                    // ancestor named.
                    break;
                }

        std::vector<int> keys;
        for (const KeyEffect& k : n.keys) {
            // Key effects work on the node's current row, so the node itself is passed as a
            // permitted source.
            checkSrc(k.value, &n, where + " key " + std::to_string(k.key));
            if (k.number)
                checkSrc(*k.number, &n, where + " key " + std::to_string(k.key) + " number");
            checkCond(k.when, &n, where + " key " + std::to_string(k.key) + " condition");
            keys.push_back(k.key);
        }
        // The node's own cursor counts as open here: a query must not read a key that its own rows
        // are filling, unless its rows are buffered or kept.
        if (!keys.empty())
            checkWrites(n, keys, {}, true, "key effect");

        // Kept nodes are not removed again, so their rows can be read by this node's children and
        // by all that follows in the walk, in later blocks too.
        if (n.cursor == Cursor::Kept)
            kept_.insert(n.id);
        // Pushed after the node's own checks, so its binds and condition cannot name its own row,
        // while its children can.
        ancestors_.push_back(&n);
        for (const Node& c : n.children)
            visit(c);
        ancestors_.pop_back();
    }

    // Compares the binds with the parameters of all variants of the query. Each variant must have
    // its parameters bound, but a bind needs to appear in just one of them: with variants using
    // A,B and A,C, the binds A,B,C pass, A,B lacks C, and an added D names no parameter.
    void checkParams(const Node& n, const ResolvedQuery& q)
    {
        std::vector<std::string> bound;
        // Bind names are upper-cased before the comparison, so their case in the layout does not
        // matter; the parameter names of the texts are compared as they stand.
        for (const Bind& b : n.binds)
            bound.push_back(db::upper(b.param));
        std::set<std::string> everyParam;
        for (const QueryText& t : q.texts)
            for (const std::string& p : t.params) {
                everyParam.insert(p);
                if (!contains(bound, p))
                    fault("node " + n.id + ": parameter :" + p + " of " + q.id +
                          (t.variant.empty() ? std::string() : " (" + t.variant + ")") + " is not bound");
            }
        for (const std::string& b : bound)
            if (!everyParam.count(b))
                fault("node " + n.id + ": bind " + b + " names no parameter of " + q.id);
        // Fallback binds may cover a part of the parameters, so they are checked in this direction
        // only.
        for (const Bind& b : n.emptyFallback)
            if (!everyParam.count(db::upper(b.param)))
                fault("node " + n.id + ": fallback bind " + b.param + " names no parameter of " + q.id);
    }

    // Held by reference, and the node lists below point into this layout, so it must outlive the
    // validator and stay unchanged during the walk.
    const Layout& l_;
    const Hooks& hooks_;
    std::vector<std::string> faults_;
    std::set<std::string> ids_;
    std::set<std::string, std::less<>> kept_;
    // From the outermost node to the parent of the node being visited.
    std::vector<const Node*> ancestors_;
    std::vector<const Node*> preExecuted_;
    std::set<std::string, std::less<>> executed_; // queries some node runs before this point of the walk
};

} // namespace

// Lists the query ids a layout needs, each once and in order of first mention: those declared by
// hook and report steps, those of the nodes, and those a block's data rule tests. The closing node
// counts only when the block closes through a query, as in the validator's walk.
std::vector<std::string> queryIdsOf(const Layout& layout, const Hooks& hooks)
{
    std::vector<std::string> out;
    for (const Step& s : layout.steps) {
        if (const Step::Hook* h = s.as<Step::Hook>())
            addHookQueries(hooks, h->hook, out);
        if (const Step::Report* r = s.as<Step::Report>())
            addHookQueries(hooks, r->hook, out);
        for (const Node* n : s.nodes())
            addQueries(*n, out, hooks);
        const Block* b = s.block();
        if (!b)
            continue;
        std::vector<std::string> tested;
        collectHasRows(b->hasData, tested);
        for (const std::string& q : tested)
            if (!contains(out, q))
                out.push_back(q);
        addQueries(b->opening, out, hooks);
        for (const Node& n : b->body)
            addQueries(n, out, hooks);
        if (b->close == Block::Close::ViaQuery)
            addQueries(b->closing, out, hooks);
    }
    return out;
}

// An empty result means that no check found a fault. Each call starts with a fresh Validator, so
// no state passes from one layout to the next.
std::vector<std::string> validateLayout(const Layout& layout, const Hooks& hooks)
{
    return Validator(layout, hooks).run();
}

} // namespace efd
