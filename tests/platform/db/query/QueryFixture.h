#pragma once
// The shared test database (on the run's backend) with a small table of items, for the dataset
// tests; its "Data_Base" component is the one the queries find. Every test gets fresh rows.

#include "db/Connection.h"
#include "db/Database.h"
#include "db/Query.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.execute("CREATE TABLE ITEM (ID NUMBER(9) NOT NULL PRIMARY KEY, NAME VARCHAR2(40), PRICE NUMBER(15,2), "
                  "CREATED DATE, PHOTO BLOB, GROUP_ID NUMBER(9))");
        const char* item = "INSERT INTO ITEM (ID, NAME, PRICE, CREATED, GROUP_ID) VALUES (:ID, :NAME, :PRICE, :CREATED, :GROUP_ID)";
        t.execute(item, {{"ID", 1}, {"NAME", "Arroz"}, {"PRICE", 10.5}, {"CREATED", base::DateTime::fromParts(2024, 1, 15)},
                         {"GROUP_ID", 1}});
        t.execute(item, {{"ID", 2}, {"NAME", "Feijão"}, {"PRICE", 7.25},
                         {"CREATED", base::DateTime::fromParts(2024, 2, 29, 13, 45, 10)}, {"GROUP_ID", 1}});
        t.execute(item, {{"ID", 3}, {"NAME", "açúcar"}, {"PRICE", db::Value()}, {"CREATED", db::Value()}, {"GROUP_ID", 2}});
        t.execute(item, {{"ID", 4}, {"NAME", "Café"}, {"PRICE", 20}, {"CREATED", base::DateTime::fromParts(2023, 12, 31)},
                         {"GROUP_ID", 3}});
        t.execute("CREATE TABLE ITEM_GROUP (GROUP_ID NUMBER(9) PRIMARY KEY, TITLE VARCHAR2(20))");
        for (const auto& [id, title] : {std::pair{1, "Grãos"}, {2, "Doces"}, {3, "Bebidas"}})
            t.execute("INSERT INTO ITEM_GROUP (GROUP_ID, TITLE) VALUES (:ID, :TITLE)", {{"ID", id}, {"TITLE", title}});
    }

    // The table `name` (N NUMBER(9)) with the rows 1 to `count`.
    void numbers(const std::string& name, int count)
    {
        t.execute("CREATE TABLE " + name + " (N NUMBER(9))");
        conn->startTransaction();
        for (int n = 1; n <= count; ++n)
            t.execute("INSERT INTO " + name + " (N) VALUES (:N)", {{"N", n}});
        conn->commit();
    }

    // The database's rows of a query, one "a|b|c" text per row, for comparisons.
    std::vector<std::string> rows(const std::string& sql)
    {
        db::Query q;
        q.setSql(sql);
        q.open();
        std::vector<std::string> out;
        for (; !q.eof(); q.next()) {
            std::string line;
            for (int i = 0; i < q.fieldCount(); ++i) {
                if (i)
                    line += '|';
                line += q.field(i).asString();
            }
            out.push_back(line);
        }
        return out;
    }

    testdb::TestDatabase t;
    std::shared_ptr<db::Connection> conn = t.connection();
    db::Database* database = &t.database();
};
