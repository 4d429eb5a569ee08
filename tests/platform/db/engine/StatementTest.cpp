/*
 * Checks how statements behave on a connection: running, binding, reading rows, counting changes
 * and failing. A db::Statement is prepared once, takes values by name, and execute() then stands
 * on the first row while next() moves on; Connection::execute() does all this in one call and
 * returns the number of rows changed. The tests look mostly at what is left between runs, such as
 * an old cursor, an old change count, a failed constraint or the type of a previous value. Two
 * tests run the SQL console to see the same rules from outside.
 */
#include "db/SqlError.h"
#include "tools/kelvo-sql/SqlConsole.h"
#include "EngineFixture.h"

#include <sstream>

using db::Value;

TEST_F(EngineTest, ExecuteRunsADmlStatementWithReturningRowsOnce)
{
    conn->execute("CREATE TABLE KELVO.T_RET (A NUMBER(9))");
    conn->execute("INSERT INTO KELVO.T_RET VALUES (1)");
    conn->execute("INSERT INTO KELVO.T_RET VALUES (2)");
    // Two rows come back; running the statement a second time would change the row that is
    // still below 3 once more.
    EXPECT_EQ(conn->execute("UPDATE KELVO.T_RET SET A = A + 1 WHERE A < 3 RETURNING A"), 2);
    // One run turns 1 and 2 into 2 and 3. A second would also raise the new 2 and leave 3 and 3,
    // so the values show what the returned count alone might hide.
    db::Statement st(*conn, "SELECT A FROM KELVO.T_RET ORDER BY A");
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.value(0).toInt(), 2);
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.value(0).toInt(), 3);
    EXPECT_FALSE(st.next());
}

TEST_F(EngineTest, ChangesCountsOnlyTheRowsOfTheStatementItself)
{
    conn->execute("CREATE TABLE KELVO.T_CHG (A NUMBER(9))");
    EXPECT_EQ(conn->execute("INSERT INTO KELVO.T_CHG SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM DUAL"), 2);
    // These follow an insert of two rows. SQLite's own change counter keeps its last value through
    // statements that are not INSERT, UPDATE or DELETE, so a definition or a query could wrongly
    // report 2 instead of 0. The order matters: the DELETE comes last and still finds its row.
    struct Case {
        const char* sql;
        int changes;
    } cases[] = {
        {"CREATE TABLE KELVO.T_CHG2 (B NUMBER(9))", 0},
        {"SELECT A FROM KELVO.T_CHG", 0},
        {"UPDATE KELVO.T_CHG SET A = A WHERE A = 99", 0},
        {"CREATE INDEX KELVO.IX_CHG ON KELVO.T_CHG (A)", 0},
        {"DELETE FROM KELVO.T_CHG WHERE A = 1", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(conn->execute(c.sql), c.changes) << c.sql;
}

TEST(SqlConsole, ReportsNoChangedRowsForADefinition)
{
    testdb::TestDatabase t({.databaseName = {}, .onFile = true});
    std::istringstream in("CREATE TABLE KELVO.T_CONS2 (A NUMBER(9));\n"
                          "INSERT INTO KELVO.T_CONS2 SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM DUAL;\n"
                          "CREATE TABLE KELVO.T_CONS3 (A NUMBER(9));\n");
    std::ostringstream out, err;
    EXPECT_EQ(tools::sqlConsoleMain({t.file()}, in, out, err), 0) << err.str();
    // The last 0 is the telling one: that CREATE TABLE comes right after an insert of two rows.
    EXPECT_EQ(out.str(), "0 row(s) changed.\n2 row(s) changed.\n0 row(s) changed.\n");
}

TEST(SqlConsole, CreatesSequencesAndWorkingTablesAsTheSchemaDoes)
{
    testdb::TestDatabase t({.databaseName = {}, .onFile = true});
    std::istringstream in("CREATE SEQUENCE KELVO.SQ_CONSOLE START WITH 5;\n"
                          "CREATE GLOBAL TEMPORARY TABLE KELVO.T_CONSOLE_GTT (A NUMBER(9)) ON COMMIT PRESERVE ROWS;\n"
                          "CREATE INDEX KELVO.IX_CONSOLE_GTT ON KELVO.T_CONSOLE_GTT (A);\n"
                          "SELECT KELVO.SQ_CONSOLE.NEXTVAL N FROM DUAL;\n");
    std::ostringstream out, err;
    EXPECT_EQ(tools::sqlConsoleMain({t.file()}, in, out, err), 0) << err.str();
    // Searched for, not compared whole, as the output also holds what the three definitions print.
    EXPECT_NE(out.str().find("N\n5\n"), std::string::npos) << out.str();
    auto later = t.openSession();
    // Counts the recorded definitions with exactly this name; the comparison adds 1 or 0.
    // Expecting 1 rules out a missing record as well as a doubled one.
    auto named = [&](std::string_view kind, const std::string& name) {
        int n = 0;
        for (const std::string& d : recordedDefinitions(*later, kind))
            n += d.rfind(name + "|", 0) == 0;
        return n;
    };
    EXPECT_EQ(named("table", "KELVO.T_CONSOLE_GTT"), 1);
    EXPECT_EQ(named("index", "KELVO.IX_CONSOLE_GTT"), 1);
    // The console took 5, so a new session gets 6: the sequence's position lives in the database,
    // not in the session.
    EXPECT_EQ(count(*later, "SELECT KELVO.SQ_CONSOLE.NEXTVAL FROM DUAL"), 6);
}

TEST_F(EngineTest, AStatementIsReusableAfterAFailedConstraint)
{
    conn->execute("CREATE TABLE KELVO.T_REUSE (A NUMBER(9) PRIMARY KEY)");
    db::Statement st(*conn, "INSERT INTO KELVO.T_REUSE VALUES (:a)");
    st.bind("a", Value(1));
    st.execute();
    // The value 1 is still bound, so running again repeats the key and breaks the constraint.
    EXPECT_THROW(st.execute(), db::SqlError);
    st.bind("a", Value(2));
    // The same prepared statement has to recover from the failure by itself, with only a new value
    // bound.
    EXPECT_NO_THROW(st.execute());
    EXPECT_EQ(st.changes(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KELVO.T_REUSE").toInt(), 2);
}

TEST_F(EngineTest, BindingAfterExecuteStartsTheCursorAgain)
{
    // The name :v stands twice in the text, and one bind fills both places.
    db::Statement st(*conn, "SELECT :v FROM DUAL UNION ALL SELECT :v + 1 FROM DUAL");
    st.bind("v", Value(1));
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.value(0).toInt(), 1);
    // Bound while the second row of the first run is still unread. That row (2) must be dropped:
    // the new run gives 10 and 11.
    st.bind("v", Value(10));
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.value(0).toInt(), 10);
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.value(0).toInt(), 11);
    EXPECT_FALSE(st.next());
    // Asking again past the end keeps answering false and does not start the query over.
    EXPECT_FALSE(st.next());
}

TEST_F(EngineTest, AMovedStatementKeepsItsCursor)
{
    db::Statement a(*conn, "SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM DUAL");
    ASSERT_TRUE(a.execute());
    // Moved while standing on the first row. The new object has to take over both that row and the
    // position, so next() yields 2 and not 1 again.
    db::Statement b(std::move(a));
    EXPECT_EQ(b.value(0).toInt(), 1);
    ASSERT_TRUE(b.next());
    EXPECT_EQ(b.value(0).toInt(), 2);
}

// A statement may outlive the last handle of its connection (a dataset released after the
// database): the connection, with its routines and clock, stays until the statement goes.
TEST(Statement, KeepsItsConnectionAliveWhileItLives)
{
    testdb::TestDatabase t({.databaseName = {}, .onFile = true});
    auto conn = t.openSession();
    // Ten days ahead, in milliseconds. The query below subtracts 10 days from SYSDATE, so the
    // result is about the present time only if this connection's clock is the one used.
    conn->setClockOffsetMs(10LL * 86400 * 1000);
    // Watches the connection without keeping it alive, so the test can tell when it is really
    // gone.
    std::weak_ptr<db::Connection> watch = conn;
    auto st = std::make_unique<db::Statement>(*conn, "SELECT :X * 3, SYSDATE - 10 FROM DUAL");
    // Gives up the test's only handle; from here on the statement alone holds the connection.
    conn.reset();
    EXPECT_FALSE(watch.expired());
    // The text says :X and the bind says x: names match whatever their case.
    st->bind("x", Value(14));
    ASSERT_TRUE(st->execute());
    EXPECT_EQ(st->value(0).toInt(), 42);
    // The tolerance of 0.01 day is about 14 minutes, wide enough for a slow run and far below the
    // 10 days of the offset.
    EXPECT_NEAR(st->value(1).toDateTime().toDays(), base::DateTime::now().toDays(), 0.01) << "the clock of its connection";
    st.reset();
    // The other half of the rule: once the statement is gone, nothing else keeps the connection.
    EXPECT_TRUE(watch.expired());
}

TEST_F(EngineTest, ExecuteRefusesAValueForANameTheTextLacksAndANameLeftWithoutValue)
{
    conn->execute("CREATE TABLE KELVO.T_SKIP (A NUMBER(9))");
    // A name may be given with its colon and in another case than in the text.
    EXPECT_EQ(conn->execute("INSERT INTO KELVO.T_SKIP VALUES (:a)", {{":A", Value(4)}}), 1);
    struct Case {
        const char* sql;
        std::vector<std::pair<std::string, Value>> values;
        const char* named;
    } cases[] = {
        {"INSERT INTO KELVO.T_SKIP VALUES (:a)", {{"A", Value(5)}, {"OUTRO", Value(6)}}, ":OUTRO"},
        {"DELETE KELVO.T_SKIP WHERE A = :A", {{"B", Value(4)}}, ":B"},
        {"INSERT INTO KELVO.T_SKIP VALUES (:b)", {}, ":B"},
        {"BEGIN INSERT INTO KELVO.T_SKIP VALUES (:a); END;", {{"a", Value(5)}, {"outro", Value(6)}}, ":OUTRO"},
    };
    // Each case has either a value whose name is not in the text or a name in the text without a
    // value; the error must name it in upper case with its colon. The block is checked as well,
    // since its names stand inside PL/SQL and not in a single statement.
    for (const Case& c : cases) {
        try {
            conn->execute(c.sql, c.values);
            ADD_FAILURE() << c.sql << " must be refused";
        } catch (const db::SqlError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KELVO.T_SKIP").toInt(), 1); // nothing half-done
}

// A column's type follows the values of the run: TRUNC(:d) is a number for a number and a date
// for a date, and the same statement run again with a value of the other kind reads it so.
TEST_F(EngineTest, AComputedColumnTakesTheTypeOfTheValuesOfEachRun)
{
    const auto dia = base::DateTime::fromParts(2024, 5, 17, 13, 45, 10);
    db::Statement st(*conn, "SELECT TRUNC(:v) T FROM DUAL");
    st.bind("v", Value(7.9));
    ASSERT_TRUE(st.execute());
    // TRUNC cuts 7.9 to 7; further down -2.5 becomes -2, towards zero, where rounding down would
    // give -3.
    EXPECT_EQ(st.value(0).toDouble(), 7.0);
    st.bind("v", Value(dia));
    ASSERT_TRUE(st.execute());
    // Stops here if the kind is wrong, since the date read next would then mean nothing. The time
    // 13:45:10 is cut off and leaves midnight of the same day.
    ASSERT_EQ(st.value(0).kind(), db::Kind::DateTime) << st.value(0).toString();
    EXPECT_EQ(st.value(0).toDateTime(), base::DateTime::fromParts(2024, 5, 17));
    // Back to a number after a date, so the type is shown to change in both directions on one
    // prepared statement.
    st.bind("v", Value(-2.5));
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.value(0).toDouble(), -2.0);
}

// A statement the database refuses (an unknown table or column) inside a transaction leaves the
// transaction as it was, with its work, as a statement refused by Oracle does; so does one that
// fails when it runs.
TEST_F(EngineTest, ARefusedStatementInsideATransactionLeavesTheTransactionUsable)
{
    conn->execute("CREATE TABLE KELVO.T_RECUSA (A NUMBER(9) PRIMARY KEY)");
    // The first four name a table or column that does not exist; the last is valid SQL that fails
    // only on the primary key when it runs.
    const char* refused[] = {
        "INSERT INTO KELVO.T_NADA (A) VALUES (1)",
        "UPDATE KELVO.T_RECUSA SET B = 1",
        "SELECT B FROM KELVO.T_RECUSA",
        "DELETE FROM KELVO.T_NADA WHERE A = :a",
        "INSERT INTO KELVO.T_RECUSA (A) VALUES (1)", // the key taken by the transaction's own row
    };
    base.startTransaction();
    conn->execute("INSERT INTO KELVO.T_RECUSA (A) VALUES (1)");
    // Key 1 is taken by the row above, so the inserts that prove the transaction usable start at
    // 2.
    int next = 2;
    for (const char* sql : refused) {
        // Preparing, binding and running stand together, because a backend may refuse the
        // statement at either the first or the last of these steps.
        EXPECT_THROW(
            {
                db::Statement st(*conn, sql);
                if (st.hasParam("a"))
                    st.bind("a", Value(1));
                st.execute();
            },
            db::SqlError)
            << sql;
        // PostgreSQL by itself rejects everything after an error until the transaction is rolled
        // back. Being still in a transaction is therefore not enough, and a real insert follows
        // each refusal.
        EXPECT_TRUE(conn->inTransaction()) << sql;
        EXPECT_NO_THROW(conn->execute("INSERT INTO KELVO.T_RECUSA (A) VALUES (:a)", {{"a", Value(next++)}})) << sql;
    }
    base.commit();
    // Five refusals bring `next` from 2 to 7, so the keys 1 to 6 must be there: 6 rows, with none
    // lost to a refused statement.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KELVO.T_RECUSA").toInt(), next - 1);
}
