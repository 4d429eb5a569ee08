/*
 * Answers what a layout asks during a run: the value of a source, the truth of a condition, the
 * cursor for a query. Sources and conditions call each other, since a flag source tests a
 * condition and most conditions read sources. Rows come from the stack of open frames first and
 * then from the kept copies. Cursors and statements are created on first use and reused for the
 * rest of the run.
 */
#include "efd/engine/RunContext.h"

#include "efd/engine/Hooks.h"
#include "efd/engine/LayoutError.h"
#include "efd/engine/QueryCatalog.h"

#include "base/Decimal.h"
#include "base/Text.h"
#include "db/Connection.h"
#include "db/SqlError.h"

#include <cmath>

namespace efd {

namespace {


bool sameValue(const db::Value& a, const db::Value& b)
{
    // Null equals only null. Two numbers are compared after normalizing, and any other pair as
    // trimmed text, so a number can match a string that reads the same.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.isNumber() && b.isNumber())
        return base::decimal::normalize(a.toDouble()) == base::decimal::normalize(b.toDouble());
    return base::text::trimControls(a.toString()) == base::text::trimControls(b.toString());
}

} // namespace

RunContext::RunContext(db::Connection& connection, const Layout& layout, const Inputs& inputs,
                       const OptionValues& options, ui::Dialogs& dialogs, Trace* trace)
    : conn_(connection), layout_(layout), inputs_(inputs), options_(options), dialogs_(dialogs), trace_(trace),
      keys_(connection, trace)
{
}

RunContext::~RunContext() = default;

void RunContext::attachFile(textfile::TextFile* file)
{
    // File and writer change together: passing null drops both, after which writer() and file()
    // raise.
    file_ = file;
    writer_ = file ? std::make_unique<LineWriter>(*file, layout_.opt.trim, trace_) : nullptr;
}

const Hooks& RunContext::hooks() const
{
    // Stands in for a layout without hooks; being static, it can be returned by reference.
    static const Hooks none;
    return layout_.hooks ? *layout_.hooks : none;
}

LineWriter& RunContext::writer()
{
    if (!writer_)
        throw LayoutError("no file is open for writing");
    return *writer_;
}

textfile::TextFile& RunContext::file()
{
    if (!file_)
        throw LayoutError("no file is open for writing");
    return *file_;
}

std::string RunContext::codVer() const
{
    // The layout may derive the version from the period's start; otherwise its own code serves.
    return layout_.opt.codVer ? layout_.opt.codVer(inputs_.start) : layout_.code;
}

const Row* RunContext::rowOf(std::string_view node) const
{
    // Searched from the innermost frame outwards, so with nested frames of the same node the
    // nearest one wins. A kept copy is used only when no open frame matches.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        if (it->node->id == node)
            return it->row;
    auto k = kept.find(node);
    return k == kept.end() ? nullptr : &k->second;
}

db::Value RunContext::value(const Src& src)
{
    switch (src.kind) {
    case Src::Kind::Literal:
        return src.value;
    case Src::Kind::Flag:
        return db::Value(test(*src.cond) ? src.yes : src.no);
    case Src::Kind::Row:
    case Src::Kind::Header: {
        const Row* r = rowOf(src.kind == Src::Kind::Row ? std::string_view(src.node) : layout_.opt.header);
        // With no such row open or kept, the source's own value serves as the default.
        if (!r)
            return src.value;
        // The column found is remembered per source, keyed by its address, so the search by name
        // is repeated only when the row object changes. Sources must therefore stay where they are
        // in memory during the run.
        Resolved& res = columns_[&src];
        if (res.row != r) {
            res.column = r->columnIndex(src.column);
            if (res.column < 0)
                throw db::SqlError("The row of " + (src.kind == Src::Kind::Row ? src.node : layout_.opt.header) +
                                   " has no column " + src.column);
            // Set only after the column was found, so a failed search is not remembered as done.
            res.row = r;
        }
        return r->value(res.column);
    }
    case Src::Kind::Run:
        switch (src.run) {
        case RunValue::Company: return db::Value(inputs_.company);
        case RunValue::Assessment: return db::Value(inputs_.assessment);
        case RunValue::PeriodStart: return db::Value(inputs_.start);
        case RunValue::PeriodEnd: return db::Value(inputs_.end);
        case RunValue::CodVer: return db::Value(codVer());
        case RunValue::CodFin: return db::Value(options_.codFin);
        case RunValue::BaseDate: return db::Value(options_.baseDate);
        case RunValue::Inclusion: return db::Value(options_.inclusion);
        case RunValue::UnitBasis: return db::Value(options_.unitBasis);
        case RunValue::PriceTable: return db::Value(options_.priceTable);
        case RunValue::SkipInactive: return db::Value(options_.skipInactive ? 1 : 0);
        case RunValue::AccountNumber: return inputs_.account;
        // With 4 lines counted in the block this gives 5, which lets a line include itself before
        // it is counted.
        case RunValue::LinesInBlockPlus1: return db::Value(static_cast<std::int64_t>(counts_.linesInBlock() + 1));
        case RunValue::BlockHasData: return db::Value(blockHasData ? 1 : 0);
        case RunValue::BlockH: return db::Value(options_.blockH ? 1 : 0);
        case RunValue::EditH010: return db::Value(options_.editH010 ? 1 : 0);
        case RunValue::InventoryTotal: return db::Value(inventoryTotal.toDouble());
        }
        break;
    }
    return {};
}

bool RunContext::test(const Cond& c)
{
    switch (c.op) {
    case Cond::Op::Always: return true;
    case Cond::Op::Never: return false;
    case Cond::Op::In: {
        const db::Value v = value(c.a);
        // Kept in a named variable because the trimmed view may point into it. The options are
        // compared exactly as written.
        const std::string text = v.toString();
        const std::string_view t = base::text::trimControls(text);
        for (const std::string& option : c.values)
            if (t == option)
                return true;
        return false;
    }
    case Cond::Op::Eq: return sameValue(value(c.a), value(c.b));
    case Cond::Op::Differs: return !sameValue(value(c.a), value(c.b));
    case Cond::Op::Gt:
    case Cond::Op::Ge:
    case Cond::Op::Lt: {
        const db::Value a = value(c.a);
        const db::Value b = value(c.b);
        // A null on either side makes all three comparisons false, so negating one is not the same
        // as using its opposite: with a null and b 5, Lt is false, Not of Lt is true, and Ge is
        // false.
        if (a.isNull() || b.isNull())
            return false;
        const double x = base::decimal::normalize(a.toDouble());
        const double y = base::decimal::normalize(b.toDouble());
        return c.op == Cond::Op::Gt ? x > y : c.op == Cond::Op::Ge ? x >= y : x < y;
    }
    case Cond::Op::NotEmpty: {
        const db::Value v = value(c.a);
        return !v.isNull() && !base::text::trimControls(v.toString()).empty();
    }
    case Cond::Op::HasRows: return hasRows(c.query);
    case Cond::Op::FirstRow:
        // Looks at the innermost open frame of that node, whose index is 0 on the first row. A
        // node that is not open answers false.
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            if (it->node->id == c.node)
                return it->index == 0;
        return false;
    // Only the first term is looked at, and a Not without terms is true.
    case Cond::Op::Not: return c.terms.empty() || !test(c.terms.front());
    // Stops at the first false term, so later terms are not evaluated; without terms the answer is
    // true. Or mirrors this, stopping at the first true term and answering false when it has none.
    case Cond::Op::And:
        for (const Cond& t : c.terms)
            if (!test(t))
                return false;
        return true;
    case Cond::Op::Or:
        for (const Cond& t : c.terms)
            if (test(t))
                return true;
        return false;
    }
    return false;
}

bool RunContext::hasRows(std::string_view query) const
{
    auto it = hasRows_.find(query);
    // A query with no recorded result counts as having no rows.
    return it != hasRows_.end() && it->second;
}

QueryCursor& RunContext::cursor(const std::string& queryId, std::string_view variant)
{
    // Id and variant form one key. The separator keeps pairs apart that would otherwise join
    // alike, such as "QA" with "B" and "Q" with "AB". Callers asking for the same pair share one
    // cursor, including its position and bindings.
    std::string key = queryId;
    if (!variant.empty())
        key.append("\x1f").append(variant);
    auto it = cursors_.find(key);
    if (it != cursors_.end())
        return *it->second;
    if (!layout_.sql)
        throw LayoutError("layout " + layout_.code + " has no SQL catalogue");
    const QueryText& text = layout_.sql->get(queryId).text(variant);
    auto cursor = std::make_unique<QueryCursor>(conn_, queryId, text.sql, trace_);
    // Counted once the cursor exists, so a failed construction adds nothing and a reused cursor is
    // not counted again.
    ++prepares_;
    return *cursors_.emplace(std::move(key), std::move(cursor)).first->second;
}

RunStatement& RunContext::statement(const std::string& queryId)
{
    auto it = statements_.find(queryId);
    if (it != statements_.end())
        return *it->second;
    if (!layout_.sql)
        throw LayoutError("layout " + layout_.code + " has no SQL catalogue");
    // Takes the default text, which for a file with variants is the first one.
    const QueryText& text = layout_.sql->get(queryId).text();
    auto st = std::make_unique<RunStatement>(conn_, queryId, text.sql.c_str(), trace_);
    ++prepares_;
    return *statements_.emplace(queryId, std::move(st)).first->second;
}

std::string_view RunContext::variantOf(const Node& node) const
{
    // An empty answer makes cursor() use the query's default text. Choices are keyed by the node's
    // address, so a copy of a node would not find its variant.
    if (variants_.empty())
        return {};
    auto it = variants_.find(&node);
    return it == variants_.end() ? std::string_view() : std::string_view(it->second);
}

} // namespace efd

