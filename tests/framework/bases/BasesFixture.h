#pragma once
// The test's database named "Data_Base" (testdb::TestDatabase: the module's schema and packages,
// on the backend of the run), a small table of items, the session user ANA of company 1, and
// helpers to set her restrictions.

#include "db/BlockRunner.h"
#include "db/Connection.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "testdb/TestDatabase.h"
#include "testsupport/DialogScript.h"
#include "ui/ModuleApplication.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class BasesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        testdb::Options options;
        options.user = "ANA";
        t = std::make_unique<testdb::TestDatabase>(options);
        conn = t->connection();
        base = &t->database();
        db::runBlock(*conn, "BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:empresa); END;", {{"empresa", db::Value(1)}});
        conn->execute("CREATE TABLE ITEM (ID NUMBER(9) NOT NULL PRIMARY KEY, NOME VARCHAR2(40), "
                      "PRECO NUMBER(15,2), CRIADO DATE)");
        for (int i = 1; i <= linhasIniciais; ++i)
            conn->execute("INSERT INTO ITEM (ID, NOME, PRECO, CRIADO) VALUES (:I, :N, :P, :D)",
                          {{"I", db::Value(i)}, {"N", db::Value(nomes[(i - 1) % 4])},
                           {"P", db::Value(i * 1.5)}, {"D", db::Value(base::DateTime::fromParts(2024, 1, i))}});
        ui::ModuleApplication::instance().setExceptionHandler(
            [this](QObject*, const std::exception& e) { erros.push_back(e.what()); });
    }

    void TearDown() override
    {
        ui::ModuleApplication::instance().removeExceptionHandler();
        base = nullptr;
        conn.reset();
        t.reset();
    }

    // The session keeps a user's restrictions once read, as the server's package does: each call
    // logs in as a new user with these restrictions.
    void restringe(int noInsert, int noUpdate, int noDelete)
    {
        const std::string usuario = "ANA" + std::to_string(++usuarios);
        conn->execute("INSERT INTO KELVO.RESTRICAO_USUARIO (USUARIO, CODIGO_EMPRESA, NO_INSERT, NO_UPDATE, NO_DELETE) "
                      "VALUES (:U, NULL, :I, :A, :D)",
                      {{"U", db::Value(usuario)}, {"I", db::Value(noInsert)}, {"A", db::Value(noUpdate)},
                       {"D", db::Value(noDelete)}});
        conn->setUser(usuario);
    }
    int usuarios = 0;

    // The stored rows, "id|nome" each, in key order.
    std::vector<std::string> itens()
    {
        db::Query q;
        q.setSql("SELECT ID, NOME FROM ITEM ORDER BY ID");
        q.open();
        std::vector<std::string> r;
        for (; !q.eof(); q.next())
            r.push_back(q.field(0).asString() + "|" + q.field(1).asString());
        return r;
    }

public:
    static void preparaItens(db::Query& q, db::UpdateSql& u)
    {
        q.setSql("SELECT ID, NOME, PRECO, CRIADO FROM ITEM\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY ID");
        q.setCachedUpdates(true);
        u.setModifySql("UPDATE ITEM SET NOME = :NOME, PRECO = :PRECO, CRIADO = :CRIADO WHERE ID = :OLD_ID");
        u.setInsertSql("INSERT INTO ITEM (ID, NOME, PRECO, CRIADO) VALUES (:ID, :NOME, :PRECO, :CRIADO)");
        u.setDeleteSql("DELETE FROM ITEM WHERE ID = :OLD_ID");
        q.setUpdateObject(&u);
    }

protected:
    static constexpr int linhasIniciais = 4;
    static constexpr const char* nomes[] = {"Arroz", "Feijão", "Café", "Açúcar"};

    std::unique_ptr<testdb::TestDatabase> t;
    std::shared_ptr<db::Connection> conn;
    db::Database* base = nullptr;
    std::vector<std::string> erros;
};
