#pragma once
// One query of a run, read through the engine's forward-only path (db::ForwardQuery): bound by
// name, executed, stepped; only the current row is held, so a million-line register costs no more
// memory than one line, and its texts reach the line writer without a copy. Prepared once, on its
// first execution, and rebound for every parent row. While it is open the run writes only to
// what it does not read (the validator sees to it).

#include "efd/engine/Row.h"
#include "efd/engine/Trace.h"

#include "db/ForwardQuery.h"

#include <string>
#include <string_view>
#include <vector>

namespace db {
class Connection;
}

namespace efd {

class QueryCursor final : public Row {
public:
    QueryCursor(db::Connection& connection, std::string id, const std::string& sql, Trace* trace);

    const std::string& id() const { return id_; }
    void bind(std::string_view name, const db::Value& value);

    // Runs to the first row; false when the result is empty.
    bool execute();
    bool next();
    // Closes the walk (bindings kept); releases what the cursor held of the result.
    void reset();

    bool onRow() const { return onRow_; }
    const ColumnNames& names() const { return names_; }
    CopiedRow copy() const { return CopiedRow::of(*this, names_, id_); }

    bool isNull(int column) const override { return field(column).isNull(); }
    db::Value value(int column) const override { return field(column).value(); }
    int columnCount() const override { return static_cast<int>(names_->size()); }
    const std::string& columnName(int column) const override { return names_->at(static_cast<std::size_t>(column)); }
    std::string_view texto(int column, std::string& espaco) const override;
    [[noreturn]] void semColuna(int column) const override;

private:
    // The result's fields, looked up once when it first names them.
    db::ForwardField& field(int column) const
    {
        if (column >= 0 && static_cast<std::size_t>(column) < fields_.size())
            return *fields_[static_cast<std::size_t>(column)];
        return query_.field(column);
    }

    std::string id_;
    mutable db::ForwardQuery query_;
    ColumnNames names_;
    std::vector<db::ForwardField*> fields_;
    Trace* trace_;
    Trace::Binds binds_;
    bool onRow_ = false;
};

// A statement of the run that returns no rows (the key lists), traced like the cursors.
class RunStatement {
public:
    RunStatement(db::Connection& connection, std::string id, const char* sql, Trace* trace);
    void bind(std::string_view name, const db::Value& value);
    void run();

private:
    std::string id_;
    db::Statement st_;
    Trace* trace_;
    Trace::Binds binds_;
};

} // namespace efd
