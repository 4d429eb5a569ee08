#pragma once
// The test's database named "Data_Base" (the module's schema applied, on the run's backend) with a
// small table of items made by the test in the Oracle subset, a query over it with cached updates
// through an update object, and its data source: what a list or detail form holds.

#include "db/DataSource.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class GridFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = t.connection();
        for (const char* sql : {
                 "CREATE TABLE GRID_ITEM (ID NUMBER(9) NOT NULL PRIMARY KEY, NAME VARCHAR2(40), PRICE NUMBER(15,2), "
                 "CREATED DATE, ACTIVE NUMBER(1), FLAG CHAR(1), GROUP_ID NUMBER(9), NOTE VARCHAR2(200))",
                 "INSERT INTO GRID_ITEM VALUES (1, 'Arroz', 1234.5, DATE '2024-01-15', 1, 'S', 1, 'primeira')",
                 "INSERT INTO GRID_ITEM VALUES (2, 'Feijão', 7.25, DATE '2024-02-29', 0, 'N', 2, NULL)",
                 "INSERT INTO GRID_ITEM VALUES (3, 'Açúcar', NULL, NULL, 1, 'S', 9, NULL)",
                 "INSERT INTO GRID_ITEM VALUES (4, 'Café', -20, DATE '2023-12-31', 0, 'N', 1, NULL)",
                 "CREATE TABLE GRID_GROUP (GROUP_ID NUMBER(9) PRIMARY KEY, TITLE VARCHAR2(20), CODE VARCHAR2(5))",
                 "INSERT INTO GRID_GROUP VALUES (1, 'Grãos', 'G')",
                 "INSERT INTO GRID_GROUP VALUES (2, 'Leguminosas', 'L')",
                 "INSERT INTO GRID_GROUP VALUES (3, 'Bebidas', 'B')",
                 "CREATE TABLE GRID_DIGIT (D NUMBER(1) PRIMARY KEY)",
             })
            t.execute(sql);
        for (int d = 0; d < 10; ++d)
            t.execute("INSERT INTO GRID_DIGIT (D) VALUES (:D)", {{"D", d}});
        update.setModifySql(
            "UPDATE GRID_ITEM SET NAME = :NAME, PRICE = :PRICE, CREATED = :CREATED, ACTIVE = :ACTIVE, FLAG = :FLAG, "
            "GROUP_ID = :GROUP_ID, NOTE = :NOTE WHERE ID = :OLD_ID");
        items.setName("Q_Itens");
        items.setSql("SELECT ID, NAME, PRICE, CREATED, ACTIVE, FLAG, GROUP_ID, NOTE FROM GRID_ITEM ORDER BY ID");
        items.setCachedUpdates(true);
        items.setUpdateObject(&update);
        source.setDataSet(&items);
    }

    void TearDown() override { items.close(); }

    // Rows `first` to `last` (up to 100,000) of GRID_ITEM in one statement: ID is the row's number
    // N, and `columns` (", NAME, PRICE") take the `values` written in terms of N
    // (", 'Item ' || N, N / 4").
    void addItems(int first, int last, const std::string& columns, const std::string& values)
    {
        t.execute("INSERT INTO GRID_ITEM (ID" + columns + ") SELECT N" + values
                      + " FROM (SELECT a.D + 10 * b.D + 100 * c.D + 1000 * d.D + 10000 * e.D + 1 N FROM GRID_DIGIT a, "
                        "GRID_DIGIT b, GRID_DIGIT c, GRID_DIGIT d, GRID_DIGIT e) WHERE N BETWEEN :F AND :L",
                  {{"F", first}, {"L", last}});
    }

    // One stored value of the table, as text.
    std::string stored(const std::string& column, int id)
    {
        db::Query q;
        q.setSql("SELECT " + column + " FROM GRID_ITEM WHERE ID = " + std::to_string(id));
        q.open();
        return q.field(0).asString();
    }

    testdb::TestDatabase t;
    std::shared_ptr<db::Connection> conn;
    db::UpdateSql update{"UPD_Itens"};
    db::Query items;
    db::DataSource source;
};
