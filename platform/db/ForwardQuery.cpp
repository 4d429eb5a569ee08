/*
 * Walks a query's result once, from the first row to the last, without storing the rows. open()
 * finds the connection, prepares the statement when needed, binds the parameters and steps to the
 * first row; next() steps on until eof_ is set. Fields read the statement's current row directly,
 * so what they return belongs to that row. close() resets the statement but keeps it prepared,
 * with its fields, for the next open().
 */
#include "db/ForwardQuery.h"

#include "base/Text.h"
#include "db/Connection.h"
#include "db/Database.h"
#include "db/SqlError.h"

#include <charconv>

namespace db {

ColumnType ForwardField::dataType() const
{
    // A declared type needs no current row. Without one the current cell decides, so the answer
    // can change from row to row: a Null reads as String, a whole number as Float.
    if (declared_ != ColumnType::Unknown)
        return declared_;
    const Statement& st = query_->statement();
    query_->checkRow();
    switch (st.storage(index_)) {
    case Storage::Integer:
    case Storage::Float: return ColumnType::Float;
    case Storage::Blob: return ColumnType::Blob;
    case Storage::Text: return base::text::isIsoDateTime(st.textAt(index_)) ? ColumnType::DateTime : ColumnType::String;
    case Storage::Null: break;
    }
    return ColumnType::String;
}

bool ForwardField::isNull() const
{
    query_->checkRow();
    return query_->statement().storage(index_) == Storage::Null;
}

Value ForwardField::value() const
{
    query_->checkRow();
    return query_->statement().value(index_);
}

double ForwardField::asFloat() const
{
    query_->checkRow();
    const Statement& st = query_->statement();
    // The common case without a Value in between: a number column read as a number.
    switch (st.storage(index_)) {
    // A Null reads as 0 here; isNull() tells it from a stored zero.
    case Storage::Null: return 0;
    case Storage::Float: return st.realAt(index_);
    case Storage::Integer: return static_cast<double>(st.integerAt(index_));
    default: return st.value(index_).toDouble();
    }
}

// A text column's text is the value itself; every other value is written as Value::toString
// writes it, so the two paths can never differ.
std::string_view ForwardField::text() const
{
    // The returned view points either into the current row or to text_. A caller that needs it
    // after the next step, or after another text() call on this field, must copy it.
    query_->checkRow();
    const Statement& st = query_->statement();
    std::string_view raw;
    switch (st.cell(index_, raw)) {
    case Storage::Null: return {};
    case Storage::Blob: return raw;
    case Storage::Text: {
        const bool readsAsDate = declared_ == ColumnType::DateTime
            || (declared_ == ColumnType::Unknown && base::text::isIsoDateTime(raw));
        if (!readsAsDate)
            return raw;
        break;
    }
    case Storage::Integer: {
        // A whole number's text is its digits for every kind the column reads as: as a number, a
        // whole number below 10^15 reads the same (15 significant digits), so the digits are
        // written at once instead of through a double.
        const std::int64_t v = st.integerAt(index_);
        // 999999999999999 has 15 digits and is written here; 1000000000000000 in a column declared
        // Float goes on to Value::toString below.
        constexpr std::int64_t kExact = 1'000'000'000'000'000;
        if ((v > -kExact && v < kExact) || declared_ == ColumnType::Integer || declared_ == ColumnType::String) {
            // The longest 64-bit number has 20 characters with its sign, so to_chars cannot run
            // out of room.
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
            text_.assign(digits, end);
            return text_;
        }
        break;
    }
    case Storage::Float: break;
    }
    text_ = st.value(index_).toString();
    return text_;
}

ForwardQuery::ForwardQuery(std::string name) : name_(std::move(name))
{
    params_.setOwner(label());
}

ForwardQuery::ForwardQuery(Connection& connection, std::string_view sql) : fixedConnection_(&connection)
{
    params_.setOwner(label());
    setSql(sql);
}

ForwardQuery::~ForwardQuery() = default;

std::string ForwardQuery::label() const
{
    return name_.empty() ? std::string("Query") : "Query " + name_;
}

void ForwardQuery::setName(std::string name)
{
    name_ = std::move(name);
    // The parameter list was given the earlier label, so it has to be told the new one.
    params_.setOwner(label());
}

void ForwardQuery::setDatabaseName(std::string name)
{
    close();
    databaseName_ = std::move(name);
    // The statement goes before the connection it was prepared on, as connection_ may be the last
    // share that keeps that connection alive.
    statement_.reset();
    connection_.reset();
}

void ForwardQuery::fail(const std::string& message) const
{
    throw SqlError(label() + ": " + message, sql_);
}

void ForwardQuery::setSql(std::string_view text)
{
    close();
    // The prepared statement stays until the next open(), which compares preparedSql_ with this
    // text. Setting the same text again therefore costs no new prepare.
    sql_ = std::string(text);
    params_.rebuild(sql_);
}

Param& ForwardQuery::paramByName(std::string_view name)
{
    return params_.byName(name, sql_);
}

void ForwardQuery::open()
{
    close();
    // Checked before a connection is looked for, so a forgotten parameter does not open the
    // database.
    if (const Param* p = params_.firstUnbound())
        fail("parameter :" + p->name() + " has no value");
    std::shared_ptr<Connection> conn;
    if (fixedConnection_) {
        // Takes a share, so the connection outlives the walk. It must itself be owned by a
        // shared_ptr, or shared_from_this() throws.
        conn = fixedConnection_->shared_from_this();
    } else {
        Database& database = Database::byName(databaseName_);
        if (!database.connected())
            database.open();
        conn = database.connectionPtr();
    }
    // Opening again with only new parameter values reuses the statement and the field objects. A
    // new text, or a database connected anew, makes them again, and ForwardField pointers from
    // before are then no longer valid.
    const bool fresh = conn != connection_ || !statement_ || preparedSql_ != sql_;
    if (fresh) {
        statement_.reset();
        fields_.clear();
        connection_ = conn;
        preparedSql_.clear();
    }
    int columns = 0;
    try {
        if (fresh) {
            statement_ = std::make_unique<Statement>(*conn, sql_);
            preparedSql_ = sql_;
            slots_.clear();
            // Looks each parameter's place up by name once; later opens bind through slots_
            // without a search.
            for (int i = 0; i < params_.count(); ++i)
                slots_.push_back(statement_->paramIndex(params_[i].name()));
        }
        // The values are bound before the columns are read: a server types the parameters by them.
        for (int i = 0; i < params_.count(); ++i)
            statement_->bindAt(slots_[static_cast<std::size_t>(i)], params_[i].value());
        if (fresh)
            columns = statement_->columnCount();
    } catch (const SqlError& e) {
        if (fresh) {
            // Its fields were never made: the next open prepares it again.
            statement_.reset();
            preparedSql_.clear();
        }
        throw SqlError(label() + ": " + e.cause(), e.statement(), e.detail(), e.code());
    }
    if (fresh) {
        if (columns == 0) {
            statement_.reset();
            preparedSql_.clear();
            fail("the statement returns no rows");
        }
        for (int c = 0; c < columns; ++c) {
            // A repeated column name gets a suffix, as the dataset's fields do.
            std::string name = statement_->columnName(c);
            // findField() sees only the columns added so far and ignores case: ID, ID, id become
            // ID, ID_1, id_2.
            for (int n = 1; findField(name); ++n)
                name = statement_->columnName(c) + "_" + std::to_string(n);
            fields_.push_back(std::unique_ptr<ForwardField>(
                new ForwardField(*this, std::move(name), c, statement_->columnType(c))));
        }
    }
    active_ = true;
    recNo_ = 0;
    // 0 stands for an open outside a transaction and switches off the rollback test in step().
    openedInTransaction_ = conn->inTransaction() ? conn->transactionSerial() : 0;
    step(true);
}

bool ForwardQuery::step(bool first)
{
    // Tested before the statement is asked for another row, since the rollback took away the
    // transaction the walk was reading in. close() comes first, so a further next() reports that
    // the dataset is not open.
    if (!first && openedInTransaction_ && connection_->lastRolledBackSerial() == openedInTransaction_) {
        close();
        fail("the walk over its rows was ended by a rollback of the transaction it was opened in; open it "
             "again to read from the start");
    }
    bool row = false;
    try {
        row = first ? statement_->execute() : statement_->next();
    } catch (const SqlError& e) {
        // After a failure the walk counts as closed, and the statement is reset so that it can be
        // run again by the next open().
        active_ = false;
        eof_ = true;
        statement_->reset();
        if (e.category() == SqlError::Category::Aborted)
            throw SqlError(label() + ": the walk over its rows was ended by a rollback on its connection; open "
                                     "it again to read from the start",
                           e.statement(), e.detail(), e.code(), e.category());
        throw SqlError(label() + ": " + e.cause(), e.statement(), e.detail(), e.code(), e.category());
    }
    eof_ = !row;
    // Counts from 1 and keeps its value at the end: with three rows recNo_ stays 3 once eof_ is
    // set. The dataset is still active then, until close().
    if (row)
        ++recNo_;
    else
        statement_->reset(); // releases the read snapshot at once
    return row;
}

void ForwardQuery::next()
{
    if (!active_)
        fail("the dataset is not open");
    // Stepping on at the end does nothing, so the reset statement is not run again.
    if (eof_)
        return;
    step(false);
}

void ForwardQuery::close()
{
    if (!active_)
        return;
    active_ = false;
    eof_ = true;
    if (statement_)
        statement_->reset();
}

void ForwardQuery::failNoRow() const
{
    // Tells a dataset that was never opened, or was closed, from one that has run past its last
    // row.
    if (!active_)
        fail("the dataset is not open");
    fail("there is no current row (the walk is at its end)");
}

ForwardField& ForwardQuery::field(int index)
{
    if (index < 0 || index >= fieldCount())
        fail("no field number " + std::to_string(index));
    return *fields_[static_cast<std::size_t>(index)];
}

ForwardField* ForwardQuery::findField(std::string_view name)
{
    // Names are unique without regard to case thanks to the suffixes given in open(), so the first
    // match is the only one.
    for (auto& f : fields_)
        if (base::text::equalsIgnoreCase(f->name(), name))
            return f.get();
    return nullptr;
}

ForwardField& ForwardQuery::fieldByName(std::string_view name)
{
    if (ForwardField* f = findField(name))
        return *f;
    fail("field '" + std::string(name) + "' not found");
}

} // namespace db
