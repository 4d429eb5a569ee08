#pragma once

#include "database/Schema.h"
#include "database/SchemaFiles.h"
#include "db/Connection.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

// A fresh database built from the schema, adopted by a "Data_Base" component.
// The count a query of one integer returns.
inline int count(db::Connection& c, const std::string& sql)
{
    db::Statement st(c, sql);
    st.execute();
    return st.value(0).toInt();
}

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
