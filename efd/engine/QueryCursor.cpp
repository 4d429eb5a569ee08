/*
 * Runs prepared statements with named parameters and reports each stage to an optional trace. A
 * cursor is bound, executed, stepped until it answers false, and reset before its next use; the
 * statement class only binds and runs. The cursor caches its column names and field pointers on
 * execution, and reads through the Row interface go to those.
 */
#include "efd/engine/QueryCursor.h"

#include "db/Connection.h"
#include "db/SqlError.h"

namespace efd {

namespace {

void remember(Trace::Binds& binds, std::string_view name, const db::Value& value)
{
    // Binding a name again replaces its value in place, so the trace shows one entry per name with
    // the latest value, in the order of first binding.
    for (auto& [n, v] : binds)
        if (n == name) {
            v = value;
            return;
        }
    binds.emplace_back(std::string(name), value);
}

} // namespace

// The names start as an empty list rather than a null pointer, so columnCount() answers 0 before
// the first execution.
QueryCursor::QueryCursor(db::Connection& connection, std::string id, const std::string& sql, Trace* trace)
    : id_(std::move(id)), query_(connection, sql), names_(std::make_shared<std::vector<std::string>>()), trace_(trace)
{
    query_.setName(id_);
    if (trace_)
        trace_->prepared(id_, sql, connection.adapt(sql).sql);
}

void QueryCursor::bind(std::string_view name, const db::Value& value)
{
    query_.paramByName(name).setValue(value);
    if (trace_)
        remember(binds_, name, value);
}

bool QueryCursor::execute()
{
    // Traced before the open, so a statement that fails still shows the values it ran with.
    if (trace_)
        trace_->executed(id_, binds_);
    query_.open();
    if (names_->empty() && query_.fieldCount() > 0) {
        // Filled apart and then swapped in, because the shared list is const; row copies made
        // later hold this same list.
        auto names = std::make_shared<std::vector<std::string>>();
        for (int i = 0; i < query_.fieldCount(); ++i)
            names->push_back(query_.field(i).name());
        names_ = std::move(names);
    }
    // Made again when the statement was prepared again (after a failed open).
    if (query_.fieldCount() > 0 && (fields_.empty() || fields_.front() != &query_.field(0))) {
        // field() dereferences these pointers unchecked, so the whole list is replaced once the
        // first address no longer matches.
        fields_.clear();
        for (int i = 0; i < query_.fieldCount(); ++i)
            fields_.push_back(&query_.field(i));
    }
    onRow_ = !query_.eof();
    return onRow_;
}

bool QueryCursor::next()
{
    // Stepping after the end, or after reset(), answers false without touching the query or the
    // trace.
    if (!onRow_)
        return false;
    if (trace_)
        trace_->stepped(id_);
    query_.next();
    onRow_ = !query_.eof();
    return onRow_;
}

void QueryCursor::reset()
{
    query_.close();
    onRow_ = false;
}

// The scratch string goes unused here, since the field supplies its text directly.
std::string_view QueryCursor::texto(int column, std::string&) const
{
    return field(column).text();
}

void QueryCursor::semColuna(int column) const
{
    throw db::SqlError(id_ + ": no field number " + std::to_string(column), query_.sql());
}

RunStatement::RunStatement(db::Connection& connection, std::string id, const char* sql, Trace* trace)
    : id_(std::move(id)), st_(connection, sql), trace_(trace)
{
    if (trace_)
        trace_->prepared(id_, sql, connection.adapt(sql).sql);
}

void RunStatement::bind(std::string_view name, const db::Value& value)
{
    st_.bind(name, value);
    if (trace_)
        remember(binds_, name, value);
}

void RunStatement::run()
{
    if (trace_)
        trace_->executed(id_, binds_);
    st_.execute();
}

} // namespace efd
