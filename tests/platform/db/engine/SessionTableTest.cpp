#include "db/SqlError.h"
#include "EngineFixture.h"

namespace {

// Whether the query plan of `sql` on `c` uses the index `index`.
bool usesIndex(db::Connection& c, const std::string& sql, const std::string& index)
{
    const std::string text = "EXPLAIN QUERY PLAN " + c.adapt(sql).sql;
    auto plan = c.driver().prepare(text, text);
    bool found = false;
    while (plan->step(text))
        found = found || plan->textAt(3).find(index) != std::string_view::npos;
    return found;
}

} // namespace

TEST(SessionTables, IndexesOfAWorkingTableAreMadeOnEveryConnection)
{
    TempDir dir;
    auto path = dir.file("gtt-index.db");
    auto a = database::openDatabase(path);
    a->execute("CREATE GLOBAL TEMPORARY TABLE KELVO.T_CHAVES (CHAVE NUMBER(9), NOME VARCHAR2(10)) "
               "ON COMMIT PRESERVE ROWS");
    a->execute("CREATE UNIQUE INDEX KELVO.UK_T_CHAVES ON KELVO.T_CHAVES (CHAVE)");
    a->execute("CREATE INDEX KELVO.IX_T_CHAVES_NOME ON KELVO.T_CHAVES (NOME)");
    auto b = database::openDatabase(path);
    b->execute("INSERT INTO KELVO.T_CHAVES (CHAVE) VALUES (1)");
    EXPECT_THROW(b->execute("INSERT INTO KELVO.T_CHAVES (CHAVE) VALUES (1)"), db::SqlError);
    EXPECT_TRUE(usesIndex(*b, "SELECT CHAVE FROM KELVO.T_CHAVES WHERE NOME = 'x'", "KELVO.IX_T_CHAVES_NOME"));
    EXPECT_EQ(count(*a, "SELECT COUNT(*) FROM KELVO.T_CHAVES"), 0);
}

TEST(SessionTables, ADefinitionWrittenOverSeveralLinesIsMadeAgainOnTheSameConnection)
{
    TempDir dir;
    auto path = dir.file("gtt-lines.db");
    const std::vector<database::SchemaFile> files = {
        {"01_KELVO.sql", "-- @version 1\n"
                         "-- \"KELVO.T_OUTRA\" is named in this comment only\n"
                         "CREATE GLOBAL TEMPORARY TABLE\n  KELVO.T_LINHAS\n  (A NUMBER(9))\n  ON COMMIT PRESERVE ROWS;\n"},
    };
    auto conn = db::Connection::open(path, database::connectionOptions());
    ASSERT_NO_THROW(database::applySchema(*conn, files));
    conn->execute("INSERT INTO KELVO.T_LINHAS VALUES (1)");
    auto other = db::Connection::open(path, database::connectionOptions());
    EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM KELVO.T_LINHAS"), 0);
    db::Statement names(*other, "SELECT NAME FROM KELVO_ENGINE_TEMP_TABLES");
    ASSERT_TRUE(names.execute());
    EXPECT_EQ(names.value(0).toString(), "KELVO.T_LINHAS");
}

TEST(SessionTables, ADroppedWorkingTableIsNotMadeAgain)
{
    TempDir dir;
    auto path = dir.file("gtt-drop.db");
    {
        auto a = database::openDatabase(path);
        a->execute("CREATE GLOBAL TEMPORARY TABLE KELVO.T_VAI (A NUMBER(9)) ON COMMIT PRESERVE ROWS");
        a->execute("CREATE INDEX KELVO.IX_T_VAI ON KELVO.T_VAI (A)");
        a->execute("DROP TABLE KELVO.T_VAI");
    }
    auto b = database::openDatabase(path);
    EXPECT_THROW(count(*b, "SELECT COUNT(*) FROM KELVO.T_VAI"), db::SqlError);
    EXPECT_EQ(count(*b, "SELECT COUNT(*) FROM KELVO_ENGINE_TEMP_INDEXES"), 0);
}

TEST(SessionTables, AFailedDefinitionLeavesNoRecord)
{
    auto conn = database::openDatabase(":memory:");
    conn->execute("CREATE GLOBAL TEMPORARY TABLE KELVO.T_DUP (A NUMBER(9)) ON COMMIT PRESERVE ROWS");
    EXPECT_THROW(conn->execute("CREATE GLOBAL TEMPORARY TABLE KELVO.T_DUP (B NUMBER(9)) ON COMMIT PRESERVE ROWS"),
                 db::SqlError);
    db::Statement st(*conn, "SELECT DDL FROM KELVO_ENGINE_TEMP_TABLES WHERE NAME = 'KELVO.T_DUP'");
    ASSERT_TRUE(st.execute());
    EXPECT_NE(st.value(0).toString().find("A NUMBER(9)"), std::string::npos) << st.value(0).toString();
    EXPECT_FALSE(conn->inTransaction());
}

TEST(SessionTables, AConnectionOpenedBeforeTheDefinitionMakesTheTableOnFirstUse)
{
    TempDir dir;
    auto path = dir.file("gtt-late.db");
    auto early = database::openDatabase(path);
    auto a = database::openDatabase(path);
    a->execute("CREATE GLOBAL TEMPORARY TABLE KELVO.T_TARDIA (A NUMBER(9)) ON COMMIT PRESERVE ROWS");
    a->execute("INSERT INTO KELVO.T_TARDIA VALUES (1)");
    early->execute("INSERT INTO KELVO.T_TARDIA VALUES (2)");
    early->execute("INSERT INTO KELVO.T_TARDIA VALUES (3)");
    EXPECT_EQ(count(*early, "SELECT COUNT(*) FROM KELVO.T_TARDIA"), 2);
    EXPECT_EQ(count(*a, "SELECT COUNT(*) FROM KELVO.T_TARDIA"), 1);
    EXPECT_THROW(count(*early, "SELECT COUNT(*) FROM KELVO.T_NENHUMA"), db::SqlError);
}

TEST(Connection, UriNamesAndMemoryDatabasesOpenWithTheirJournal)
{
    TempDir dir;
    auto journal = [](db::Connection& c) {
        auto p = c.driver().prepare("PRAGMA journal_mode", "PRAGMA journal_mode");
        EXPECT_TRUE(p->step("PRAGMA journal_mode"));
        return std::string(p->textAt(0));
    };
    auto file = database::openDatabase("file:" + dir.file("uri.db") + "?cache=private");
    EXPECT_EQ(journal(*file), "wal");
    auto memory = database::openDatabase("file:kelvo-uri-mem?mode=memory&cache=shared");
    EXPECT_EQ(journal(*memory), "memory");
    auto plain = database::openDatabase(":memory:");
    EXPECT_EQ(journal(*plain), "memory");
}

// On either backend: an index made on a working table is made by every session that opens later,
// and a dropped index or table is made no more.
TEST(SessionTables, AnIndexOfAWorkingTableReachesTheSessionsOpenedLaterUntilItIsDropped)
{
    testdb::TestDatabase t({.onFile = true});
    t.execute("CREATE GLOBAL TEMPORARY TABLE KELVO.T_IDX (CHAVE NUMBER(9), NOME VARCHAR2(10)) ON COMMIT PRESERVE ROWS");
    t.execute("CREATE UNIQUE INDEX KELVO.UK_T_IDX ON KELVO.T_IDX (CHAVE)");
    auto later = t.openSession();
    later->execute("INSERT INTO KELVO.T_IDX (CHAVE) VALUES (1)");
    try {
        later->execute("INSERT INTO KELVO.T_IDX (CHAVE) VALUES (1)");
        ADD_FAILURE() << "the unique index of the working table is missing on the later session";
    } catch (const db::SqlError& e) {
        EXPECT_EQ(e.category(), db::SqlError::Category::Constraint) << e.what();
    }
    EXPECT_EQ(count(t.conn(), "SELECT COUNT(*) FROM KELVO.T_IDX"), 0) << "each session has its own rows";

    t.execute("DROP INDEX KELVO.UK_T_IDX");
    auto afterDrop = t.openSession();
    afterDrop->execute("INSERT INTO KELVO.T_IDX (CHAVE) VALUES (1)");
    EXPECT_NO_THROW(afterDrop->execute("INSERT INTO KELVO.T_IDX (CHAVE) VALUES (1)"));

    t.execute("DROP TABLE KELVO.T_IDX");
    auto afterTableDrop = t.openSession();
    EXPECT_THROW(count(*afterTableDrop, "SELECT COUNT(*) FROM KELVO.T_IDX"), db::SqlError);
}
