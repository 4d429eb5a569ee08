#include "efd/engine/QueryCursor.h"

#include "db/Connection.h"
#include "db/SqlError.h"

namespace efd {

namespace {

ColumnNames namesOf(const db::Statement& st)
{
    auto names = std::make_shared<std::vector<std::string>>();
    for (int i = 0; i < st.columnCount(); ++i)
        names->push_back(st.columnName(i));
    return names;
}

} // namespace

QueryCursor::QueryCursor(db::Connection& connection, std::string id, const std::string& sql, Trace* trace)
    : id_(std::move(id)), st_(connection, sql), names_(namesOf(st_)), trace_(trace)
{
    if (trace_)
        trace_->prepared(id_, sql, connection.adapt(sql).sql);
}

void QueryCursor::bind(std::string_view name, const db::Value& value)
{
    st_.bind(name, value);
    if (!trace_)
        return;
    for (auto& [n, v] : binds_)
        if (n == name) {
            v = value;
            return;
        }
    binds_.emplace_back(std::string(name), value);
}

bool QueryCursor::execute()
{
    if (trace_)
        trace_->executed(id_, binds_);
    onRow_ = st_.execute();
    lastHadRows_ = onRow_;
    return onRow_;
}

bool QueryCursor::next()
{
    if (!onRow_)
        return false;
    if (trace_)
        trace_->stepped(id_);
    onRow_ = st_.next();
    return onRow_;
}

void QueryCursor::reset()
{
    st_.reset();
    onRow_ = false;
}

std::string_view QueryCursor::texto(int column, std::string& espaco) const
{
    return st_.text(column, espaco);
}

void QueryCursor::semColuna(int column) const
{
    throw db::SqlError(id_ + ": no field number " + std::to_string(column), st_.sql());
}

} // namespace efd
