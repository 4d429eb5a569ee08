/*
 * Converts SQLite's values to db::Value and back for SQL functions. SQLite has no storage type for
 * dates, so they travel as ISO text: resultToSqlite writes it, and fromSqlite recognises it by
 * length and by parsing. Other kinds do not all survive the round trip: a Bool comes back as Int64
 * and a Currency as Float.
 */
#include "SqliteValues.h"

#include <string>

namespace db {

Value fromSqlite(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return Value(static_cast<std::int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return Value(sqlite3_value_double(v));
    case SQLITE_BLOB: {
        // The pointer is null for an empty blob, and std::string must not be built from null.
        auto p = static_cast<const char*>(sqlite3_value_blob(v));
        return Value(Blob{std::string(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(v)))});
    }
    default: {
        std::string s(reinterpret_cast<const char*>(sqlite3_value_text(v)), static_cast<size_t>(sqlite3_value_bytes(v)));
        // "2024-01-31" has 10 characters, and 19 with a time to the second. Other lengths skip the
        // parsing, and a text of these lengths that does not parse stays a String.
        if (s.size() == 19 || s.size() == 10)
            if (auto d = base::DateTime::parseIso(s))
                return Value(*d);
        return Value(std::move(s));
    }
    }
}

void resultToSqlite(sqlite3_context* ctx, const Value& v)
{
    switch (v.kind()) {
    case Kind::Null: sqlite3_result_null(ctx); return;
    case Kind::Bool: sqlite3_result_int(ctx, v.toBool() ? 1 : 0); return;
    case Kind::Int32:
    case Kind::Int64: sqlite3_result_int64(ctx, v.toInt64()); return;
    case Kind::Float:
    case Kind::Currency: sqlite3_result_double(ctx, v.toDouble()); return;
    case Kind::DateTime: {
        std::string iso = v.dateTimeIf()->toIso();
        // SQLite has to copy the text, as `iso` ends with this block.
        sqlite3_result_text(ctx, iso.c_str(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
        return;
    }
    case Kind::String: {
        const std::string& s = v.stringRef();
        if (s.empty())
            sqlite3_result_null(ctx);
        else
            sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        return;
    }
    case Kind::Blob: {
        std::string bytes = v.toString();
        sqlite3_result_blob(ctx, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

} // namespace db
