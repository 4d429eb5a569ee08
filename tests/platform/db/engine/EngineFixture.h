#pragma once

#include "database/Schema.h"
#include "database/SchemaFiles.h"
#include "db/Connection.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

// The count a query of one integer returns.
inline int count(db::Connection& c, const std::string& sql)
{
    db::Statement st(c, sql);
    st.execute();
    return st.value(0).toInt();
}

inline bool onServer(const db::Connection& c)
{
    return std::string_view(c.driver().backendName()) == "PostgreSQL";
}

// The definitions of working tables (kind "table") or of their indexes ("index") the database
// records for the sessions to come, as "NAME|definition" in the order of their names; each backend
// keeps them in a table of its own.
inline std::vector<std::string> recordedDefinitions(db::Connection& c, std::string_view kind)
{
    const std::string sql =
        // The server records an index by its own name (IX_T): the Oracle name takes its table's schema.
        onServer(c) ? "SELECT CASE WHEN strpos(name, '.') = 0 THEN split_part(table_name, '.', 1) || '.' || name "
                      "ELSE name END n, ddl FROM kelvo_engine.session_tables WHERE kind = '" + std::string(kind) + "' ORDER BY n"
        : kind == "table" ? "SELECT NAME, DDL FROM KELVO_ENGINE_TEMP_TABLES ORDER BY NAME"
                          : "SELECT NAME, DDL FROM KELVO_ENGINE_TEMP_INDEXES ORDER BY NAME";
    auto st = c.driver().prepare(sql, sql);
    std::vector<std::string> out;
    while (st->step(sql))
        out.push_back(std::string(st->textAt(0)) + "|" + std::string(st->textAt(1)));
    return out;
}

// A fresh database built from the schema, adopted by a "Data_Base" component.

class EngineTest : public ::testing::Test {
protected:
    // The first value of the first row; a failing statement raises.
    db::Value scalar(const std::string& sql)
    {
        db::Statement st(*conn, sql);
        if (!st.execute())
            return {};
        return st.value(0);
    }

    testdb::TestDatabase t;
    std::shared_ptr<db::Connection> conn = t.connection();
    db::Database& base = t.database();
};

using TempDir = testdb::TempDir;
