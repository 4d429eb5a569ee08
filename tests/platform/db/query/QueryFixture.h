#pragma once
// A private in-memory database named "Data_Base" with a small table of items, for the dataset
// tests. Every test gets fresh rows.

#include "db/Connection.h"
#include "db/Database.h"
#include "db/Query.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = db::Connection::open(":memory:");
        database = std::make_unique<db::Database>("Data_Base");
        database->adoptHandle(conn);
        conn->executeNative(
            "CREATE TABLE ITEM (ID NUMBER(9) NOT NULL PRIMARY KEY, NAME VARCHAR2(40), PRICE NUMBER(15,2), "
            "CREATED DATE, PHOTO BLOB, GROUP_ID NUMBER(9));"
            "INSERT INTO ITEM VALUES (1, 'Arroz', 10.5, '2024-01-15 00:00:00', NULL, 1);"
            "INSERT INTO ITEM VALUES (2, 'Feijão', 7.25, '2024-02-29 13:45:10', NULL, 1);"
            "INSERT INTO ITEM VALUES (3, 'açúcar', NULL, NULL, NULL, 2);"
            "INSERT INTO ITEM VALUES (4, 'Café', 20, '2023-12-31 00:00:00', NULL, 3);"
            "CREATE TABLE ITEM_GROUP (GROUP_ID NUMBER(9) PRIMARY KEY, TITLE VARCHAR2(20));"
            "INSERT INTO ITEM_GROUP VALUES (1, 'Grãos');"
            "INSERT INTO ITEM_GROUP VALUES (2, 'Doces');"
            "INSERT INTO ITEM_GROUP VALUES (3, 'Bebidas');");
    }

    void TearDown() override
    {
        database.reset();
        conn.reset();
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

    std::shared_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> database;
};
