// Two sessions on one database, each with a dataset over the same row: a save or deletion through
// the update object writes only over the row it was read from.

#include "db/Connection.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/SqlError.h"
#include "db/UpdateSql.h"
#include "testdb/TestDatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using ::testing::HasSubstr;

namespace {

class StoredRowCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.execute("CREATE TABLE KELVO.T_FICHA (ID NUMBER(9) NOT NULL PRIMARY KEY, NOME VARCHAR2(40), "
                  "VALOR NUMBER(15,2), DATA DATE, NOTA VARCHAR2(40))");
        t.execute("INSERT INTO KELVO.T_FICHA (ID, NOME, VALOR, DATA) VALUES (1, 'Arroz', 10.5, DATE '2024-06-30')");
        t.execute("INSERT INTO KELVO.T_FICHA (ID, NOME, VALOR, DATA) VALUES (2, 'Feijão', NULL, NULL)");
        // NOTA is no column of the modify statement: another session's change of it is no conflict.
        upd.setModifySql("UPDATE KELVO.T_FICHA SET ID = :ID, NOME = :NOME, VALOR = :VALOR, DATA = :DATA "
                         "WHERE ID = :OLD_ID");
        upd.setDeleteSql("DELETE FROM KELVO.T_FICHA WHERE ID = :OLD_ID");
        q.setSql("SELECT ID, NOME, VALOR, DATA FROM KELVO.T_FICHA ORDER BY ID");
        q.setCachedUpdates(true);
        q.setUpdateObject(&upd);
        q.open();
        other = t.openSession();
    }

    // Changes the name of the current record and writes it.
    void save(const std::string& nome)
    {
        q.edit();
        q.fieldByName("NOME").setAsString(nome);
        q.post();
        q.applyUpdates();
        q.commitUpdates();
    }

    std::string stored(int id)
    {
        return t.scalar("SELECT NOME || '/' || TO_CHAR(VALOR) || '/' || TO_CHAR(DATA, 'DD/MM/YYYY') FROM KELVO.T_FICHA "
                        "WHERE ID = :ID",
                        {{"ID", id}})
            .toString();
    }

    // The refusal of `write`: its text, empty when it went through; a refusal must be Stale.
    std::string refusal(const std::function<void()>& write)
    {
        try {
            write();
        } catch (const db::SqlError& e) {
            EXPECT_EQ(e.category(), db::SqlError::Category::Stale) << e.what();
            return e.cause();
        }
        return {};
    }

    testdb::TestDatabase t{[] {
        testdb::Options o;
        o.onFile = true;
        return o;
    }()};
    std::shared_ptr<db::Connection> other;
    db::UpdateSql upd{"UPD_Ficha"};
    db::Query q;
};


TEST_F(StoredRowCheckTest, ASaveOfAnUnchangedRowGoesThrough)
{
    EXPECT_EQ(refusal([&] { save("Arroz integral"); }), "");
    EXPECT_EQ(stored(1), "Arroz integral/10,5/30/06/2024");
    // And again from the values the first save left.
    EXPECT_EQ(refusal([&] { save("Arroz agulhinha"); }), "");
    EXPECT_EQ(stored(1), "Arroz agulhinha/10,5/30/06/2024");
}

TEST_F(StoredRowCheckTest, AStaleSaveIsRefusedAndTheOtherUsersChangeStays)
{
    struct Case {
        const char* what;
        const char* change;
        const char* after;
    } cases[] = {
        {"a text", "UPDATE KELVO.T_FICHA SET NOME = 'Arroz parboilizado' WHERE ID = 1", "Arroz parboilizado/10,5/30/06/2024"},
        {"a number", "UPDATE KELVO.T_FICHA SET VALOR = 11 WHERE ID = 1", "Arroz/11/30/06/2024"},
        {"a date", "UPDATE KELVO.T_FICHA SET DATA = DATE '2024-07-01' WHERE ID = 1", "Arroz/10,5/01/07/2024"},
        {"a value cleared", "UPDATE KELVO.T_FICHA SET VALOR = NULL WHERE ID = 1", "Arroz//30/06/2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.execute("UPDATE KELVO.T_FICHA SET NOME = 'Arroz', VALOR = 10.5, DATA = DATE '2024-06-30' WHERE ID = 1");
        q.close();
        q.open();
        other->execute(c.change);
        EXPECT_THAT(refusal([&] { save("Arroz integral"); }), HasSubstr("changed by another session"));
        EXPECT_EQ(stored(1), c.after);
        q.cancelUpdates();
    }
}

TEST_F(StoredRowCheckTest, AValueGivenToAnEmptyFieldMeanwhileIsAConflict)
{
    ASSERT_TRUE(q.locate("ID", db::Value(2)));
    other->execute("UPDATE KELVO.T_FICHA SET VALOR = 3 WHERE ID = 2");
    EXPECT_THAT(refusal([&] { save("Feijão preto"); }), HasSubstr("changed by another session"));
    EXPECT_EQ(stored(2), "Feijão/3/");
}

TEST_F(StoredRowCheckTest, AColumnTheSaveDoesNotWriteIsNoConflict)
{
    other->execute("UPDATE KELVO.T_FICHA SET NOTA = 'conferido' WHERE ID = 1");
    EXPECT_EQ(refusal([&] { save("Arroz integral"); }), "");
    EXPECT_EQ(t.scalar("SELECT NOTA FROM KELVO.T_FICHA WHERE ID = 1").toString(), "conferido");
}

TEST_F(StoredRowCheckTest, ASaveOrDeletionOfARowRemovedMeanwhileIsRefused)
{
    other->execute("DELETE FROM KELVO.T_FICHA WHERE ID = 1");
    EXPECT_THAT(refusal([&] { save("Arroz integral"); }), HasSubstr("removed by another session"));
    q.cancelUpdates();
    EXPECT_THAT(refusal([&] {
                    q.deleteRecord();
                    q.applyUpdates();
                }),
                HasSubstr("removed by another session"));
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO.T_FICHA").toInt(), 1);
}

TEST_F(StoredRowCheckTest, ADeletionOfARowChangedMeanwhileIsRefused)
{
    other->execute("UPDATE KELVO.T_FICHA SET NOME = 'Arroz parboilizado' WHERE ID = 1");
    EXPECT_THAT(refusal([&] {
                    q.deleteRecord();
                    q.applyUpdates();
                }),
                HasSubstr("changed by another session"));
    EXPECT_EQ(stored(1), "Arroz parboilizado/10,5/30/06/2024");
}

TEST_F(StoredRowCheckTest, ARefusedSaveLeavesTheCallersTransactionOpenAndItsWorkKept)
{
    other->execute("UPDATE KELVO.T_FICHA SET NOME = 'Arroz parboilizado' WHERE ID = 1");
    t.conn().startTransaction();
    t.execute("INSERT INTO KELVO.T_FICHA (ID, NOME) VALUES (3, 'Sal')");
    EXPECT_THAT(refusal([&] { save("Arroz integral"); }), HasSubstr("changed by another session"));
    EXPECT_TRUE(t.conn().inTransaction());
    t.conn().commit();
    EXPECT_EQ(t.scalar("SELECT NOME FROM KELVO.T_FICHA WHERE ID = 3").toString(), "Sal");
}

// A deletion written as a block of plain deletes (what hangs on the row, then the row) is checked
// by its last statement, the row's own: over a row another session changed or removed it deletes
// nothing, the rows that hang on it included.
TEST_F(StoredRowCheckTest, ABlockOfDeletesIsCheckedByTheRowsOwnStatement)
{
    t.execute("CREATE TABLE KELVO.T_FICHA_ITEM (ID_FICHA NUMBER(9), ITEM NUMBER(9))");
    upd.setDeleteSql("BEGIN\n"
                     "  DELETE FROM KELVO.T_FICHA_ITEM WHERE ID_FICHA = :OLD_ID;\n"
                     "  DELETE FROM KELVO.T_FICHA WHERE ID = :OLD_ID;\n"
                     "END;");
    const struct {
        const char* what;
        const char* change; // another session's, before the deletion
        const char* refusal;
        int fichas, itens;  // left after it
    } cases[] = {
        {"an unchanged row", nullptr, "", 1, 0},
        {"a row changed meanwhile", "UPDATE KELVO.T_FICHA SET VALOR = 11 WHERE ID = 1", "changed by another session", 2, 1},
        {"a row removed meanwhile", "DELETE FROM KELVO.T_FICHA WHERE ID = 1", "removed by another session", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t.execute("DELETE FROM KELVO.T_FICHA_ITEM");
        t.execute("DELETE FROM KELVO.T_FICHA WHERE ID = 1");
        t.execute("INSERT INTO KELVO.T_FICHA (ID, NOME, VALOR, DATA) VALUES (1, 'Arroz', 10.5, DATE '2024-06-30')");
        t.execute("INSERT INTO KELVO.T_FICHA_ITEM (ID_FICHA, ITEM) VALUES (1, 7)");
        q.close();
        q.open();
        if (c.change)
            other->execute(c.change);
        const std::string refused = refusal([&] {
            q.deleteRecord();
            q.applyUpdates();
        });
        if (*c.refusal)
            EXPECT_THAT(refused, HasSubstr(c.refusal));
        else
            EXPECT_EQ(refused, "");
        q.cancelUpdates();
        EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO.T_FICHA").toInt(), c.fichas);
        EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO.T_FICHA_ITEM").toInt(), c.itens);
    }
}

// A caller that writes the record's change by a block of its own checks the row the same way.
TEST_F(StoredRowCheckTest, ACallersOwnBlockIsCheckedAgainstTheRecordsOldValues)
{
    const std::string bloco = "BEGIN UPDATE KELVO.T_FICHA SET NOME = :NOME, VALOR = :VALOR WHERE ID = :OLD_ID; END;";
    const std::vector<std::string> campos = {"ID", "NOME", "VALOR"};
    const std::vector<db::Value> lidos = {db::Value(1), db::Value("Arroz"), db::Value(10.5)};
    EXPECT_EQ(refusal([&] { upd.checkStoredRow(t.conn(), bloco, campos, lidos); }), "");
    other->execute("UPDATE KELVO.T_FICHA SET VALOR = 12 WHERE ID = 1");
    EXPECT_THAT(refusal([&] { upd.checkStoredRow(t.conn(), bloco, campos, lidos); }),
                HasSubstr("changed by another session since it was read (VALOR)"));
    // A block that calls a procedure cannot be read for its row: it is left unchecked.
    EXPECT_EQ(refusal([&] { upd.checkStoredRow(t.conn(), "BEGIN KELVO.PKG_X.GRAVA(:OLD_ID); END;", campos, lidos); }), "");
}

} // namespace
