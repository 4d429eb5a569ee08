/*
 * Binds values to one prepared SQLite statement, runs it and reads its rows. A value meant for a
 * NUMBER(p,s) column is first rounded with the helpers that the SQL storing function uses too; a
 * refused one leaves its message in refused_, and the next step throws it before SQLite runs.
 * storeRounded therefore has to come before the binds it should affect. The first step of a run
 * notes the connection's change counter, and the step that ends the run compares against it to set
 * changes_. Texts and blobs read from a row are views into SQLite's memory, so they must be used
 * or copied before the next step or reset.
 */
#include "SqliteStatement.h"

#include "SqliteErrors.h"
#include "StoredNumber.h"

#include "base/Decimal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace db::sqlite {

void SqliteStatement::storeRounded(std::vector<StoredParam> params)
{
    stored_ = std::move(params);
    // One message slot per stored parameter, matched by position; an empty message means the value
    // is accepted.
    refused_.assign(stored_.size(), {});
}

void SqliteStatement::clearBindings()
{
    sqlite3_clear_bindings(stmt_);
    // The messages go with the bindings, or a value no longer bound would still fail the next
    // step.
    std::fill(refused_.begin(), refused_.end(), std::string());
}

// The value as KELVO_NUMBER would store it, bound; false for a value it passes on as it is.
bool SqliteStatement::bindStored(const StoredParam& stored, int n, const Value& value)
{
    // The slot is found from the element's address, so `stored` must be a reference into stored_
    // itself, not a copy.
    std::string& refused = refused_[static_cast<std::size_t>(&stored - stored_.data())];
    refused.clear();
    std::optional<double> number;
    std::string shown;
    switch (value.kind()) {
    case Kind::Null:
        return false;
    case Kind::Bool:
    case Kind::Int32:
    case Kind::Int64: {
        // A negative scale can change even a whole number (1250 at scale -2 becomes 1300), so it
        // takes the rounding path below.
        if (stored.scale < 0) {
            number = static_cast<double>(value.toInt64());
            break;
        }
        // NUMBER(5,2) leaves three digits before the point: 999 passes and is bound as an integer,
        // 1000 is refused.
        if (!storedWholeFits(value.toInt64(), stored.precision, stored.scale))
            refused = tooLargeMessage(stored.column, stored.precision, stored.scale, std::to_string(value.toInt64()));
        // Also reached after a refusal: bind then binds the plain value, but step throws the
        // message before SQLite can use it.
        return false;
    }
    case Kind::Float:
    case Kind::Currency:
        number = value.toDouble();
        break;
    case Kind::DateTime:
    case Kind::String: {
        // As the storing function reads a bound text: '.' for the point.
        const std::string text = value.kind() == Kind::String ? value.stringRef() : value.dateTimeIf()->toIso();
        number = base::decimal::parse(text);
        if (!number) {
            refused = notANumberMessage(stored.column, text);
            return false;
        }
        break;
    }
    case Kind::Blob:
        refused = blobMessage(stored.column);
        return false;
    }
    const auto rounded = storedReal(*number, stored.precision, stored.scale);
    if (!rounded) {
        // A NaN or an infinity is refused as well, and std::to_string writes those.
        refused = tooLargeMessage(stored.column, stored.precision, stored.scale,
                                  std::isfinite(*number) ? base::decimal::toPlain(*number) : std::to_string(*number));
        return false;
    }
    const int rc = sqlite3_bind_double(stmt_, n, *rounded);
    if (rc != SQLITE_OK)
        raise(db_, rc, {}, {}, "bind: ");
    return true;
}

void SqliteStatement::bind(int index, const Value& value)
{
    // Callers count parameters from 0, SQLite from 1.
    const int n = index + 1;
    for (const StoredParam& stored : stored_) {
        if (stored.index == static_cast<std::size_t>(index) && bindStored(stored, n, value))
            return;
    }
    int rc = SQLITE_OK;
    switch (value.kind()) {
    case Kind::Null: rc = sqlite3_bind_null(stmt_, n); break;
    case Kind::Bool: rc = sqlite3_bind_int(stmt_, n, value.toBool() ? 1 : 0); break;
    case Kind::Int32:
    case Kind::Int64: rc = sqlite3_bind_int64(stmt_, n, value.toInt64()); break;
    case Kind::Float:
    case Kind::Currency: rc = sqlite3_bind_double(stmt_, n, value.toDouble()); break;
    case Kind::DateTime: {
        const std::string iso = value.dateTimeIf()->toIso();
        // SQLITE_TRANSIENT makes SQLite copy the bytes now; `iso` is gone at the end of this
        // block, long before the statement runs.
        rc = sqlite3_bind_text(stmt_, n, iso.c_str(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
        break;
    }
    case Kind::String: {
        const std::string& s = value.stringRef();
        rc = sqlite3_bind_text(stmt_, n, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
    }
    case Kind::Blob: {
        const std::string bytes = value.toString();
        rc = sqlite3_bind_blob(stmt_, n, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        raise(db_, rc, {}, {}, "bind: ");
}

bool SqliteStatement::step(const std::string& statement)
{
    // A message stays until its parameter is bound again or the bindings are cleared; reset alone
    // keeps it, so a repeated step fails the same way.
    for (const std::string& refused : refused_) {
        if (!refused.empty())
            throw errorOf(db_, SQLITE_ERROR, refused, statement);
    }
    // step is called once per row, so only the first call of a run takes the starting count.
    if (!running_) {
        running_ = true;
        changes_ = 0;
        totalChangesBefore_ = sqlite3_total_changes64(db_);
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE of the connection,
        // also after a query or a definition: count only when this run changed rows.
        if (!readOnly() && sqlite3_total_changes64(db_) != totalChangesBefore_)
            changes_ = sqlite3_changes(db_);
        // running_ stays true here: reset has to come before the next run, so that its first step
        // takes a new starting count.
        return false;
    }
    // The message is copied first, because SQLite may overwrite its buffer in the following calls.
    const std::string message = sqlite3_errmsg(db_);
    sqlite3_reset(stmt_);
    running_ = false;
    throw errorOf(db_, rc, message, statement);
}

void SqliteStatement::reset() noexcept
{
    // The result code is dropped: it only repeats the failure of the last step, which step has
    // already thrown. Bindings survive a reset.
    sqlite3_reset(stmt_);
    running_ = false;
}

std::string SqliteStatement::columnName(int i) const
{
    const char* name = sqlite3_column_name(stmt_, i);
    return name ? name : "";
}

std::string SqliteStatement::columnDeclType(int i) const
{
    // SQLite gives null for a column that is an expression and not a plain table column; the type
    // is then empty.
    const char* d = sqlite3_column_decltype(stmt_, i);
    std::string out = d ? d : "";
    // Upper case lets callers compare type names however the table declared them. The cast to
    // unsigned char is needed because std::toupper is undefined for negative values.
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string_view SqliteStatement::textAt(int i) const
{
    // The text is fetched before its length: sqlite3_column_text may convert the value, and
    // sqlite3_column_bytes then counts the converted form.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))) : std::string_view();
}

std::string_view SqliteStatement::blobAt(int i) const
{
    // SQLite returns a null pointer for a blob of length zero, which becomes an empty view just as
    // NULL does; only the storage type tells them apart.
    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))) : std::string_view();
}

// The walkers' path for every value: the text is read here, without a further call.
Storage SqliteStatement::cell(int i, std::string_view& bytes) const
{
    // The type is read before the value, since it is undefined once a conversion has taken place.
    // `bytes` is set for texts and blobs only; for the other types it keeps what the caller had in
    // it.
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL: return Storage::Null;
    case SQLITE_INTEGER: return Storage::Integer;
    case SQLITE_FLOAT: return Storage::Float;
    case SQLITE_BLOB: bytes = blobAt(i); return Storage::Blob;
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        bytes = p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))) : std::string_view();
        return Storage::Text;
    }
    }
}

void SqliteStatement::readRow(RowSink& sink) const
{
    const int n = sqlite3_column_count(stmt_);
    for (int c = 0; c < n; ++c) {
        // Each column goes to the sink in its own storage type, so no value is converted on the
        // way.
        switch (sqlite3_column_type(stmt_, c)) {
        case SQLITE_NULL: sink.null(c); break;
        case SQLITE_INTEGER: sink.integer(c, sqlite3_column_int64(stmt_, c)); break;
        case SQLITE_FLOAT: sink.real(c, sqlite3_column_double(stmt_, c)); break;
        case SQLITE_BLOB: sink.blob(c, blobAt(c)); break;
        default: sink.text(c, textAt(c)); break;
        }
    }
}

} // namespace db::sqlite
