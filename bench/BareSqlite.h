#pragma once
// The benchmarks' bare SQLite loops, which the engine is measured against: a value bound as the
// engine's own driver binds it (an empty text as NULL, a date as its ISO text).

#include "db/Value.h"

#include <sqlite3.h>

#include <string>

namespace bench {

inline void bindBare(sqlite3_stmt* s, int at, const db::Value& v)
{
    switch (v.kind()) {
    case db::Kind::Null: sqlite3_bind_null(s, at); break;
    case db::Kind::Bool:
    case db::Kind::Int32:
    case db::Kind::Int64: sqlite3_bind_int64(s, at, v.toInt64()); break;
    case db::Kind::Float:
    case db::Kind::Currency: sqlite3_bind_double(s, at, v.toDouble()); break;
    case db::Kind::DateTime: {
        const std::string iso = v.dateTimeIf()->toIso();
        sqlite3_bind_text(s, at, iso.c_str(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const std::string& t = v.stringRef();
        if (t.empty())
            sqlite3_bind_null(s, at);
        else
            sqlite3_bind_text(s, at, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    }
}

} // namespace bench
