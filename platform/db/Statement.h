#pragma once
// One prepared statement of the module's Oracle SQL on a connection: parameters by name, a
// forward cursor over the result, column values as db::Value. The lower layer under db::Query.

#include "db/Driver.h"
#include "db/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class Connection;

// The kind a result column's values are read as, from the column's declared type (DATE,
// NUMBER(p,s), VARCHAR2, BLOB...) or, for an expression, from the values themselves.
enum class ColumnType { Unknown, Integer, Float, DateTime, String, Blob };

class Statement {
public:
    Statement(Connection& connection, std::string_view oracleSql);
    ~Statement();
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;

    const std::string& sql() const { return sql_; } // the module's own text
    const std::vector<std::string>& paramNames() const; // upper case, distinct, in order of appearance

    // Binds every occurrence of the name (case-insensitive, with or without the colon). A name the
    // text lacks raises an error naming it. An empty string binds NULL.
    void bind(std::string_view name, const Value& value);
    // The same through the name's place in paramNames(), for a caller that binds one statement many
    // times: paramIndex raises as bind does for a name the text lacks.
    int paramIndex(std::string_view name) const;
    void bindAt(int index, const Value& value);
    bool hasParam(std::string_view name) const;
    void clearBindings();

    // Runs to the first row (true) or to the end (false). Raises when a parameter was never bound.
    // A query that draws sequence values (NEXTVAL) outside a transaction takes the write lock
    // before it reads, so that it waits for another writer instead of failing; its values are
    // committed when it reaches its end or is reset.
    bool execute();
    bool next(); // the following row; false at the end
    // Back before the first row, bindings kept. Raises when the sequence values the run drew
    // cannot be committed.
    void reset();
    int changes() const; // rows this statement's last run inserted, updated or deleted; 0 for others
    // Has the backend read the text now, running nothing: raises db::SqlError for what it refuses
    // (an unknown table or column), as the first run would.
    void check();

    // The result's columns are read from the backend when first asked, and again after the first
    // run when they were asked before every value was bound: a server types a parameter by the
    // value bound to it (`TRUNC(:D - 1, 'MM')` is a date's with a date bound), so a caller that
    // binds before it asks gets the columns of the text as it runs.
    int columnCount() const;
    const std::string& columnName(int i) const;
    std::string columnDeclType(int i) const; // as written in the schema, upper case; empty for expressions
    ColumnType columnType(int i) const;       // from the declared type; Unknown for expressions
    Value value(int i) const;                 // the current row's value, read as columnType()
    Value value(int i, ColumnType as) const;
    bool isNull(int i) const;

    // The current row's value as the backend holds it, without a db::Value in between: texts and
    // blobs are views into the row, valid until the next step, reset or bind.
    Storage storage(int i) const { return native_->storage(i); }
    std::int64_t integerAt(int i) const { return native_->integerAt(i); }
    double realAt(int i) const { return native_->realAt(i); }
    std::string_view textAt(int i) const { return native_->textAt(i); }
    Storage cell(int i, std::string_view& bytes) const { return native_->cell(i, bytes); }
    std::string_view blobAt(int i) const { return native_->blobAt(i); }

    // The backend's statement, for the engine's own readers (RowStore).
    const NativeStatement& native() const { return *native_; }

private:
    void bindIndex(int index, const Value& value);
    void rewind();
    void describe() const;
    // Commits the write transaction the statement took for its sequence values; raises when the
    // commit fails (the values drawn are then undone, and the caller must know).
    void finishOwnTransaction();

    // Keeps the connection, its routines and its clock alive while the statement lives.
    std::shared_ptr<Connection> keepAlive_;
    Connection* conn_;
    std::string sql_;
    std::unique_ptr<NativeStatement> native_;
    std::vector<std::string> paramNames_;
    std::vector<bool> bound_;
    mutable std::vector<std::string> columnNames_;
    mutable std::vector<ColumnType> columnTypes_;
    mutable bool described_ = false;
    mutable bool describedUnbound_ = false; // described while a parameter had no value yet
    bool started_ = false;
    bool done_ = false;
    bool usesNextval_ = false;
    bool ownsTransaction_ = false;
};

} // namespace db
