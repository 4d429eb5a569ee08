/*
 * Turns a layout's nodes into lines of the output file, counting the lines per register code on
 * the way. Control runs from block() to walk(), which recurses into the child nodes once per row;
 * walk() takes its rows from open(), which runs the query through execute() unless a kept or
 * buffered copy will do. Conditions, binds, hooks and key effects all go through one shared
 * RunContext, where the row being walked stands as a frame, so a parent's frame has to be in place
 * before its children run. The constructor settles after which group each code is registered, and
 * block() carries that plan out.
 */
#include "efd/engine/Walker.h"

#include "efd/engine/ColumnNeeds.h"
#include "efd/engine/Hooks.h"
#include "efd/engine/LayoutError.h"

#include "framework/RotinasArquivo.h"
#include "ui/Abort.h"
#include "ui/Dialogs.h"

#include <QString>

#include <algorithm>

namespace efd {

namespace {

// Gives a bound value the type its parameter asks for. A null, or a bind without a kind, passes
// through unchanged, so none of the conversions ever sees a null; kinds not listed pass unchanged
// too.
db::Value convert(const db::Value& v, const std::optional<db::Kind>& kind)
{
    if (!kind || v.isNull())
        return v;
    switch (*kind) {
    case db::Kind::Int32: return db::Value(v.toInt());
    case db::Kind::Int64: return db::Value(v.toInt64());
    case db::Kind::Float: return db::Value(v.toDouble());
    case db::Kind::Currency: return db::Value(v.toCurrency());
    case db::Kind::DateTime: return db::Value(v.toDateTime());
    case db::Kind::String: return db::Value(v.toString());
    case db::Kind::Bool: return db::Value(v.toBool());
    default: return v;
    }
}

// Collects the codes a subtree can write, parent before children. A node that does not write is
// left out itself, but its children are still searched.
void collectCodes(const Node& n, RegisterCounts& counts, std::vector<int>& out)
{
    if (n.write && n.registered && !n.reg.empty()) {
        const int c = counts.code(n.reg);
        // The linear search keeps the codes in the order first met, which is the order
        // registerGroup() later registers them in.
        if (std::find(out.begin(), out.end(), c) == out.end())
            out.push_back(c);
    }
    for (const Node& child : n.children)
        collectCodes(child, counts, out);
}

// "{COLUMN}" replaced by that column of the row.
std::string fill(const std::string& message, const Row* row)
{
    std::string out;
    for (std::size_t i = 0; i < message.size();) {
        const std::size_t open = message.find('{', i);
        // Without a '{' the npos is handed on to close, so the one test below covers both a text
        // with no more placeholders and a '{' that is never closed; the rest is then copied as it
        // stands.
        const std::size_t close = open == std::string::npos ? open : message.find('}', open);
        if (close == std::string::npos) {
            out.append(message, i, std::string::npos);
            break;
        }
        out.append(message, i, open - i);
        const std::string column = message.substr(open + 1, close - open - 1);
        // With "Nota {NUM}!" open is 5 and close is 9, so the column is "NUM" and the scan goes on
        // at 10. A value of 15 gives "Nota 15!"; without a row, or with a column the row lacks,
        // the placeholder is dropped and leaves "Nota !".
        const int c = row ? row->columnIndex(column) : -1;
        if (c >= 0)
            out += framework::AparaControle(row->value(c).toString());
        i = close + 1;
    }
    return out;
}

} // namespace

// The plan and the walker's other maps are keyed by node address, so the layout's nodes must stay
// where they are for as long as the walker lives.
Walker::Walker(RunContext& context) : ctx_(context)
{
    planRegistrations();
}

// Each code is registered after the last group that holds it, so a code that two groups write
// is registered once, with every line counted.
void Walker::planRegistrations()
{
    std::vector<std::pair<const Node*, std::vector<int>>> groups;
    for (const Step& s : ctx_.layout().steps) {
        if (!s.block())
            continue;
        const Block& b = *s.block();
        std::vector<const Node*> tops;
        if (!b.opening.id.empty())
            tops.push_back(&b.opening);
        for (const Node& n : b.body)
            tops.push_back(&n);
        // Only a closing read by a query is a group of its own; a hand-line closing is registered
        // directly in block().
        if (b.close == Block::Close::ViaQuery)
            tops.push_back(&b.closing);
        for (const Node* n : tops) {
            std::vector<int> codes;
            collectCodes(*n, ctx_.counts(), codes);
            groups.emplace_back(n, std::move(codes));
        }
    }
    // Groups are visited in layout order, so a later one overwrites an earlier one. If the first
    // group holds codes 1 and 2 and the second 2 and 3, the first registers only 1 and the second
    // registers 2 and 3.
    std::unordered_map<int, const Node*> last;
    for (const auto& [group, codes] : groups)
        for (int c : codes)
            last[c] = group;
    for (const auto& [group, codes] : groups)
        for (int c : codes)
            if (last[c] == group)
                registerAfter_[group].push_back(c);
}

int Walker::codeOf(const Node& node)
{
    auto it = codes_.find(&node);
    if (it != codes_.end())
        return it->second;
    const int c = ctx_.counts().code(node.reg);
    codes_.emplace(&node, c);
    return c;
}

// For copied rows with count 2, at goes from 0 to 1 (true) and then to 2 (false). After a false,
// row() must not be called, since at is then past the end.
bool Walker::Opened::next()
{
    if (live)
        return live->next();
    return ++at < count;
}

std::vector<db::Value> Walker::bindValues(const std::vector<Bind>& binds)
{
    std::vector<db::Value> values;
    bindValuesInto(binds, values);
    return values;
}

void Walker::bindValuesInto(const std::vector<Bind>& binds, std::vector<db::Value>& values)
{
    values.clear();
    for (const Bind& b : binds)
        values.push_back(convert(ctx_.value(b.from), b.as));
}

// The two lists are parallel: values must have been computed from these same binds, or the index
// pairs the wrong entries or runs past the end.
void Walker::bind(QueryCursor& cursor, const std::vector<Bind>& binds, const std::vector<db::Value>& values)
{
    for (std::size_t i = 0; i < binds.size(); ++i)
        cursor.bind(binds[i].param, values[i]);
}

Walker::NodeCursor& Walker::cursorFor(const Node& node)
{
    // One look-up per visit: the node's cursor stays until a hook chooses another variant.
    NodeCursor& nc = cursors_[&node];
    const std::string_view variant = ctx_.variantOf(node);
    if (!nc.cursor || nc.variant != variant) {
        nc.cursor = &ctx_.cursor(node.query, variant);
        nc.variant = std::string(variant);
        // Another variant is another statement and may return other columns, so its result has to
        // be checked again.
        nc.checked = false;
        nc.hasRows = &ctx_.hasRowsSlot(node.query);
    }
    return nc;
}

// The columns the layout reads from the query's rows, checked once the result names them.
void Walker::checkColumns(const Node& node, const QueryCursor& cursor)
{
    // Worked out for the whole layout at the first check and then shared by all nodes, since one
    // query's needs can come from several places.
    if (!needs_)
        needs_ = std::make_unique<std::map<std::string, ColumnNeeds, std::less<>>>(columnNeedsOf(ctx_.layout()));
    const auto it = needs_->find(node.query);
    if (it == needs_->end())
        return;
    const std::vector<std::string> faults = columnFaults(ctx_.layout(), it->second, node.query, *cursor.names());
    if (faults.empty())
        return;
    std::string text = "layout " + ctx_.layout().code + " cannot be used:";
    for (const std::string& f : faults)
        text += "\n  " + f;
    throw LayoutError(text);
}

// Runs the node's query and leaves the cursor on its first row, if there is one; the caller resets
// it. Values are passed in when the caller has already computed them, as the buffered case does to
// compare them; with null they are computed here.
QueryCursor& Walker::execute(const Node& node, const std::vector<db::Value>* values)
{
    NodeCursor& nc = cursorFor(node);
    QueryCursor& c = *nc.cursor;
    // A Rewind node is bound only on its first execution. Later ones run with the same values,
    // whatever the context holds by then.
    const bool rewind = node.cursor == Cursor::Rewind && rewound_.count(&node);
    if (!rewind) {
        if (values) {
            bind(c, node.binds, *values);
        } else {
            // Bound before any nested walk can bind again: one buffer serves every execution.
            bindValuesInto(node.binds, bound_);
            bind(c, node.binds, bound_);
        }
        if (node.cursor == Cursor::Rewind)
            rewound_.insert(&node);
    }
    bool row = c.execute();
    if (!nc.checked && !c.names()->empty()) {
        checkColumns(node, c);
        nc.checked = true;
    }
    // The fallback binds are tried only when the first execution finds nothing, and the has-rows
    // outcome recorded below is then that of the second execution.
    if (!row && !node.emptyFallback.empty()) {
        bind(c, node.emptyFallback, bindValues(node.emptyFallback));
        row = c.execute();
    }
    *nc.hasRows = row;
    return c;
}

Walker::Opened Walker::open(const Node& node)
{
    Opened rows;
    switch (node.cursor) {
    case Cursor::Kept: {
        // Marked as done even when the query finds nothing, so an empty result is not queried
        // again on the next visit.
        if (!keptDone_.count(&node)) {
            keptDone_.insert(&node);
            QueryCursor& c = execute(node, nullptr);
            if (c.onRow())
                ctx_.kept.insert_or_assign(node.id, c.copy());
            c.reset();
        }
        auto k = ctx_.kept.find(node.id);
        if (k != ctx_.kept.end()) {
            rows.copies = &k->second;
            rows.count = 1;
        }
        // Set on every visit, also when nothing was executed, because another node over the same
        // query may have changed the outcome in between.
        ctx_.setHasRows(node.query, rows.count > 0);
        return rows;
    }
    case Cursor::Buffered: {
        std::vector<db::Value> values = bindValues(node.binds);
        // The buffer belongs to query and variant, not to the node. Two visits with equal binds
        // run the query once; a visit with other binds runs it again and replaces the rows, so
        // rows.copies holds only until the next refill.
        Buffer& buf = buffers_[node.query + "\n" + std::string(ctx_.variantOf(node))];
        if (!buf.valid || buf.binds != values) {
            QueryCursor& c = execute(node, &values);
            buf.rows.clear();
            for (bool more = c.onRow(); more; more = c.next())
                buf.rows.push_back(c.copy());
            c.reset();
            buf.binds = std::move(values);
            buf.valid = true;
        }
        ctx_.setHasRows(node.query, !buf.rows.empty());
        rows.copies = buf.rows.data();
        rows.count = buf.rows.size();
        return rows;
    }
    case Cursor::Reopen:
    case Cursor::Rewind:
        rows.live = &execute(node, nullptr);
        rows.id = node.query;
        return rows;
    }
    return rows;
}

// A name without a registered hook stops the run instead of being passed over. walk() uses the
// result only for the before-open hook, where false skips the node.
bool Walker::callNodeHook(const std::string& name, const Node& node)
{
    const NodeHook* hook = ctx_.hooks().nodeHook(name);
    if (!hook)
        throw LayoutError("hook " + name + " is not registered");
    return (*hook)(ctx_, node);
}

void Walker::runHook(const std::string& name)
{
    static const Node none;
    callNodeHook(name, none);
}

// Must run while the row's frame is on the stack, as both the conditions and the values are read
// through the context.
void Walker::applyKeys(const Node& node)
{
    for (const KeyEffect& k : node.keys) {
        if (!ctx_.test(k.when))
            continue;
        const db::Value v = ctx_.value(k.value);
        switch (k.as) {
        case KeyEffect::As::Number:
            ctx_.keys().insert(k.key, v.kind() == db::Kind::String ? db::Value(v.toDouble()) : v);
            break;
        case KeyEffect::As::Text:
            ctx_.keys().insert(k.key, db::Value(v.toString()));
            break;
        case KeyEffect::As::TextAndNumber: {
            // The number as a number, also when the row gives it as a text (the inventory's
            // material code).
            const db::Value n = k.number ? ctx_.value(*k.number) : v;
            ctx_.keys().include(k.key, v.toString(), n.kind() == db::Kind::String ? db::Value(n.toDouble()) : n);
            break;
        }
        }
    }
}

// The condition comes before everything else, so a node that fails it clears no keys and runs no
// hook. True means the node was not skipped, not that it found rows.
bool Walker::walk(const Node& node)
{
    if (!ctx_.test(node.when))
        return false;
    if (node.isKeyClearing()) {
        for (int k : node.clearKeys)
            ctx_.keys().clear(k);
        return true;
    }
    // A pre-opened node has already run its query, so its before-open hook is not called.
    auto pre = preOpened_.empty() ? preOpened_.end() : preOpened_.find(&node);
    const bool preOpened = pre != preOpened_.end();
    if (!preOpened && !node.beforeOpen.empty() && !callNodeHook(node.beforeOpen, node))
        return false;
    if (node.isHandLine()) {
        const HandLineHook* hook = ctx_.hooks().handLine(node.fields.hand);
        if (!hook)
            throw LayoutError("hand-line hook " + node.fields.hand + " is not registered");
        ctx_.writer().writeHand(node, (*hook)(ctx_));
        ctx_.counts().addLine(codeOf(node));
        return true;
    }
    if (!node.isQuery())
        return true;

    Opened rows;
    if (preOpened) {
        rows = pre->second;
        // Removed once taken, so block() does not reset it again and a later walk of the node
        // opens it afresh.
        preOpened_.erase(pre);
    } else {
        rows = open(node);
    }
    const int code = node.write ? codeOf(node) : -1;
    // Restores the frame stack on every way out. If a child throws with three frames up where this
    // node began with two, the stack goes back to two and no frame is left pointing at a row that
    // is gone.
    struct FramePop {
        std::vector<RunContext::Frame>& frames;
        std::size_t size;
        ~FramePop() { frames.resize(size); }
    } guard{ctx_.frames, ctx_.frames.size()};

    std::int64_t index = 0;
    for (bool has = rows.first(); has; has = rows.next()) {
        ctx_.frames.push_back({&node, &rows.row(), index});
        if (node.write) {
            ctx_.writer().writeRow(node, rows.row(), rows.id);
            ctx_.counts().addLine(code);
        }
        applyKeys(node);
        if (!node.afterRow.empty())
            callNodeHook(node.afterRow, node);
        // Children come after the key effects and the after-row hook, so they see what both have
        // changed for this row.
        for (const Node& child : node.children)
            walk(child);
        ctx_.frames.pop_back();
        ++index;
        if (node.rows == Rows::First)
            break;
    }
    if (rows.live)
        rows.live->reset();
    return true;
}

void Walker::registerCode(int code, std::int64_t count)
{
    RegisterCounts& counts = ctx_.counts();
    if (counts.registered(code))
        return;
    ctx_.keys().include(ctx_.layout().opt.countKey, counts.name(code), db::Value(static_cast<double>(count)));
    counts.setRegistered(code);
}

// Before block 9 lists the counts: every code written and not registered yet (its last group in a
// block whose step did not run) is registered now.
void Walker::registerWritten()
{
    RegisterCounts& counts = ctx_.counts();
    for (int code = 0; code < counts.size(); ++code)
        if (!counts.registered(code) && counts.count(code) > 0)
            registerCode(code, counts.count(code));
}

void Walker::registerGroup(const Node& group)
{
    auto it = registerAfter_.find(&group);
    if (it == registerAfter_.end())
        return;
    for (int code : it->second)
        registerCode(code, ctx_.counts().count(code));
}

void Walker::block(const Block& b)
{
    RegisterCounts& counts = ctx_.counts();
    counts.startBlock();
    // Opened before the data condition is tested, so the has-rows outcomes of these queries are
    // already known to it.
    for (const std::string& id : b.openFirst) {
        const Node* n = b.find(id);
        if (!n)
            throw LayoutError(std::string("block ") + b.letter + " opens " + id + " first, which it does not hold");
        preOpened_[n] = open(*n);
    }
    ctx_.blockHasData = ctx_.test(b.hasData);
    if (b.close == Block::Close::FileEnd)
        registerWritten();
    // A group is registered also when it is skipped: a code it shares with an earlier group is
    // registered after its last group, whether that group ran or not.
    if (!b.opening.id.empty()) {
        walk(b.opening);
        registerGroup(b.opening);
    }
    for (const Node& n : b.body) {
        walk(n);
        if (n.write)
            registerGroup(n);
    }
    switch (b.close) {
    case Block::Close::HandLine: {
        // The closing line counts itself: after 10 lines in the block it reports 11. That is why
        // it is added afterwards to the file's count only.
        ctx_.writer().writeFields({b.closingReg(), std::to_string(counts.linesInBlock() + 1)});
        counts.addFileLine();
        registerCode(counts.code(b.closingReg()), 1);
        break;
    }
    case Block::Close::ViaQuery:
        walk(b.closing);
        registerGroup(b.closing);
        break;
    case Block::Close::FileEnd:
        fileEnd();
        break;
    }
    // Rows opened in advance for a node that was then skipped are still here, and their cursors
    // are reset now.
    for (auto& [n, rows] : preOpened_)
        if (rows.live)
            rows.live->reset();
    preOpened_.clear();
    ctx_.blockHasData = false;
}

// The end of block 9: the 9900 lines of 9900 itself, 9990 and 9999 (9900 carries the number of
// 9900 lines, its own three included), then 9990 with the lines of block 9 (9999 included) and
// 9999 with the lines of the file.
void Walker::fileEnd()
{
    RegisterCounts& counts = ctx_.counts();
    LineWriter& w = ctx_.writer();
    const std::int64_t listed = counts.count("9900");
    w.writeFields({"9900", "9900", std::to_string(listed + 3)});
    counts.addBlockLine();
    w.writeFields({"9900", "9990", "1"});
    counts.addBlockLine();
    w.writeFields({"9900", "9999", "1"});
    counts.addBlockLine();
    // With 20 lines of 9900 listed, the first line above says 23. The three lines are in the
    // block's count by now, so the 2 added here stand for 9990 and 9999: 25 lines give 27.
    w.writeFields({"9990", std::to_string(counts.linesInBlock() + 2)});
    counts.addFileLine();
    w.writeFields({"9999", std::to_string(counts.linesInFile() + 1)});
    counts.addFileLine();
}

// Runs a query only to decide whether the run may go on: WhenEmpty refuses when no row comes back,
// the other setting when one does.
void Walker::check(const Step::Check& step)
{
    const Node& node = step.node;
    QueryCursor& c = execute(node, nullptr);
    const bool row = c.onRow();
    const bool refuse = step.refuse == Step::Refuse::WhenEmpty ? !row : row;
    if (!refuse) {
        c.reset();
        return;
    }
    // Filled before the reset, because the placeholders are read from the cursor's current row.
    const std::string message = fill(step.message, row ? &c : nullptr);
    c.reset();
    ctx_.dialogs().error(QString::fromStdString(message));
    throw ui::Abort();
}

} // namespace efd
