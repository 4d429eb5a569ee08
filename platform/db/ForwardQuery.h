#pragma once
// A read-only walk over a large result, front to back, holding only the current row: the path of
// the writers that read a month of documents once (an EFD file, a declaration). Memory stays flat
// in the number of rows; reading a row costs little more than the backend's own step.
//
//     db::ForwardQuery q("Q_RegistroC100");
//     q.setSql(sql);
//     q.paramByName("EMPRESA").setAsInteger(empresa);
//     q.open();
//     db::ForwardField& numero = q.fieldByName("NUM_DOC");
//     for (; !q.eof(); q.next())
//         linha += numero.text();
//
// The fields read as db::Query's fields do (asString, asInteger, asFloat, asDateTime, value...),
// and text() gives each value's text exactly as db::Value::toString writes it ("1234,5",
// "dd/mm/yyyy", ...) without copying a text column: the view stays valid until the next call of
// next() or close(), or of text() on the same field.
//
// Rules of the walk:
// - There is no going back: no prior(), first() or locate(); the dataset has no edit states and
//   no events. Use db::Query for data that a form shows or edits.
// - The engine never reads a forward walk ahead of time. A db::Query's lazy cursor is read to its
//   end before any write on its connection, so that the write cannot show through it; doing that
//   for a walk would read the whole month into memory. So a program that walks a result writes
//   only to other tables while the walk is open (key lists, working tables, log rows), never to
//   the tables it reads.
// - A walk opened inside a transaction showed that transaction's changes: when the transaction
//   is rolled back, the next step raises an error that says so instead of going on over rows that
//   are gone. A rollback of a later transaction (of the key lists written during the walk) leaves
//   a walk opened outside it alone.

#include "db/Params.h"
#include "db/Statement.h"
#include "db/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class Connection;
class ForwardQuery;

class ForwardField {
public:
    const std::string& name() const { return name_; }
    int index() const { return index_; }
    // The kind the column is read as: from its declared type; for an expression, from the
    // current value (a number is a Float, an ISO date-time text a DateTime, other texts a String).
    ColumnType dataType() const;

    bool isNull() const;
    Value value() const;
    // The value's text as db::Value::toString gives it; a view into the current row.
    std::string_view text() const;
    std::string asString() const { return std::string(text()); }
    std::int32_t asInteger() const { return value().toInt(); }
    std::int64_t asLargeInt() const { return value().toInt64(); }
    double asFloat() const;
    Currency asCurrency() const { return value().toCurrency(); }
    base::DateTime asDateTime() const { return value().toDateTime(); }
    bool asBoolean() const { return value().toBool(); }

private:
    friend class ForwardQuery;
    ForwardField(const ForwardQuery& query, std::string name, int index, ColumnType declared)
        : query_(&query), name_(std::move(name)), index_(index), declared_(declared)
    {
    }

    const ForwardQuery* query_;
    std::string name_;
    int index_;
    ColumnType declared_;
    mutable std::string text_; // the formatted text of a value that is no text column
};

class ForwardQuery {
public:
    // On the database component of that name when opened (the default database unless set).
    explicit ForwardQuery(std::string name = {});
    // On a connection the caller holds.
    ForwardQuery(Connection& connection, std::string_view sql);
    ~ForwardQuery();
    ForwardQuery(const ForwardQuery&) = delete;
    ForwardQuery& operator=(const ForwardQuery&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& databaseName() const { return databaseName_; }
    void setDatabaseName(std::string name);

    // The SQL text; a change closes the walk and rebuilds the parameter list (values of the names
    // that remain are kept).
    void setSql(std::string_view text);
    const std::string& sql() const { return sql_; }
    Params& params() { return params_; }
    Param& paramByName(std::string_view name); // raises naming the parameter when the text lacks it

    // Runs the query and stands on the first row (eof() when there is none). A parameter without
    // a value, or a text that returns no rows, is an error naming it.
    void open();
    // The following row; eof() after the last one.
    void next();
    void close();
    bool active() const { return active_; }
    bool eof() const { return eof_; }
    // The rows stepped onto so far (1 on the first row, 0 when empty).
    std::int64_t recNo() const { return recNo_; }

    int fieldCount() const { return static_cast<int>(fields_.size()); }
    ForwardField& field(int index);
    ForwardField& fieldByName(std::string_view name); // raises naming the field and the query
    ForwardField* findField(std::string_view name);

private:
    friend class ForwardField;
    std::string label() const;
    [[noreturn]] void fail(const std::string& message) const;
    // Every field read passes here: the test is inline, the message is not.
    void checkRow() const
    {
        if (!active_ || eof_)
            failNoRow();
    }
    [[noreturn]] void failNoRow() const;
    const Statement& statement() const { return *statement_; }
    bool step(bool first);

    std::string name_;
    std::string databaseName_; // empty: the default database
    Connection* fixedConnection_ = nullptr;
    std::shared_ptr<Connection> connection_;
    std::string sql_;
    Params params_;
    std::unique_ptr<Statement> statement_;
    std::vector<int> slots_; // the statement's parameter index of each of params_, made at prepare
    std::string preparedSql_;
    std::vector<std::unique_ptr<ForwardField>> fields_;
    std::uint64_t openedInTransaction_ = 0; // the connection's transaction serial at open, 0 outside one
    bool active_ = false;
    bool eof_ = true;
    std::int64_t recNo_ = 0;
};

} // namespace db
