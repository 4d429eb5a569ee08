#pragma once
// A private in-memory database named "Data_Base" (the module's schema applied) with a small
// table of items made by the test, a query over it with cached updates through an update object,
// and its data source: what a list or detail form holds.

#include "database/Schema.h"
#include "db/DataSource.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/UpdateSql.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class GridFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = database::openDatabase(":memory:");
        dataBase = std::make_unique<db::Database>("Data_Base");
        dataBase->adoptHandle(conn);
        conn->executeNative(
            "CREATE TABLE GRID_ITEM (ID NUMBER(9) NOT NULL PRIMARY KEY, NAME VARCHAR2(40), PRICE NUMBER(15,2), "
            "CREATED DATE, ACTIVE NUMBER(1), FLAG CHAR(1), GROUP_ID NUMBER(9), NOTE VARCHAR2(200));"
            "INSERT INTO GRID_ITEM VALUES (1, 'Arroz', 1234.5, '2024-01-15 00:00:00', 1, 'S', 1, 'primeira');"
            "INSERT INTO GRID_ITEM VALUES (2, 'Feijão', 7.25, '2024-02-29 00:00:00', 0, 'N', 2, NULL);"
            "INSERT INTO GRID_ITEM VALUES (3, 'Açúcar', NULL, NULL, 1, 'S', 9, NULL);"
            "INSERT INTO GRID_ITEM VALUES (4, 'Café', -20, '2023-12-31 00:00:00', 0, 'N', 1, NULL);"
            "CREATE TABLE GRID_GROUP (GROUP_ID NUMBER(9) PRIMARY KEY, TITLE VARCHAR2(20), CODE VARCHAR2(5));"
            "INSERT INTO GRID_GROUP VALUES (1, 'Grãos', 'G');"
            "INSERT INTO GRID_GROUP VALUES (2, 'Leguminosas', 'L');"
            "INSERT INTO GRID_GROUP VALUES (3, 'Bebidas', 'B');");
        update.setModifySql(
            "UPDATE GRID_ITEM SET NAME = :NAME, PRICE = :PRICE, CREATED = :CREATED, ACTIVE = :ACTIVE, FLAG = :FLAG, "
            "GROUP_ID = :GROUP_ID, NOTE = :NOTE WHERE ID = :OLD_ID");
        items.setName("Q_Itens");
        items.setSql("SELECT ID, NAME, PRICE, CREATED, ACTIVE, FLAG, GROUP_ID, NOTE FROM GRID_ITEM ORDER BY ID");
        items.setCachedUpdates(true);
        items.setUpdateObject(&update);
        source.setDataSet(&items);
    }

    void TearDown() override
    {
        items.close();
        dataBase.reset();
        conn.reset();
    }

    // One stored value of the table, as text.
    std::string stored(const std::string& column, int id)
    {
        db::Query q;
        q.setSql("SELECT " + column + " FROM GRID_ITEM WHERE ID = " + std::to_string(id));
        q.open();
        return q.field(0).asString();
    }

    std::shared_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> dataBase;
    db::UpdateSql update{"UPD_Itens"};
    db::Query items;
    db::DataSource source;
};
