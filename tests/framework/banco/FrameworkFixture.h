#pragma once
// A data module on a fresh private database, as the routines find it after DBSync.

#include "database/Schema.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "framework/TDataModule_Library.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class FrameworkFixture : public ::testing::Test {
protected:
    FrameworkFixture()
    {
        conn = database::openDatabase(":memory:");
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

    std::shared_ptr<db::Connection> conn;
    framework::TDataModule_Library dm;
};
