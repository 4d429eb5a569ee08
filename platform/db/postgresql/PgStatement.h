#pragma once
// One statement of PostgreSQL SQL (the adapter's output, parameters $1..$n) on a driver session.
//
// Parameters are typed by the values bound: the statement is prepared on the server at its first
// run with those types, and again when a later run binds other kinds, so that the server never
// guesses a number's type from its context. A query is read through a server-side cursor
// (PgCursor) in batches; other statements run as prepared statements and report the rows they
// changed. Inside a transaction each run, and the server's reading of the text, is atomic as in
// Oracle (see PgServerSession).

#include "db/postgresql/PgCursor.h"
#include "db/postgresql/PgServerSession.h"
#include "db/postgresql/PgValues.h"
#include "db/Statement.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace db::postgresql {

class PgStatement {
public:
    // `sql` with placeholders $1..$`paramCount`; `statement` is the module's own text, for errors.
    PgStatement(PgServerSession& driver, std::string sql, int paramCount, std::string statement);
    ~PgStatement();
    PgStatement(const PgStatement&) = delete;
    PgStatement& operator=(const PgStatement&) = delete;

    bool isQuery() const { return query_; }
    const std::string& sql() const { return sql_; }
    // Runs another text with the same parameters, still bound: what the server prepared or
    // described for the former one is dropped.
    void replaceText(std::string sql);
    void bind(int index, const Value& value); // 0-based
    void clearBindings();

    // Runs to the first row (true) or to the end (false).
    bool execute();
    bool next();
    void reset();
    int changes() const { return changes_; }

    // Has the server read the text now, without values and running nothing: raises db::SqlError
    // for what it refuses (an unknown table or column), as the first run would.
    void check();

    // The columns: known after a run, or described by the server on first ask before one.
    int columnCount();
    const std::string& columnName(int i);
    ColumnType columnType(int i);
    // The column's type as the schema declares it in Oracle's words (VARCHAR2(40), NUMBER(15,2),
    // DATE), for a column of a table or view; empty for an expression.
    std::string columnDeclType(int i);
    // The server's type of the column (oid::...).
    unsigned columnOid(int i) const { return columns_[static_cast<std::size_t>(i)].type; }
    bool isNull(int i) const;
    Value value(int i) const;
    Value value(int i, ColumnType as) const;
    // The current cell's text as the server sent it (no copy).
    std::string_view text(int i) const;
    // The batch of rows that holds the current row, and the row's place in it, for a reader that
    // takes a whole row at once.
    const PgResult& batch() const { return cursor_->batch(); }
    int rowInBatch() const { return row_; }

private:
    struct Column {
        std::string name;
        unsigned type = 0;
        int typmod = -1;
        bool tableColumn = false;
        ColumnType kind = ColumnType::Unknown;
    };
    std::vector<unsigned> paramTypes() const;
    // `types`: the parameters' types the description was made with.
    void describe(const PGresult* result, std::vector<unsigned> types);
    void ensurePrepared(const std::vector<unsigned>& types);
    // Prepares with the types bound so far, guessing those of parameters not bound yet; the types
    // it prepared with.
    std::vector<unsigned> prepareWithoutRunning();

    PgServerSession& driver_;
    std::string sql_;
    std::string statement_;
    bool query_ = false;
    std::vector<PgParam> params_;
    std::vector<bool> bound_;
    std::vector<Column> columns_;
    bool described_ = false;
    std::vector<unsigned> describedTypes_; // the parameters' types of the description

    std::string prepared_;              // the server's name of the prepared statement, when prepared
    std::vector<unsigned> preparedTypes_;

    std::unique_ptr<PgCursor> cursor_;
    int row_ = -1; // in the cursor's current batch
    bool started_ = false;
    bool done_ = false;
    int changes_ = 0;
};

} // namespace db::postgresql
