#pragma once
// A data module on the test's database (testdb::TestDatabase, on the backend of the run), as the
// routines find it after DBSync.

#include "db/Connection.h"
#include "db/Statement.h"
#include "framework/TDataModule_Library.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The test database without a component of its own: the data module's Database1 is the one the
// datasets find.
inline testdb::Options moduleDatabase()
{
    testdb::Options options;
    options.databaseName.clear();
    return options;
}

class FrameworkFixture : public ::testing::Test {
protected:
    FrameworkFixture()
    {
        // The host keeps its connection; the module holds it without owning it.
        dm.Database1.adoptHandle(std::shared_ptr<db::Connection>(conn.get(), [](db::Connection*) {}));
    }

    db::Value selectOne(const std::string& sql)
    {
        db::Statement st(*conn, sql);
        if (!st.execute())
            return {};
        return st.value(0);
    }
    int count(const std::string& table) { return selectOne("SELECT COUNT(*) N FROM " + table).toInt(); }

    testdb::TestDatabase t{moduleDatabase()};
    std::shared_ptr<db::Connection> conn = t.connection();
    framework::TDataModule_Library dm;
};
