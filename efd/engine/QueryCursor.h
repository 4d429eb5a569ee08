#pragma once
// One prepared query of a run, read forward only: bound by name, executed, stepped; only the
// current row is held, so a million-line register costs no more memory than one line. The
// cursor's own rules (from the engine's forward-only reader): while it is open, the run writes
// only to what it does not read (the validator sees to it).

#include "efd/engine/Row.h"
#include "efd/engine/Trace.h"

#include "db/Statement.h"

#include <string>
#include <string_view>

namespace db {
class Connection;
}

namespace efd {

class QueryCursor final : public Row {
public:
    QueryCursor(db::Connection& connection, std::string id, const std::string& sql, Trace* trace);

    const std::string& id() const { return id_; }
    bool hasParam(std::string_view name) const { return st_.hasParam(name); }
    void bind(std::string_view name, const db::Value& value);

    // Runs to the first row; false when the result is empty.
    bool execute();
    bool next();
    // Back before the first row (bindings kept); releases what the cursor held of the result.
    void reset();
    // For statements that return no rows (the key lists).
    void run() { execute(); }

    bool onRow() const { return onRow_; }
    bool lastHadRows() const { return lastHadRows_; }
    const ColumnNames& names() const { return names_; }
    CopiedRow copy() const { return CopiedRow::of(*this, names_, id_); }

    bool isNull(int column) const override { return st_.isNull(column); }
    db::Value value(int column) const override { return st_.value(column); }
    int columnCount() const override { return static_cast<int>(names_->size()); }
    const std::string& columnName(int column) const override { return names_->at(static_cast<std::size_t>(column)); }
    std::string_view texto(int column, std::string& espaco) const override;
    [[noreturn]] void semColuna(int column) const override;

private:
    std::string id_;
    db::Statement st_;
    ColumnNames names_;
    Trace* trace_;
    Trace::Binds binds_;
    bool onRow_ = false;
    bool lastHadRows_ = false;
};

} // namespace efd
