/*
 * Carries one statement from prepare to its last row. The constructor adapts and prepares the
 * Oracle text, binds mark their slot in bound_, and execute() requires them all before it takes
 * the first step through next(). started_ and done_ track the run, and a bind or execute() on a
 * started one rewinds it first. ownsTransaction_ marks a transaction opened for sequence values,
 * which the end of the rows, a failed step, a rewind or the destructor ends. Column names and
 * types are cached on demand and steer how value() reads the stored cell.
 */
#include "db/Statement.h"

#include "base/Text.h"
#include "db/Connection.h"
#include "db/SqlError.h"
#include "Cursors.h"

#include <algorithm>
#include <cstdlib>

namespace db {
namespace {

// The kind a declared column type is read as. NUMBER(p) and NUMBER(p,0) up to nine digits are
// integers; every other NUMBER is a float, as the suite's database driver maps them.
ColumnType typeFromDecl(const std::string& t)
{
    if (t.empty())
        return ColumnType::Unknown;
    if (t == "DATE" || t.rfind("TIMESTAMP", 0) == 0)
        return ColumnType::DateTime;
    if (t == "INTEGER" || t == "INT")
        return ColumnType::Integer;
    if (t.rfind("NUMBER", 0) == 0) {
        auto open = t.find('(');
        if (open == std::string::npos)
            return ColumnType::Float;
        // atoi stops at the first character that is no digit: NUMBER(9,2) gives 9 here and 2 for
        // the scale, so Float. NUMBER(*,0) gives 0, which the precision > 0 test also sends to
        // Float.
        int precision = std::atoi(t.c_str() + open + 1);
        auto comma = t.find(',', open);
        int scale = comma == std::string::npos ? 0 : std::atoi(t.c_str() + comma + 1);
        return (scale == 0 && precision > 0 && precision <= 9) ? ColumnType::Integer : ColumnType::Float;
    }
    // LONG is compared whole, so LONG RAW passes on to the blob test below.
    if (t.rfind("VARCHAR", 0) == 0 || t.rfind("CHAR", 0) == 0 || t.rfind("NVARCHAR", 0) == 0
        || t == "CLOB" || t == "TEXT" || t == "LONG")
        return ColumnType::String;
    if (t == "BLOB" || t == "RAW" || t.rfind("LONG RAW", 0) == 0)
        return ColumnType::Blob;
    return ColumnType::Unknown;
}

} // namespace

// lock() yields null for a connection that no shared_ptr owns; the caller must then keep it alive
// longer than the statement, since conn_ is a plain pointer.
Statement::Statement(Connection& connection, std::string_view oracleSql)
    : keepAlive_(connection.weak_from_this().lock()), conn_(&connection), sql_(oracleSql)
{
    const AdaptedSql adapted = connection.adapt(oracleSql);
    paramNames_ = adapted.paramNames;
    usesNextval_ = adapted.sql.find("kelvo_nextval(") != std::string::npos;
    bound_.assign(paramNames_.size(), false);
    Driver& driver = connection.driver();
    try {
        // Only a missing table is tried again, and once: when no session table was made the first
        // error goes on, and an error of the second prepare leaves the constructor.
        native_ = driver.prepare(adapted, sql_);
    } catch (const SqlError& e) {
        // A working table that another program defined after this connection opened is made here
        // on first use, as every connection that opens the file later makes it.
        if (e.category() != SqlError::Category::NoSuchObject || e.cause().rfind("no such table", 0) != 0
            || !connection.createMissingSessionTables())
            throw;
        // Adapted again: the columns the statement stores into are known now.
        native_ = driver.prepare(connection.adapt(oracleSql), sql_);
    }
}

void Statement::describe() const
{
    const int n = native_->columnCount();
    // Cleared first because execute() can drop described_, which makes this run a second time.
    columnNames_.clear();
    columnTypes_.clear();
    columnNames_.reserve(static_cast<size_t>(n));
    columnTypes_.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        columnNames_.push_back(native_->columnName(i));
        columnTypes_.push_back(typeFromDecl(native_->columnDeclType(i)));
    }
    described_ = true;
    describedUnbound_ = std::find(bound_.begin(), bound_.end(), false) != bound_.end();
}

Statement::~Statement()
{
    // The native statement goes before the transaction ends, so that the commit does not meet its
    // open cursor.
    native_.reset();
    try {
        finishOwnTransaction();
    } catch (...) {
        // A destructor cannot raise; the rollback of the failed commit has undone the values.
    }
}

Statement::Statement(Statement&& other) noexcept
    : keepAlive_(std::move(other.keepAlive_)), conn_(other.conn_), sql_(std::move(other.sql_)),
      native_(std::move(other.native_)), paramNames_(std::move(other.paramNames_)), bound_(std::move(other.bound_)),
      columnNames_(std::move(other.columnNames_)), columnTypes_(std::move(other.columnTypes_)),
      described_(other.described_), describedUnbound_(other.describedUnbound_), started_(other.started_), done_(other.done_), usesNextval_(other.usesNextval_),
      ownsTransaction_(other.ownsTransaction_)
{
    // Without this both destructors would end the same transaction. The moved-from statement has
    // no native_ left and is fit only for destruction.
    other.ownsTransaction_ = false;
}

// The cursor is closed and the flags cleared before the commit, so if the commit raises, the
// statement is already back at its start.
void Statement::rewind()
{
    native_->reset();
    started_ = false;
    done_ = false;
    finishOwnTransaction();
}

void Statement::finishOwnTransaction()
{
    if (!ownsTransaction_)
        return;
    // Cleared before the attempt, so a failed commit is not tried again by a later rewind or the
    // destructor.
    ownsTransaction_ = false;
    try {
        conn_->endStatementTransaction();
    } catch (const SqlError& e) {
        throw SqlError("The sequence values the statement drew could not be committed: " + e.cause(), sql_,
                       e.detail(), e.code(), e.category());
    }
}

const std::vector<std::string>& Statement::paramNames() const
{
    return paramNames_;
}

static std::string normalParamName(std::string_view name)
{
    if (!name.empty() && name.front() == ':')
        name.remove_prefix(1);
    return upper(name);
}

bool Statement::hasParam(std::string_view name) const
{
    auto n = normalParamName(name);
    return std::find(paramNames_.begin(), paramNames_.end(), n) != paramNames_.end();
}

int Statement::paramIndex(std::string_view name) const
{
    auto n = normalParamName(name);
    auto it = std::find(paramNames_.begin(), paramNames_.end(), n);
    if (it == paramNames_.end())
        throw SqlError("The statement has no parameter :" + n, sql_);
    return static_cast<int>(it - paramNames_.begin());
}

void Statement::bind(std::string_view name, const Value& value)
{
    bindAt(paramIndex(name), value);
}

void Statement::bindAt(int index, const Value& value)
{
    // Indexes count from 0 but the message counts from 1: index 2 of a statement with two
    // parameters is reported as number 3.
    if (index < 0 || static_cast<size_t>(index) >= bound_.size())
        throw SqlError("The statement has no parameter number " + std::to_string(index + 1), sql_);
    // SQLite refuses a bind on a statement in mid-run. The rewind may also commit drawn sequence
    // values, so a bind can raise that error too.
    if (started_)
        rewind();
    bindIndex(index, value);
    bound_[static_cast<size_t>(index)] = true;
}

void Statement::bindIndex(int index, const Value& value)
{
    try {
        // The suite's database treats the empty text as NULL.
        if (value.kind() == Kind::String && value.stringRef().empty())
            native_->bind(index, Value());
        else
            native_->bind(index, value);
    } catch (const SqlError& e) {
        // Raised again with the module's own text, keeping detail, code and category for callers
        // that test them.
        throw SqlError(e.cause(), sql_, e.detail(), e.code(), e.category());
    }
}

void Statement::clearBindings()
{
    reset();
    native_->clearBindings();
    std::fill(bound_.begin(), bound_.end(), false);
}

bool Statement::execute()
{
    for (size_t i = 0; i < bound_.size(); ++i)
        if (!bound_[i])
            throw SqlError("Falta o valor do parâmetro :" + paramNames_[i] + ".", sql_);
    if (started_)
        rewind();
    // Columns described before the values were bound are read again from the run.
    if (described_ && describedUnbound_)
        described_ = false;
    Driver& driver = conn_->driver();
    // Inside a running read, SQLite cannot wait for the write lock that NEXTVAL needs: take it first.
    if (usesNextval_ && driver.sequenceReadsNeedWriteLock() && !driver.inTransaction() && native_->readOnly()) {
        // The flag is set after the begin, so a begin that raises leaves nothing to end. Inside a
        // caller's transaction this is skipped, and the values drawn belong to that transaction.
        conn_->beginStatementTransaction();
        ownsTransaction_ = true;
    }
    if (!native_->readOnly()) {
        // A write must not show through cursors that datasets still read lazily on this connection.
        settleCursors(conn_);
        conn_->checkFileInPlace(sql_);
    }
    // Set before the step, so that even a run whose first step fails is rewound by the next bind
    // or execute().
    started_ = true;
    done_ = false;
    return next();
}

bool Statement::next()
{
    // Holds after a failed step as well as at the end: stepping SQLite again could start the query
    // over.
    if (done_)
        return false;
    bool row = false;
    try {
        row = native_->step(sql_);
    } catch (...) {
        done_ = true;
        try {
            finishOwnTransaction();
        } catch (...) {
            // The failure of the step is the one to see.
        }
        throw;
    }
    if (row)
        return true;
    // Set before the commit: if that raises, a further next() returns false instead of stepping
    // again.
    done_ = true;
    finishOwnTransaction();
    return false;
}

void Statement::reset()
{
    rewind();
}

void Statement::check()
{
    native_->check();
}

int Statement::changes() const
{
    return native_->changes();
}

int Statement::columnCount() const
{
    if (!described_)
        describe();
    return static_cast<int>(columnNames_.size());
}

const std::string& Statement::columnName(int i) const
{
    if (!described_)
        describe();
    return columnNames_.at(static_cast<size_t>(i));
}

std::string Statement::columnDeclType(int i) const
{
    return native_->columnDeclType(i);
}

ColumnType Statement::columnType(int i) const
{
    if (!described_)
        describe();
    return columnTypes_.at(static_cast<size_t>(i));
}

bool Statement::isNull(int i) const
{
    return native_->storage(i) == Storage::Null;
}

Value Statement::value(int i) const
{
    if (!described_)
        describe();
    // The index is not checked here, unlike in columnType(): i must be below columnCount().
    return value(i, columnTypes_[static_cast<size_t>(i)]);
}

// The requested type is tried first; a cell whose storage does not suit it breaks out to the
// second switch, which goes by the storage alone. SQLite lets a cell differ from its column's
// declared type.
Value Statement::value(int i, ColumnType as) const
{
    const Storage storage = native_->storage(i);
    if (storage == Storage::Null)
        return {};
    const bool number = storage == Storage::Integer || storage == Storage::Float;
    switch (as) {
    case ColumnType::Integer:
        // A fraction in an integer column keeps its value: 2.5 is read as 2.5, not cut to 2.
        if (storage == Storage::Float)
            return Value(native_->realAt(i));
        if (storage == Storage::Integer) {
            const std::int64_t v = native_->integerAt(i);
            // 2147483647 still comes back as 32 bits, 2147483648 as 64, so no value is truncated.
            if (v >= INT32_MIN && v <= INT32_MAX)
                return Value(static_cast<std::int32_t>(v));
            return Value(v);
        }
        break;
    case ColumnType::Float:
        if (number)
            return Value(native_->realAt(i));
        break;
    case ColumnType::DateTime:
        if (storage == Storage::Text) {
            const std::string_view text = native_->textAt(i);
            // Text that does not parse as a date is returned as it stands rather than raising.
            if (auto d = base::DateTime::parseIso(text))
                return Value(*d);
            return Value(std::string(text));
        }
        break;
    case ColumnType::Blob:
        if (storage == Storage::Blob)
            return Value(Blob{std::string(native_->blobAt(i))});
        if (storage == Storage::Text)
            return Value(Blob{std::string(native_->textAt(i))});
        break;
    case ColumnType::String:
    case ColumnType::Unknown:
        break;
    }
    switch (storage) {
    case Storage::Integer:
        if (as == ColumnType::String)
            return Value(std::to_string(native_->integerAt(i)));
        // Integers of untyped expressions end here as floats: a COUNT(*) of 3 reads as 3.0.
        return Value(native_->realAt(i));
    case Storage::Float:
        return Value(native_->realAt(i));
    case Storage::Blob:
        return Value(Blob{std::string(native_->blobAt(i))});
    default: {
        const std::string_view text = native_->textAt(i);
        // Only an Unknown column has dates recognised by their look; in a declared text column,
        // '2024-01-31' stays text.
        if (as == ColumnType::Unknown && base::text::isIsoDateTime(text))
            if (auto d = base::DateTime::parseIso(text))
                return Value(*d);
        return Value(std::string(text));
    }
    }
}

} // namespace db
