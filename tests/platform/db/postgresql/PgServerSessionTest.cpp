#include "db/postgresql/PgServerSession.h"
#include "db/postgresql/PgStatement.h"

#include "db/SqlError.h"
#include "testdb/ServerDatabases.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace db::postgresql {
namespace {

struct PgServerSessionTest : ::testing::Test {
    testdb::server::ScratchDatabase database;
    std::unique_ptr<PgServerSession> driver = PgServerSession::open(database.url(), testdb::server::password(), {"KELVO", "KELVO_FIS"});

    std::unique_ptr<PgServerSession> secondSession() { return PgServerSession::open(database.url(), testdb::server::password(), {"KELVO"}); }

    std::string scalar(PgServerSession& d, const std::string& sql)
    {
        PgStatement st(d, sql, 0, sql);
        if (!st.execute())
            return "no row";
        return st.isNull(0) ? "NULL" : st.value(0, ColumnType::String).toString();
    }
};

TEST_F(PgServerSessionTest, TheSessionStateReachesTheServer)
{
    std::map<std::string, Value, std::less<>> values{{"KELVO.PKG_KELVO.EMPRESA", Value(std::int64_t{7})}};
    SessionState state;
    state.user = "KELVO_USER_DEMO";
    state.clockOffsetMs = 3LL * 86400 * 1000;
    state.values = &values;
    driver->syncSession(state);
    EXPECT_EQ(scalar(*driver, "SELECT kelvo_engine.session_user_name()"), "KELVO_USER_DEMO");
    EXPECT_EQ(scalar(*driver, "SELECT current_setting('kelvo.v_kelvo__pkg_kelvo__empresa')"), "7");
    const base::DateTime expected = base::DateTime::now().addDays(3);
    PgStatement st(*driver, "SELECT kelvo_engine.sysdate()", 0, "SYSDATE");
    ASSERT_TRUE(st.execute());
    EXPECT_LE(std::llabs(st.value(0).toDateTime().msecs() - expected.msecs()), 2000);

    // A rollback undoes the settings made in the transaction; they are sent again.
    driver->begin();
    values["KELVO.PKG_KELVO.EMPRESA"] = Value(std::int64_t{8});
    driver->syncSession(state);
    driver->rollback();
    EXPECT_EQ(scalar(*driver, "SELECT current_setting('kelvo.v_kelvo__pkg_kelvo__empresa')"), "7");
    driver->syncSession(state);
    EXPECT_EQ(scalar(*driver, "SELECT current_setting('kelvo.v_kelvo__pkg_kelvo__empresa')"), "8");
    values.erase("KELVO.PKG_KELVO.EMPRESA");
    driver->syncSession(state);
    EXPECT_EQ(scalar(*driver, "SELECT nullif(current_setting('kelvo.v_kelvo__pkg_kelvo__empresa', true), '')"), "NULL");
}

TEST_F(PgServerSessionTest, AFailedStatementInsideATransactionUndoesItselfAlone)
{
    PgStatement create(*driver, "CREATE TABLE KELVO.T (ID NUMERIC(9) PRIMARY KEY)", 0, "CREATE");
    create.execute();
    driver->begin();
    PgStatement insert(*driver, "INSERT INTO KELVO.T (ID) VALUES ($1)", 1, "INSERT INTO KELVO.T (ID) VALUES (:ID)");
    insert.bind(0, Value(1));
    insert.execute();
    EXPECT_EQ(insert.changes(), 1);
    EXPECT_THROW(insert.execute(), SqlError); // the same key again
    insert.bind(0, Value(2));
    insert.execute();
    driver->commit();
    EXPECT_EQ(scalar(*driver, "SELECT COUNT(*) FROM KELVO.T"), "2");
}

TEST_F(PgServerSessionTest, ParametersAreTypedByTheValuesBound)
{
    PgStatement st(*driver, "SELECT $1 * 2 AS dobro, $1 AS \"Valor\"", 1, "SELECT :V * 2 DOBRO, :V \"Valor\" FROM DUAL");
    st.bind(0, Value(21));
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.value(0).toDouble(), 42);
    EXPECT_EQ(st.columnName(0), "DOBRO");
    EXPECT_EQ(st.columnName(1), "vALOR"); // the adapter sends "Valor" as "vALOR"
    st.bind(0, Value(1.25));
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.value(0).toDouble(), 2.5);
    st.bind(0, Value(base::DateTime::fromParts(2024, 1, 31)));
    EXPECT_THROW(st.execute(), SqlError); // a date times two
}

TEST_F(PgServerSessionTest, ColumnsAreKnownBeforeTheFirstRunAndKeepTheirDeclaredTypes)
{
    PgStatement create(*driver,
                       "CREATE TABLE KELVO.NOTA (NUMERO NUMERIC(9), VALOR NUMERIC(15,2), NOME VARCHAR(40), DATA TIMESTAMP(0))",
                       0, "CREATE");
    create.execute();
    PgStatement st(*driver, "SELECT NUMERO, VALOR, NOME, DATA, NUMERO + 1 FROM KELVO.NOTA WHERE NUMERO = $1", 1, "Q");
    ASSERT_EQ(st.columnCount(), 5);
    EXPECT_EQ(st.columnDeclType(0), "NUMBER(9,0)");
    EXPECT_EQ(st.columnType(0), ColumnType::Integer);
    EXPECT_EQ(st.columnDeclType(1), "NUMBER(15,2)");
    EXPECT_EQ(st.columnType(1), ColumnType::Float);
    EXPECT_EQ(st.columnDeclType(2), "VARCHAR2(40)");
    EXPECT_EQ(st.columnType(3), ColumnType::DateTime);
    EXPECT_EQ(st.columnDeclType(4), "");
    EXPECT_EQ(st.columnType(4), ColumnType::Float);
}

TEST_F(PgServerSessionTest, SequencesAreNotUndoneByARollback)
{
    SequenceDef def;
    def.name = "KELVO_FIS.SQ_TESTE";
    def.start = 10;
    def.increment = 5;
    driver->createSequence(def);
    EXPECT_TRUE(driver->sequenceExists("kelvo_fis.sq_teste"));
    EXPECT_FALSE(driver->sequenceExists("KELVO_FIS.SQ_OUTRA"));
    driver->begin();
    EXPECT_EQ(driver->nextval("KELVO_FIS.SQ_TESTE"), 10);
    driver->rollback();
    EXPECT_EQ(driver->nextval("KELVO_FIS.SQ_TESTE"), 15);
    EXPECT_EQ(secondSession()->nextval("KELVO_FIS.SQ_TESTE"), 20);
}

TEST_F(PgServerSessionTest, WorkingTablesHoldEachSessionsRowsAlone)
{
    driver->defineSessionTable("KELVO.CLAUSULA_IN", "CREATE TEMP TABLE KELVO__CLAUSULA_IN (CHAVE NUMERIC(10) NOT NULL)");
    driver->defineSessionIndex("KELVO.IX_CLAUSULA", "KELVO.CLAUSULA_IN",
                               "CREATE INDEX KELVO__IX_CLAUSULA ON pg_temp.KELVO__CLAUSULA_IN (CHAVE)");
    EXPECT_TRUE(driver->isSessionTable("kelvo.clausula_in"));
    auto other = secondSession();
    EXPECT_TRUE(other->isSessionTable("KELVO.CLAUSULA_IN"));
    PgStatement mine(*driver, "INSERT INTO pg_temp.KELVO__CLAUSULA_IN (CHAVE) VALUES (1), (2)", 0, "I");
    mine.execute();
    PgStatement theirs(*other, "INSERT INTO pg_temp.KELVO__CLAUSULA_IN (CHAVE) VALUES (3)", 0, "I");
    theirs.execute();
    EXPECT_EQ(scalar(*driver, "SELECT string_agg(CHAVE::text, ',' ORDER BY CHAVE) FROM pg_temp.KELVO__CLAUSULA_IN"), "1,2");
    EXPECT_EQ(scalar(*other, "SELECT string_agg(CHAVE::text, ',' ORDER BY CHAVE) FROM pg_temp.KELVO__CLAUSULA_IN"), "3");
    EXPECT_EQ(scalar(*other, "SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'kelvo__ix_clausula' "
                             "AND schemaname::regnamespace = pg_my_temp_schema()"), "1");
    // Rows stay across commits, as ON COMMIT PRESERVE ROWS keeps them.
    driver->begin();
    driver->commit();
    EXPECT_EQ(scalar(*driver, "SELECT COUNT(*) FROM pg_temp.KELVO__CLAUSULA_IN"), "2");
}

// A program that ends in the middle of a transaction (killed, its connection dropped) leaves
// nothing of it: the server rolls the transaction back.
TEST_F(PgServerSessionTest, ATransactionOfAProgramThatIsKilledLeavesNothing)
{
    PgStatement create(*driver, "CREATE TABLE KELVO.T (ID NUMERIC(9))", 0, "CREATE");
    create.execute();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Its own session, opened after the fork.
        close(ready[0]);
        try {
            auto mine = PgServerSession::open(database.url(), testdb::server::password(), {"KELVO"});
            mine->begin();
            PgStatement insert(*mine, "INSERT INTO KELVO.T (ID) SELECT generate_series(1, 1000)", 0, "INSERT");
            insert.execute();
            const char done = 'x';
            if (write(ready[1], &done, 1) != 1)
                _exit(2);
            pause(); // killed here, the transaction open
        } catch (...) {
        }
        _exit(1);
    }
    close(ready[1]);
    char done = 0;
    const bool started = read(ready[0], &done, 1) == 1;
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(started) << "the second program did not begin its transaction";
    ASSERT_TRUE(WIFSIGNALED(status));
    // Uncommitted rows are invisible anyway: what counts is that the killed session's server
    // process ends (the server rolls its transaction back) and no row appears after it.
    std::string sessions;
    for (int i = 0; i < 200; ++i) {
        sessions = scalar(*driver, "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database()");
        if (sessions == "1")
            break;
        usleep(25'000);
    }
    EXPECT_EQ(sessions, "1");
    EXPECT_EQ(scalar(*driver, "SELECT COUNT(*) FROM KELVO.T"), "0");
}

} // namespace
} // namespace db::postgresql

namespace db::postgresql {
namespace {

// A database that a newer program upgraded is refused before this program writes to it: its
// engine objects stay as the newer program left them.
TEST(PgDriverOpen, RefusesANewerSchemaBeforeWritingAnything)
{
    testdb::server::ScratchDatabase database;
    {
        auto newer = PgServerSession::open(database.url(), testdb::server::password(), {"KELVO"});
        newer->session().exec("CREATE TABLE kelvo_engine.kelvo_engine_schema_version (version integer NOT NULL)");
        newer->session().exec("INSERT INTO kelvo_engine.kelvo_engine_schema_version VALUES (99)");
        newer->session().exec("COMMENT ON SCHEMA kelvo_engine IS 'kelvo engine of a newer program'");
    }
    try {
        PgServerSession::open(database.url(), testdb::server::password(), {"KELVO", "KELVO_FIS"}, 3);
        FAIL() << "no error";
    } catch (const SqlError& e) {
        EXPECT_NE(e.cause().find("foi feito por uma versão mais nova deste programa (versão 99 do esquema; este "
                                 "programa conhece até a versão 3)"),
                  std::string::npos)
            << e.cause();
        EXPECT_EQ(e.cause().find('\n'), std::string::npos) << e.cause();
    }
    auto look = PgSession::connect(database.url(), testdb::server::password());
    PgResult stamp = look->exec("SELECT obj_description(oid, 'pg_namespace') FROM pg_namespace "
                                "WHERE nspname = 'kelvo_engine'");
    EXPECT_EQ(stamp.text(0, 0), "kelvo engine of a newer program");
    PgResult fis = look->exec("SELECT count(*) FROM pg_namespace WHERE nspname = 'kelvo_fis'");
    EXPECT_EQ(fis.text(0, 0), "0");
}

} // namespace
} // namespace db::postgresql

namespace db::postgresql {
namespace {

// A parameter whose type the text leaves open (:X IS NULL) is described as a text before a value
// is bound, and runs with the type of the value bound.
TEST(PgStatementDescribe, AParameterOfNoTypeInTheTextIsDescribedAsAText)
{
    testdb::server::ScratchDatabase database;
    auto driver = PgServerSession::open(database.url(), testdb::server::password(), {});
    PgStatement st(*driver, "SELECT CASE WHEN $1 IS NULL THEN 'nulo' ELSE 'valor' END AS R", 1, "Q");
    ASSERT_EQ(st.columnCount(), 1);
    EXPECT_EQ(st.columnName(0), "R");
    st.bind(0, Value(5));
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.value(0).toString(), "valor");
    st.bind(0, Value());
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.value(0).toString(), "nulo");
}

} // namespace
} // namespace db::postgresql
