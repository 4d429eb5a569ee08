#pragma once

#include "db/BlockRunner.h"
#include "db/Connection.h"
#include "db/SqlError.h"
#include "db/Statement.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Params = testdb::Params;

// The test's database (testdb::TestDatabase: the schema and the stand-ins of the packages, on the
// backend of the run) with a keyed table KELVO.ITEM; the tests register small stand-in procedures
// of their own beside the packages.
class BlockTest : public ::testing::Test {
protected:
    void SetUp() override { prepare(*conn); }

    static void prepare(db::Connection& c)
    {
        c.execute("CREATE TABLE KELVO.ITEM (ID NUMBER(9) NOT NULL PRIMARY KEY, NOME VARCHAR2(30))");
    }

    void run(std::string_view block, const Params& params = {}) { db::runBlock(*conn, block, params); }

    // The message of the error the block raises; fails the test when it raises none.
    std::string errorOf(std::string_view block, const Params& params = {})
    {
        try {
            run(block, params);
        } catch (const db::SqlError& e) {
            return e.what();
        }
        ADD_FAILURE() << "no error for: " << block;
        return {};
    }

    std::vector<int> ids(db::Connection* on = nullptr)
    {
        db::Statement st(on ? *on : *conn, "SELECT ID FROM KELVO.ITEM ORDER BY ID");
        std::vector<int> out;
        for (bool row = st.execute(); row; row = st.next())
            out.push_back(st.value(0).toInt());
        return out;
    }

    db::Value scalar(const std::string& sql)
    {
        db::Statement st(*conn, sql);
        if (!st.execute())
            return {};
        return st.value(0);
    }

    // Registers a procedure that records the arguments of every call.
    void addRecorder(const std::string& name, int minArgs, int maxArgs, std::vector<std::string> argNames = {})
    {
        conn->routines().addProcedure(name, minArgs, maxArgs,
                                      [this](db::Connection&, std::vector<db::Value>& args) { calls.push_back(args); });
        if (!argNames.empty())
            conn->routines().setArgNames(name, std::move(argNames));
    }

    bool server() const { return t.options().backend == testdb::Backend::Postgresql; }

    testdb::TestDatabase t;
    std::shared_ptr<db::Connection> conn = t.connection();
    std::vector<std::vector<db::Value>> calls;
};

// The block's lines joined as a query's SQL lines are.
inline std::string lines(std::initializer_list<std::string_view> items, std::string_view eol = "\r\n")
{
    std::string out;
    for (std::string_view item : items) {
        out += item;
        out += eol;
    }
    return out;
}
