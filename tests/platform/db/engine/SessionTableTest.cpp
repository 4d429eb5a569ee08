/*
 * Checks working tables (CREATE GLOBAL TEMPORARY TABLE), whose definition is shared through the
 * database while each session has rows of its own. A definition and its indexes are recorded in
 * the database, and other sessions make the table from that record, whether they open later or
 * were already open and use it for the first time. Dropping the table or index removes the record.
 * Most tests therefore define on one session and look from another, which needs a database both
 * can reach. One further test covers SQLite's URI names and journal modes.
 */
#include "base/Text.h"
#include "db/SqlError.h"
#include "db/postgresql/PgServerSession.h"
#include "EngineFixture.h"
#include "testdb/EmptyDatabase.h"

namespace {

// Whether the session `c` has the index `index` (its name without the schema) on its working table
// `table`: on the embedded file the plan of `sql` takes it, on a server its catalog shows it on the
// session's table (a table this small is read whole whatever indexes it has).
bool sessionHasIndex(db::Connection& c, const std::string& sql, const std::string& table, const std::string& index)
{
    const bool server = onServer(c);
    // On the server, to_regclass gives null when the session has no such table; the query then
    // finds no rows and the answer is false.
    const std::string text =
        server ? "SELECT c.relname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid WHERE i.indrelid = "
                 "to_regclass('pg_temp." + base::text::lower(db::postgresql::PgServerSession::sessionTableName(table)) + "')"
               : "EXPLAIN QUERY PLAN " + c.adapt(sql).sql;
    // Goes straight to the driver, since the text is already in the backend's own dialect; on the
    // file, adapt() has translated the inner statement first.
    auto rows = c.driver().prepare(text, text);
    bool found = false;
    // Column 3 of SQLite's EXPLAIN QUERY PLAN is the step's description, which names the index
    // used; on the server column 0 is the index name. Both are upper-cased because PostgreSQL
    // folds names to lower case, so `index` must be passed in upper case.
    while (rows->step(text))
        found = found || base::text::upper(rows->textAt(server ? 0 : 3)).find(index) != std::string::npos;
    return found;
}

// The recorded definitions of `kind` whose name is `name`.
std::vector<std::string> recordedAs(db::Connection& c, std::string_view kind, const std::string& name)
{
    std::vector<std::string> out;
    for (const std::string& d : recordedDefinitions(c, kind))
        if (d.rfind(name + "|", 0) == 0)
            out.push_back(d);
    return out;
}

} // namespace

TEST(SessionTables, IndexesOfAWorkingTableAreMadeOnEveryConnection)
{
    testdb::TestDatabase t({.databaseName = {}, .onFile = true});
    auto a = t.connection();
    a->execute("CREATE GLOBAL TEMPORARY TABLE KELVO.T_CHAVES (CHAVE NUMBER(9), NOME VARCHAR2(10)) "
               "ON COMMIT PRESERVE ROWS");
    a->execute("CREATE UNIQUE INDEX KELVO.UK_T_CHAVES ON KELVO.T_CHAVES (CHAVE)");
    a->execute("CREATE INDEX KELVO.IX_T_CHAVES_NOME ON KELVO.T_CHAVES (NOME)");
    // Opened after the table and both indexes were defined on the other connection, so whatever it
    // has was made from their records.
    auto b = t.openSession();
    b->execute("INSERT INTO KELVO.T_CHAVES (CHAVE) VALUES (1)");
    // The refusal of the second 1 proves the unique index; the plain index has no such visible
    // effect and is looked up instead.
    EXPECT_THROW(b->execute("INSERT INTO KELVO.T_CHAVES (CHAVE) VALUES (1)"), db::SqlError);
    EXPECT_TRUE(sessionHasIndex(*b, "SELECT CHAVE FROM KELVO.T_CHAVES WHERE NOME = 'x'", "KELVO.T_CHAVES", "IX_T_CHAVES_NOME"));
    // The row inserted by the other session is not seen here.
    EXPECT_EQ(count(*a, "SELECT COUNT(*) FROM KELVO.T_CHAVES"), 0);
}

TEST(SessionTables, ADefinitionWrittenOverSeveralLinesIsMadeAgainOnTheSameConnection)
{
    testdb::EmptyDatabase empty;
    // The line breaks inside the statement and the quoted table name in the comment test that the
    // definition is recognised by its SQL, not by the look of one line. T_OUTRA must not be
    // recorded.
    const std::vector<database::SchemaFile> files = {
        {"01_KELVO.sql", "-- @version 1\n"
                         "-- \"KELVO.T_OUTRA\" is named in this comment only\n"
                         "CREATE GLOBAL TEMPORARY TABLE\n  KELVO.T_LINHAS\n  (A NUMBER(9))\n  ON COMMIT PRESERVE ROWS;\n"},
    };
    auto conn = empty.open();
    ASSERT_NO_THROW(database::applySchema(*conn, files));
    conn->execute("INSERT INTO KELVO.T_LINHAS VALUES (1)");
    auto other = empty.open();
    // The count succeeds only if this session could make the table from the recorded text; 0 shows
    // that it did not inherit the first session's row.
    EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM KELVO.T_LINHAS"), 0);
    const auto tables = recordedDefinitions(*other, "table");
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].substr(0, tables[0].find('|')), "KELVO.T_LINHAS");
}

TEST(SessionTables, ADroppedWorkingTableIsNotMadeAgain)
{
    testdb::TestDatabase t({.databaseName = {}, .onFile = true});
    {
        // The defining session ends with the block, so the next one has only the records to go by.
        auto a = t.openSession();
        a->execute("CREATE GLOBAL TEMPORARY TABLE KELVO.T_VAI (A NUMBER(9)) ON COMMIT PRESERVE ROWS");
        a->execute("CREATE INDEX KELVO.IX_T_VAI ON KELVO.T_VAI (A)");
        EXPECT_EQ(recordedAs(*a, "table", "KELVO.T_VAI").size(), 1u);
        EXPECT_EQ(recordedAs(*a, "index", "KELVO.IX_T_VAI").size(), 1u);
        // The index is not dropped by name: its record has to go along with that of its table, or
        // a later session would try to index a table it does not have.
        a->execute("DROP TABLE KELVO.T_VAI");
    }
    auto b = t.openSession();
    EXPECT_THROW(count(*b, "SELECT COUNT(*) FROM KELVO.T_VAI"), db::SqlError);
    EXPECT_EQ(recordedAs(*b, "table", "KELVO.T_VAI").size(), 0u);
    EXPECT_EQ(recordedAs(*b, "index", "KELVO.IX_T_VAI").size(), 0u);
}

TEST(SessionTables, AFailedDefinitionLeavesNoRecord)
{
    testdb::TestDatabase t({.databaseName = {}});
    db::Connection& conn = t.conn();
    conn.execute("CREATE GLOBAL TEMPORARY TABLE KELVO.T_DUP (A NUMBER(9)) ON COMMIT PRESERVE ROWS");
    EXPECT_THROW(conn.execute("CREATE GLOBAL TEMPORARY TABLE KELVO.T_DUP (B NUMBER(9)) ON COMMIT PRESERVE ROWS"),
                 db::SqlError);
    // The refused definition has column B, the valid one column A. One record with A shows that
    // the failure neither added a second record nor overwrote the first.
    const auto recorded = recordedAs(conn, "table", "KELVO.T_DUP");
    ASSERT_EQ(recorded.size(), 1u);
    const std::string ddl = base::text::upper(recorded[0]);
    // Matched only up to NUM, so the check does not depend on how the rest of the type is written
    // in the record.
    EXPECT_NE(ddl.find("(A NUM"), std::string::npos) << recorded[0];
    EXPECT_EQ(ddl.find("(B NUM"), std::string::npos) << recorded[0];
    EXPECT_FALSE(conn.inTransaction());
}

TEST(SessionTables, AConnectionOpenedBeforeTheDefinitionMakesTheTableOnFirstUse)
{
    testdb::TestDatabase t({.databaseName = {}, .onFile = true});
    // Opened before the table exists anywhere, so it cannot have been made while this session was
    // opening.
    auto early = t.openSession();
    auto a = t.openSession();
    a->execute("CREATE GLOBAL TEMPORARY TABLE KELVO.T_TARDIA (A NUMBER(9)) ON COMMIT PRESERVE ROWS");
    a->execute("INSERT INTO KELVO.T_TARDIA VALUES (1)");
    early->execute("INSERT INTO KELVO.T_TARDIA VALUES (2)");
    // The second insert must find the table made by the first. Were the table made anew on each
    // use, the count below would be 1 instead of 2.
    early->execute("INSERT INTO KELVO.T_TARDIA VALUES (3)");
    EXPECT_EQ(count(*early, "SELECT COUNT(*) FROM KELVO.T_TARDIA"), 2);
    EXPECT_EQ(count(*a, "SELECT COUNT(*) FROM KELVO.T_TARDIA"), 1);
    // A name with no recorded definition must still end in an error, not in endless attempts to
    // make it.
    EXPECT_THROW(count(*early, "SELECT COUNT(*) FROM KELVO.T_NENHUMA"), db::SqlError);
}

TEST(Connection, UriNamesAndMemoryDatabasesOpenWithTheirJournal)
{
    KELVO_SQLITE_ONLY("SQLite's URI names and journal modes");
    TempDir dir;
    // Asks SQLite itself which journal the open connection uses.
    auto journal = [](db::Connection& c) {
        auto p = c.driver().prepare("PRAGMA journal_mode", "PRAGMA journal_mode");
        EXPECT_TRUE(p->step("PRAGMA journal_mode"));
        return std::string(p->textAt(0));
    };
    auto file = database::openDatabase("file:" + dir.file("uri.db") + "?cache=private");
    EXPECT_EQ(journal(*file), "wal");
    // SQLite cannot keep a write-ahead log for a database in memory, so "memory" is the expected
    // answer there, for the URI form as for ":memory:".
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
        // The category separates the wanted duplicate-key error from others, such as a missing
        // table, which would also be an SqlError.
        EXPECT_EQ(e.category(), db::SqlError::Category::Constraint) << e.what();
    }
    EXPECT_EQ(count(t.conn(), "SELECT COUNT(*) FROM KELVO.T_IDX"), 0) << "each session has its own rows";

    t.execute("DROP INDEX KELVO.UK_T_IDX");
    auto afterDrop = t.openSession();
    afterDrop->execute("INSERT INTO KELVO.T_IDX (CHAVE) VALUES (1)");
    // The same pair of inserts that failed before now succeeds, since a session opened after the
    // drop no longer makes the unique index.
    EXPECT_NO_THROW(afterDrop->execute("INSERT INTO KELVO.T_IDX (CHAVE) VALUES (1)"));

    t.execute("DROP TABLE KELVO.T_IDX");
    auto afterTableDrop = t.openSession();
    EXPECT_THROW(count(*afterTableDrop, "SELECT COUNT(*) FROM KELVO.T_IDX"), db::SqlError);
}
