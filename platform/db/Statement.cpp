#include "db/Statement.h"

#include "db/Connection.h"
#include "db/SqlError.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>

namespace db {
namespace {

// The kind a declared column type is read as. NUMBER(p) and NUMBER(p,0) up to nine digits are
// integers; every other NUMBER is a float, as the suite's database driver maps them.
ColumnType typeFromDecl(const char* decl)
{
    if (!decl)
        return ColumnType::Unknown;
    std::string t = upper(decl);
    if (t == "DATE" || t.rfind("TIMESTAMP", 0) == 0)
        return ColumnType::DateTime;
    if (t == "INTEGER" || t == "INT")
        return ColumnType::Integer;
    if (t.rfind("NUMBER", 0) == 0) {
        auto open = t.find('(');
        if (open == std::string::npos)
            return ColumnType::Float;
        int precision = std::atoi(t.c_str() + open + 1);
        auto comma = t.find(',', open);
        int scale = comma == std::string::npos ? 0 : std::atoi(t.c_str() + comma + 1);
        return (scale == 0 && precision > 0 && precision <= 9) ? ColumnType::Integer : ColumnType::Float;
    }
    if (t.rfind("VARCHAR", 0) == 0 || t.rfind("CHAR", 0) == 0 || t.rfind("NVARCHAR", 0) == 0
        || t == "CLOB" || t == "TEXT" || t == "LONG")
        return ColumnType::String;
    if (t == "BLOB" || t == "RAW" || t.rfind("LONG RAW", 0) == 0)
        return ColumnType::Blob;
    return ColumnType::Unknown;
}

bool looksLikeIsoDateTime(const unsigned char* s, int n)
{
    if (n != 19)
        return false;
    static const char pattern[] = "dddd-dd-dd dd:dd:dd";
    for (int i = 0; i < 19; ++i) {
        if (pattern[i] == 'd') {
            if (s[i] < '0' || s[i] > '9')
                return false;
        } else if (s[i] != static_cast<unsigned char>(pattern[i])) {
            return false;
        }
    }
    return true;
}

SqlError::Category categoryOf(int rc, const std::string& message)
{
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT: return SqlError::Category::Constraint;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return SqlError::Category::Busy;
    case SQLITE_ABORT: return SqlError::Category::Aborted;
    default: break;
    }
    if (message.rfind("no such ", 0) == 0)
        return SqlError::Category::NoSuchObject;
    if (message.find("syntax error") != std::string::npos)
        return SqlError::Category::Syntax;
    return SqlError::Category::Other;
}

} // namespace

Statement::Statement(Connection& connection, std::string_view oracleSql)
    : keepAlive_(connection.weak_from_this().lock()), conn_(&connection), sql_(oracleSql)
{
    const AdaptedSql& adapted = connection.adapt(oracleSql);
    paramNames_ = adapted.paramNames;
    usesNextval_ = adapted.sql.find("kelvo_nextval(") != std::string::npos;
    bound_.assign(paramNames_.size(), false);
    sqlite3* db = connection.handle();
    int rc = sqlite3_prepare_v2(db, adapted.sql.c_str(), static_cast<int>(adapted.sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = sqlite3_errmsg(db);
        // A working table that another program defined after this connection opened is made here
        // on first use, as every connection that opens the file later makes it.
        if (msg.rfind("no such table", 0) == 0 && connection.createMissingSessionTables()) {
            rc = sqlite3_prepare_v2(db, adapted.sql.c_str(), static_cast<int>(adapted.sql.size()), &stmt_, nullptr);
            if (rc != SQLITE_OK)
                msg = sqlite3_errmsg(db);
        }
        if (rc != SQLITE_OK)
            throw SqlError(msg, sql_, "SQLite text: " + adapted.sql, rc, categoryOf(rc, msg));
    }
    if (!stmt_)
        throw SqlError("the statement is empty", sql_);
    int n = sqlite3_column_count(stmt_);
    columnNames_.reserve(static_cast<size_t>(n));
    columnTypes_.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const char* name = sqlite3_column_name(stmt_, i);
        columnNames_.emplace_back(name ? name : "");
        columnTypes_.push_back(typeFromDecl(sqlite3_column_decltype(stmt_, i)));
    }
}

Statement::~Statement()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
    finishOwnTransaction();
}

Statement::Statement(Statement&& other) noexcept
    : keepAlive_(std::move(other.keepAlive_)), conn_(other.conn_), sql_(std::move(other.sql_)), stmt_(other.stmt_),
      paramNames_(std::move(other.paramNames_)), bound_(std::move(other.bound_)),
      columnNames_(std::move(other.columnNames_)), columnTypes_(std::move(other.columnTypes_)),
      started_(other.started_), done_(other.done_), usesNextval_(other.usesNextval_),
      ownsTransaction_(other.ownsTransaction_), totalChangesBefore_(other.totalChangesBefore_),
      changes_(other.changes_)
{
    other.stmt_ = nullptr;
    other.ownsTransaction_ = false;
}

void Statement::rewind()
{
    sqlite3_reset(stmt_);
    started_ = false;
    done_ = false;
    finishOwnTransaction();
}

void Statement::finishOwnTransaction() noexcept
{
    if (!ownsTransaction_)
        return;
    ownsTransaction_ = false;
    try {
        conn_->endStatementTransaction();
    } catch (...) {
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

void Statement::bind(std::string_view name, const Value& value)
{
    auto n = normalParamName(name);
    auto it = std::find(paramNames_.begin(), paramNames_.end(), n);
    if (it == paramNames_.end())
        throw SqlError("The statement has no parameter :" + n, sql_);
    if (started_)
        rewind();
    auto index = static_cast<size_t>(it - paramNames_.begin());
    bindIndex(static_cast<int>(index) + 1, value);
    bound_[index] = true;
}

void Statement::bindIndex(int index, const Value& value)
{
    int rc = SQLITE_OK;
    switch (value.kind()) {
    case Kind::Null: rc = sqlite3_bind_null(stmt_, index); break;
    case Kind::Bool: rc = sqlite3_bind_int(stmt_, index, value.toBool() ? 1 : 0); break;
    case Kind::Int32:
    case Kind::Int64: rc = sqlite3_bind_int64(stmt_, index, value.toInt64()); break;
    case Kind::Float:
    case Kind::Currency: rc = sqlite3_bind_double(stmt_, index, value.toDouble()); break;
    case Kind::DateTime: {
        std::string iso = value.dateTimeIf()->toIso();
        rc = sqlite3_bind_text(stmt_, index, iso.c_str(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
        break;
    }
    case Kind::String: {
        const std::string& s = value.stringRef();
        // The suite's database treats the empty text as NULL.
        if (s.empty())
            rc = sqlite3_bind_null(stmt_, index);
        else
            rc = sqlite3_bind_text(stmt_, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
    }
    case Kind::Blob: {
        std::string bytes = value.toString();
        rc = sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    check(rc, "bind");
}

void Statement::clearBindings()
{
    reset();
    sqlite3_clear_bindings(stmt_);
    std::fill(bound_.begin(), bound_.end(), false);
}

bool Statement::execute()
{
    for (size_t i = 0; i < bound_.size(); ++i)
        if (!bound_[i])
            throw SqlError("No value for parameter :" + paramNames_[i], sql_);
    if (started_)
        rewind();
    sqlite3* db = conn_->handle();
    // Inside a running read, SQLite cannot wait for the write lock that NEXTVAL needs: take it first.
    if (usesNextval_ && sqlite3_get_autocommit(db) && sqlite3_stmt_readonly(stmt_)) {
        conn_->beginStatementTransaction();
        ownsTransaction_ = true;
    }
    if (!sqlite3_stmt_readonly(stmt_))
        conn_->checkFileInPlace(sql_);
    totalChangesBefore_ = sqlite3_total_changes64(db);
    changes_ = 0;
    started_ = true;
    done_ = false;
    return next();
}

bool Statement::next()
{
    if (done_)
        return false;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    done_ = true;
    sqlite3* db = conn_->handle();
    if (rc == SQLITE_DONE) {
        // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE of the connection,
        // also after a query or a definition: count only when this run changed rows.
        if (!sqlite3_stmt_readonly(stmt_) && sqlite3_total_changes64(db) != totalChangesBefore_)
            changes_ = sqlite3_changes(db);
        finishOwnTransaction();
        return false;
    }
    std::string msg = sqlite3_errmsg(db);
    sqlite3_reset(stmt_);
    finishOwnTransaction();
    throw SqlError(msg, sql_, {}, rc, categoryOf(rc, msg));
}

void Statement::reset()
{
    rewind();
}

int Statement::changes() const
{
    return changes_;
}

int Statement::columnCount() const
{
    return static_cast<int>(columnNames_.size());
}

const std::string& Statement::columnName(int i) const
{
    return columnNames_.at(static_cast<size_t>(i));
}

std::string Statement::columnDeclType(int i) const
{
    const char* d = sqlite3_column_decltype(stmt_, i);
    return d ? upper(d) : std::string();
}

ColumnType Statement::columnType(int i) const
{
    return columnTypes_.at(static_cast<size_t>(i));
}

Storage Statement::storage(int i) const
{
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL: return Storage::Null;
    case SQLITE_INTEGER: return Storage::Integer;
    case SQLITE_FLOAT: return Storage::Float;
    case SQLITE_BLOB: return Storage::Blob;
    default: return Storage::Text;
    }
}

std::int64_t Statement::integerAt(int i) const
{
    return sqlite3_column_int64(stmt_, i);
}

double Statement::realAt(int i) const
{
    return sqlite3_column_double(stmt_, i);
}

std::string_view Statement::textAt(int i) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))) : std::string_view();
}

std::string_view Statement::blobAt(int i) const
{
    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))) : std::string_view();
}

bool Statement::isNull(int i) const
{
    return sqlite3_column_type(stmt_, i) == SQLITE_NULL;
}

Value Statement::value(int i) const
{
    return value(i, columnTypes_[static_cast<size_t>(i)]);
}

Value Statement::value(int i, ColumnType as) const
{
    int storage = sqlite3_column_type(stmt_, i);
    if (storage == SQLITE_NULL)
        return {};
    switch (as) {
    case ColumnType::Integer:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
            sqlite3_int64 v = sqlite3_column_int64(stmt_, i);
            if (storage == SQLITE_FLOAT)
                return Value(sqlite3_column_double(stmt_, i));
            if (v >= INT32_MIN && v <= INT32_MAX)
                return Value(static_cast<std::int32_t>(v));
            return Value(static_cast<std::int64_t>(v));
        }
        break;
    case ColumnType::Float:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return Value(sqlite3_column_double(stmt_, i));
        break;
    case ColumnType::DateTime:
        if (storage == SQLITE_TEXT) {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
            int n = sqlite3_column_bytes(stmt_, i);
            if (auto d = base::DateTime::parseIso(std::string_view(text, static_cast<size_t>(n))))
                return Value(*d);
            return Value(std::string(text, static_cast<size_t>(n)));
        }
        break;
    case ColumnType::Blob:
        if (storage == SQLITE_BLOB || storage == SQLITE_TEXT) {
            auto p = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
            int n = sqlite3_column_bytes(stmt_, i);
            return Value(Blob{std::string(p ? p : "", static_cast<size_t>(n))});
        }
        break;
    case ColumnType::String:
    case ColumnType::Unknown:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER:
        if (as == ColumnType::String)
            return Value(std::to_string(sqlite3_column_int64(stmt_, i)));
        return Value(sqlite3_column_double(stmt_, i));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(stmt_, i));
    case SQLITE_BLOB: {
        auto p = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
        int n = sqlite3_column_bytes(stmt_, i);
        return Value(Blob{std::string(p ? p : "", static_cast<size_t>(n))});
    }
    default: {
        auto text = sqlite3_column_text(stmt_, i);
        int n = sqlite3_column_bytes(stmt_, i);
        if (as == ColumnType::Unknown && looksLikeIsoDateTime(text, n))
            if (auto d = base::DateTime::parseIso(std::string_view(reinterpret_cast<const char*>(text), 19)))
                return Value(*d);
        return Value(std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(n)));
    }
    }
}

void Statement::check(int rc, const char* action) const
{
    if (rc == SQLITE_OK)
        return;
    throw SqlError(std::string(action) + ": " + sqlite3_errmsg(conn_->handle()), sql_, {}, rc);
}

} // namespace db
