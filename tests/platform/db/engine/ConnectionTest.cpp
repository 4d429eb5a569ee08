/*
 * Checks that SQL written for Oracle behaves on a connection as Oracle would have it: clock and
 * user, sequences, parameters, empty text as NULL, column types, casts, arithmetic, transactions
 * and error messages. Tests on the shared fixture work on its session, where base and conn act on
 * the same transaction. Tests about several sessions, or about data outliving one, make their own
 * database on file. The backend is either SQLite or a PostgreSQL server: where the two word an
 * error differently the expected text is chosen by backend, and tests that depend on SQLite itself
 * start with KELVO_SQLITE_ONLY.
 */
#include "db/SqlError.h"
#include "EngineFixture.h"

#include <optional>


using db::Value;

TEST_F(EngineTest, SysdateFollowsTheServerClockOffset)
{
    auto before = base::DateTime::now();
    // The offset is in milliseconds: 3 * 3600 * 1000 = 10,800,000 for three hours.
    conn->setClockOffsetMs(3LL * 3600 * 1000);
    auto server = scalar("SELECT SYSDATE FROM DUAL").toDateTime();
    double hours = (server.toDays() - before.toDays()) * 24;
    // 0.01 hours is 36 seconds, room for the time the query takes and for the fraction of a second
    // that SYSDATE drops.
    EXPECT_NEAR(hours, 3.0, 0.01);
    // An Oracle DATE holds whole seconds, so SYSDATE must not carry milliseconds.
    EXPECT_EQ(server.msec(), 0);
}

TEST_F(EngineTest, UserIsTheConnectionsDatabaseUser)
{
    conn->setUser("FISCAL01");
    // The quoted "USER" is only the column's alias; the bare user before it is the function.
    EXPECT_EQ(scalar("select user \"USER\" from dual").toString(), "FISCAL01");
}

TEST_F(EngineTest, SequencesCountFromTheirStartAndKeepCurrval)
{
    conn->execute("CREATE SEQUENCE KELVO.SQ_TESTE START WITH 10 INCREMENT BY 5");
    // The first NEXTVAL gives the start value itself, 10, and the increment of 5 applies from the
    // second on. CURRVAL then repeats 15 without drawing another value.
    EXPECT_EQ(scalar("SELECT KELVO.SQ_TESTE.NEXTVAL SEQUENCIAL FROM DUAL").toInt(), 10);
    // Names in lower case must reach the same sequence; a separate one would not go on at 15.
    EXPECT_EQ(scalar("SELECT kelvo.sq_teste.nextval FROM DUAL").toInt(), 15);
    EXPECT_EQ(scalar("SELECT KELVO.SQ_TESTE.CURRVAL FROM DUAL").toInt(), 15);
    EXPECT_THROW(scalar("SELECT KELVO.SQ_NADA.NEXTVAL FROM DUAL"), db::SqlError);
}

// DROP SEQUENCE removes it as Oracle does: its values and the session's CURRVAL are gone, a name
// that is no sequence raises ORA-02289, and a sequence made again under the name starts afresh.
TEST_F(EngineTest, ADroppedSequenceIsGoneAndCanBeMadeAgain)
{
    conn->execute("CREATE SEQUENCE KELVO.SQ_SOLTA START WITH 5");
    EXPECT_EQ(scalar("SELECT KELVO.SQ_SOLTA.NEXTVAL FROM DUAL").toInt(), 5);
    // Lower case and a trailing semicolon are accepted, and the statement reports 0 affected rows.
    EXPECT_EQ(conn->execute("drop sequence kelvo.sq_solta;"), 0);
    EXPECT_FALSE(conn->sequenceExists("KELVO.SQ_SOLTA"));
    // Runs a statement that must fail and looks for a fragment of its message. The category is
    // optional because the backends don't agree on it for errors raised inside a query; nullopt
    // leaves it unchecked. A statement that succeeds is recorded as a failure, and the test goes
    // on with the next one.
    const auto raises = [&](const char* sql, const char* message, std::optional<db::SqlError::Category> category) {
        try {
            conn->execute(sql);
            ADD_FAILURE() << sql << ": no error";
        } catch (const db::SqlError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << sql << ": " << e.what();
            if (category) {
                EXPECT_EQ(e.category(), *category) << sql;
            }
        }
    };
    // (The embedded file's SQL functions raise every error as one of the function.)
    raises("INSERT INTO KELVO.CLAUSULA_IN (CHAVE, NUMERO) SELECT KELVO.SQ_SOLTA.NEXTVAL, 1 FROM DUAL", "SQ_SOLTA",
           std::nullopt);
    // The session drew 5 from this sequence earlier, so CURRVAL would still answer if the drop had
    // left the session's remembered value in place.
    EXPECT_THROW(conn->currval("KELVO.SQ_SOLTA"), db::SqlError);
    raises("DROP SEQUENCE KELVO.SQ_SOLTA", "ORA-02289", db::SqlError::Category::NoSuchObject);
    raises("DROP SEQUENCE KELVO.SQ_NADA", "ORA-02289", db::SqlError::Category::NoSuchObject);
    // A malformed DROP falls under Other, not NoSuchObject, so a caller can tell a badly written
    // statement from a missing sequence.
    raises("DROP SEQUENCE", "needs a sequence name", db::SqlError::Category::Other);
    raises("DROP SEQUENCE KELVO.SQ_NADA CASCADE", "nothing may follow the name", db::SqlError::Category::Other);
    conn->execute("CREATE SEQUENCE KELVO.SQ_SOLTA START WITH 5");
    // 5 again, not 6: the new sequence takes nothing over from the dropped one.
    EXPECT_EQ(scalar("SELECT KELVO.SQ_SOLTA.NEXTVAL FROM DUAL").toInt(), 5);
}

TEST(Sequences, SurviveReopeningTheDatabase)
{
    // The database must be on file, because the test is about what a later session finds there.
    testdb::TestDatabase t({.databaseName = {}, .onFile = true});
    {
        // The inner scope lets go of the statement first and then of the connection before the
        // second session is opened.
        auto conn = t.openSession();
        conn->execute("CREATE SEQUENCE KELVO_FIS.SQ_TESTE_REABERTURA");
        db::Statement st(*conn, "SELECT KELVO_FIS.SQ_TESTE_REABERTURA.NEXTVAL FROM DUAL");
        st.execute();
        EXPECT_EQ(st.value(0).toInt(), 1);
    }
    auto conn = t.openSession();
    db::Statement st(*conn, "SELECT kelvo_fis.sq_teste_reabertura.NEXTVAL FROM DUAL");
    st.execute();
    // 2 follows the value drawn by the first session; 1 would mean that the counter had lived only
    // in that session.
    EXPECT_EQ(st.value(0).toInt(), 2);
}

TEST_F(EngineTest, ParametersBindByNameEverywhereTheyOccur)
{
    conn->execute("CREATE TABLE KELVO.T_PARAM (A NUMBER(9), B VARCHAR2(10))");
    // Keys match without regard to case: "X" fills :x.
    conn->execute("INSERT INTO KELVO.T_PARAM (A, B) VALUES (:x, :y)", {{"X", Value(1)}, {"y", Value("um")}});
    db::Statement st(*conn, "SELECT COUNT(*) FROM KELVO.T_PARAM WHERE A = :x OR A = :X + 0");
    // :x and :X are one parameter, so there is one name to bind, and the single bind below fills
    // both places. A leading colon in the bound name is accepted as well.
    EXPECT_EQ(st.paramNames().size(), 1u);
    st.bind(":X", Value(1));
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.value(0).toInt(), 1);
}

TEST_F(EngineTest, UnknownAndUnboundParametersAreErrorsNamingThem)
{
    db::Statement st(*conn, "SELECT :a + :b FROM DUAL");
    try {
        // The name is refused at bind time, before the statement runs, and the message shows it
        // with a colon and in upper case, as :C.
        st.bind("c", Value(1));
        FAIL() << "binding an unknown name must fail";
    } catch (const db::SqlError& e) {
        EXPECT_NE(std::string(e.what()).find(":C"), std::string::npos);
    }
    // With :a bound, :b is the only one missing, so the error raised on execute must name that
    // one.
    st.bind("a", Value(1));
    try {
        st.execute();
        FAIL() << "opening with an unbound name must fail";
    } catch (const db::SqlError& e) {
        EXPECT_NE(std::string(e.what()).find(":B"), std::string::npos);
    }
}

TEST_F(EngineTest, EmptyTextBindsAsNull)
{
    db::Statement st(*conn, "SELECT CASE WHEN :t IS NULL THEN 'nulo' ELSE 'texto' END FROM DUAL");
    // The empty text is bound as a value here, not written in the SQL, and must still arrive as
    // NULL.
    st.bind("t", Value(""));
    st.execute();
    EXPECT_EQ(st.value(0).toString(), "nulo");
}

// Oracle has no empty text: '' is NULL wherever it stands, and || joins NULL as nothing.
TEST_F(EngineTest, EmptyTextIsNullAndConcatenationJoinsNullAsNothing)
{
    // Each expression is read on its own from DUAL. The comparisons with '' count 0 rows because a
    // comparison with NULL is never true. 'n=' || 2 * 3 guards the precedence: SQLite's own ||
    // binds tighter than *, which would join 'n=2' before multiplying, while Oracle multiplies
    // first and gives n=6.
    struct Case {
        const char* expr;
        const char* value; // nullptr: NULL
    } cases[] = {
        {"CASE WHEN '' IS NULL THEN 'nulo' ELSE 'texto' END", "nulo"},
        {"CASE WHEN N'' IS NULL THEN 'nulo' ELSE 'texto' END", "nulo"},
        {"(SELECT COUNT(*) FROM DUAL WHERE '' = '')", "0"},
        {"(SELECT COUNT(*) FROM DUAL WHERE 'a' <> '')", "0"},
        {"NVL('x', '')", "x"},
        {"NVL(NULL, '')", nullptr},
        {"COALESCE('', 'b')", "b"},
        {"DECODE('', NULL, 'nulo', 'outro')", "nulo"},
        {"REPLACE('1.234-5', '.', '')", "1234-5"},
        {"'a' || NULL", "a"},
        {"NULL || 'a'", "a"},
        {"NULL || NULL", nullptr},
        {"'' || ''", nullptr},
        {"'a' || '' || 'b'", "ab"},
        {"'a' || NULL || 'b' || NULL", "ab"},
        {"LENGTH(NULL || '')", nullptr},
        {"CASE WHEN 'a' || NULL = 'a' THEN 'igual' END", "igual"},
        {"'n=' || 2 * 3", "n=6"},
        {"1 || 2", "12"}, // not on a server: two numbers joined need one of them as a text there
        {"'(' || (1 + 2) || ')'", "(3)"},
        {"'x' || CASE WHEN 1 = 2 THEN 'y' END", "x"},
        {"NVL(NULL || NULL, 'vazio')", "vazio"},
    };
    for (const auto& c : cases) {
        // The string_view makes this a comparison of characters; two const char pointers would be
        // compared by address.
        if (t.options().backend == testdb::Backend::Postgresql && std::string_view(c.expr) == "1 || 2")
            continue;
        const Value v = scalar(std::string("SELECT ") + c.expr + " FROM DUAL");
        // NULL is tested on its own branch, since a null pointer can't be compared with a string,
        // and so that an empty text is not taken for a NULL.
        if (!c.value) {
            EXPECT_TRUE(v.isNull()) << c.expr << " gave " << v.toString();
        } else {
            EXPECT_EQ(v.toString(), c.value) << c.expr;
        }
    }
    // In statements as in expressions: a NOT NULL column takes no '', a column joins as its text.
    conn->execute("CREATE TABLE KELVO.T_VAZIO (A VARCHAR2(5) NOT NULL, B VARCHAR2(5) DEFAULT '', C VARCHAR2(5))");
    EXPECT_THROW(conn->execute("INSERT INTO KELVO.T_VAZIO (A) VALUES ('')"), db::SqlError);
    // B is left out, so it gets its default '', which must be stored as NULL too.
    conn->execute("INSERT INTO KELVO.T_VAZIO (A, C) VALUES ('a', NULL)");
    // B and C are both NULL and add nothing, which leaves the two copies of A: "a" and "a" give
    // "aa".
    EXPECT_EQ(scalar("SELECT A || B || C || A FROM KELVO.T_VAZIO").toString(), "aa");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KELVO.T_VAZIO WHERE B IS NULL AND C || B IS NULL").toInt(), 1);
}

// A number joined to a text is written as its shortest text, whatever the column's scale.
TEST_F(EngineTest, ANumberJoinsATextAsItsShortestText)
{
    // V has two decimals and Q none, so padding to the column's scale would show up as 1.50 or
    // 10.00.
    conn->execute("CREATE TABLE KELVO.T_JUNTA (ID NUMBER(9), V NUMBER(15,2), Q NUMBER(9))");
    conn->execute("INSERT INTO KELVO.T_JUNTA (ID, V, Q) VALUES (1, 1.5, 3)");
    conn->execute("INSERT INTO KELVO.T_JUNTA (ID, V, Q) VALUES (2, 10, -4)");
    conn->execute("INSERT INTO KELVO.T_JUNTA (ID, V, Q) VALUES (3, -0.25, 0)");
    // Covers a fraction, a whole number in a column with decimals, negative numbers, zero and a
    // subquery's count, all joined in one expression.
    EXPECT_EQ(t.rows("SELECT 'v=' || V || ';' || Q || '/' || (SELECT COUNT(*) FROM DUAL) FROM KELVO.T_JUNTA ORDER BY ID"),
              (std::vector<std::string>{"v=1.5;3/1", "v=10;-4/1", "v=-0.25;0/1"}));
    EXPECT_EQ(scalar("SELECT V || 'x' FROM KELVO.T_JUNTA WHERE ID = 2").toString(), "10x");
}

TEST_F(EngineTest, ColumnsReadAsTheirDeclaredTypes)
{
    // One column for each declared type, with N as a NUMBER that has no precision.
    conn->execute("CREATE TABLE KELVO.T_TIPOS (I NUMBER(9), F NUMBER(15,2), N NUMBER, D DATE, S VARCHAR2(20), B BLOB)");
    // The INSERT names no columns, so the parameters must stand in the table's column order. The
    // blob is built with an explicit length of 3 because it contains a zero byte, which would
    // otherwise end the text after one character.
    conn->execute("INSERT INTO KELVO.T_TIPOS VALUES (:i, :f, :n, :d, :s, :b)",
                  {{"i", Value(7)}, {"f", Value(2.5)}, {"n", Value(3.0)},
                   {"d", Value(base::DateTime::fromParts(2026, 1, 31, 8, 30))}, {"s", Value("0200")},
                   {"b", Value(db::Blob{std::string("\x01\x00\x02", 3)})}});
    db::Statement st(*conn, "SELECT I, F, N, D, S, B, SYSDATE AGORA, 1 + 1 SOMA FROM KELVO.T_TIPOS");
    ASSERT_TRUE(st.execute());
    // NUMBER(9) reads as Int32, while NUMBER(15,2) and plain NUMBER read as Float, even for a
    // whole value such as 3.0.
    EXPECT_EQ(st.value(0).kind(), db::Kind::Int32);
    EXPECT_EQ(st.value(1).kind(), db::Kind::Float);
    EXPECT_EQ(st.value(2).kind(), db::Kind::Float);
    EXPECT_EQ(st.value(3).kind(), db::Kind::DateTime);
    EXPECT_EQ(st.value(3).toDateTime(), base::DateTime::fromParts(2026, 1, 31, 8, 30));
    EXPECT_EQ(st.value(4).kind(), db::Kind::String);
    // Text made of digits stays text: read as a number, it would lose its leading zero.
    EXPECT_EQ(st.value(4).toString(), "0200");
    EXPECT_EQ(st.value(5).kind(), db::Kind::Blob);
    EXPECT_EQ(st.value(5).toString().size(), 3u);
    // The last two columns are expressions with no declared column behind them, yet they need a
    // kind too: SYSDATE gives a DateTime, and 1 + 1 a Float.
    EXPECT_EQ(st.value(6).kind(), db::Kind::DateTime);
    EXPECT_EQ(st.value(7).kind(), db::Kind::Float);
}

TEST_F(EngineTest, OutsideATransactionEachStatementCommits)
{
    conn->execute("CREATE TABLE KELVO.T_TX (A NUMBER(9))");
    conn->execute("INSERT INTO KELVO.T_TX VALUES (1)");
    EXPECT_FALSE(conn->inTransaction());
    base.startTransaction();
    EXPECT_TRUE(base.inTransaction());
    conn->execute("INSERT INTO KELVO.T_TX VALUES (2)");
    // Only the second row is undone. The first was committed by its own statement, before the
    // transaction began.
    base.rollback();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KELVO.T_TX").toInt(), 1);
    // The first start succeeds and the second must throw, since transactions don't nest. The first
    // is then still open, which is why a rollback follows.
    EXPECT_THROW(({ base.startTransaction(); base.startTransaction(); }), db::SqlError);
    base.rollback();
}

TEST_F(EngineTest, TransactionGuardRollsBackUnlessCommitted)
{
    conn->execute("CREATE TABLE KELVO.T_GUARD (A NUMBER(9) PRIMARY KEY)");
    try {
        // The guard is declared inside the try block, so when the duplicate key throws, its
        // destructor has already rolled back by the time the handler runs. The commit below is not
        // reached.
        db::TransactionGuard guard(base);
        conn->execute("INSERT INTO KELVO.T_GUARD VALUES (1)");
        conn->execute("INSERT INTO KELVO.T_GUARD VALUES (1)"); // violates the key
        guard.commit();
    } catch (const db::SqlError& e) {
        EXPECT_EQ(e.category(), db::SqlError::Category::Constraint) << e.what();
        // The cause is in the words of the database itself, which differ between backends; the
        // statement's text must be in the message on both.
        EXPECT_NE(std::string(e.what()).find(t.options().backend == testdb::Backend::Sqlite ? "UNIQUE" : "duplicate key"),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("INSERT INTO KELVO.T_GUARD"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(conn->inTransaction());
    // The first insert was valid on its own, yet it must be gone together with the one that
    // failed.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KELVO.T_GUARD").toInt(), 0);
    {
        db::TransactionGuard guard(base);
        conn->execute("INSERT INTO KELVO.T_GUARD VALUES (2)");
        guard.commit();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KELVO.T_GUARD").toInt(), 1);
}

TEST_F(EngineTest, BadStatementsNameTheStatementAndTheCause)
{
    // The server's texts show the names in lower case because PostgreSQL folds unquoted names that
    // way.
    struct Case {
        const char* sql;
        const char* cause;       // the embedded file's words
        const char* serverCause; // the server's
    } cases[] = {
        {"SELEC 1 FROM DUAL", "syntax error", "syntax error"},
        {"SELECT * FROM KELVO.NAO_EXISTE", "no such table: KELVO.NAO_EXISTE", "relation \"kelvo.nao_existe\" does not exist"},
        {"SELECT COLUNA_NENHUMA FROM DUAL", "no such column", "column \"coluna_nenhuma\" does not exist"},
        {"SELECT KELVO.PKG_NADA.FN(1) FROM DUAL", "KELVO.PKG_NADA", "KELVO.PKG_NADA"},
    };
    const bool server = t.options().backend == testdb::Backend::Postgresql;
    for (const auto& c : cases) {
        try {
            // Preparing and executing both stand inside the try, so the test accepts the error
            // from either step.
            db::Statement st(*conn, c.sql);
            st.execute();
            ADD_FAILURE() << c.sql << " must fail";
        } catch (const db::SqlError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(server ? c.serverCause : c.cause), std::string::npos) << msg;
            // The statement must appear exactly as the caller wrote it, not in a form translated
            // for the backend.
            EXPECT_NE(msg.find(c.sql), std::string::npos) << msg;
        }
    }
}

TEST(Connection, AFileThatCannotBeOpenedIsAClearError)
{
    KELVO_SQLITE_ONLY("a SQLite file in a folder that does not exist; a server that cannot be reached is "
                      "ProgramsOnAServer's");
    try {
        db::Connection::open("/nonexistent-folder/x/y.db");
        FAIL();
    } catch (const db::SqlError& e) {
        // The message must carry the full path, so that a user can see which file was meant.
        EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/x/y.db"), std::string::npos);
    }
}

TEST(Connection, ASecondConnectionWaitsForTheWriterInsteadOfFailing)
{
    testdb::TestDatabase t({.databaseName = {}, .onFile = true});
    auto a = t.connection();
    auto b = t.openSession();
    // The table is created outside a transaction, so it is committed at once and b can query it
    // below.
    a->execute("CREATE TABLE KELVO.T_TWO (A NUMBER(9))");
    a->startTransaction();
    a->execute("INSERT INTO KELVO.T_TWO VALUES (1)");
    // A reader is not blocked by the open write transaction and sees the last committed state.
    db::Statement st(*b, "SELECT COUNT(*) FROM KELVO.T_TWO");
    st.execute();
    // a has inserted a row but not committed it, so b still counts 0.
    EXPECT_EQ(st.value(0).toInt(), 0);
    // Ends b's read before b begins a write transaction of its own.
    st.reset();
    a->commit();
    b->startTransaction();
    b->execute("INSERT INTO KELVO.T_TWO VALUES (2)");
    b->commit();
    db::Statement again(*a, "SELECT COUNT(*) FROM KELVO.T_TWO");
    again.execute();
    // a sees its own row and the one that b committed after it.
    EXPECT_EQ(again.value(0).toInt(), 2);
}

TEST(Connection, SessionTablesArePrivateToEachConnection)
{
    testdb::TestDatabase t({.databaseName = {}, .onFile = true});
    auto a = t.connection();
    // The table is created before b opens. The query in b must then find the table but none of a's
    // rows: the definition is shared, the content is not.
    a->execute("CREATE GLOBAL TEMPORARY TABLE KELVO.T_LISTA (CHAVE NUMBER(9)) ON COMMIT PRESERVE ROWS");
    auto b = t.openSession();
    a->execute("INSERT INTO KELVO.T_LISTA VALUES (1)");
    db::Statement st(*b, "SELECT COUNT(*) FROM KELVO.T_LISTA");
    st.execute();
    EXPECT_EQ(st.value(0).toInt(), 0);
}

TEST_F(EngineTest, RegisteredRoutinesAreCallableFromSql)
{
    KELVO_SQLITE_ONLY(testdb::kOwnSqlFunctions);
    // Registers the three shapes a routine can have in SQL here: a function with an argument, one
    // without, and one that returns rows for TABLE(...).
    conn->routines().addFunction("KELVO.PKG_TESTE.DOBRO", 1, 1,
                                 [](db::Connection&, const std::vector<Value>& a) { return Value(a[0].toDouble() * 2); });
    // Takes no arguments and is called below without parentheses, as Oracle allows. It reads the
    // session value as "empresa" although the test sets "EMPRESA", so those keys must match
    // whatever their case.
    conn->routines().addFunction("KELVO.PKG_TESTE.EMPRESA", 0, 0,
                                 [](db::Connection& c, const std::vector<Value>&) { return c.sessionValue("empresa"); });
    conn->routines().addPipelined("KELVO.PKG_TESTE.LINHAS", {"N", "TEXTO"}, 1, 1,
                                  [](db::Connection&, const std::vector<Value>& a) {
                                      // Each inner vector is one row, its values in the order of
                                      // the column names given above. For an argument of 3 the
                                      // loop gives "linha 1" to "linha 3"; for 0 it gives no rows.
                                      std::vector<std::vector<Value>> rows;
                                      for (int i = 1; i <= a[0].toInt(); ++i)
                                          rows.push_back({Value(i), Value("linha " + std::to_string(i))});
                                      return rows;
                                  });
    // Comes after all three registrations and before the first query that calls them.
    conn->installRoutines();
    conn->setSessionValue("EMPRESA", Value(5));
    EXPECT_EQ(scalar("SELECT KELVO.PKG_TESTE.DOBRO(21) FROM DUAL").toInt(), 42);
    EXPECT_EQ(scalar("SELECT KELVO.PKG_TESTE.EMPRESA FROM DUAL").toInt(), 5);
    db::Statement st(*conn, "SELECT N, TEXTO FROM TABLE(KELVO.PKG_TESTE.LINHAS(:n)) ORDER BY N DESC");
    st.bind("n", Value(3));
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.value(1).toString(), "linha 3");
    // Starts at 1 because execute already stands on the first row, which next does not return
    // again. The descending order makes that row N = 3.
    int count = 1;
    while (st.next())
        ++count;
    EXPECT_EQ(count, 3);
}

TEST_F(EngineTest, AFullDiskNamesTheStatementAndLeavesTheTransactionUndone)
{
    KELVO_SQLITE_ONLY("the full disk is made with the SQLite file's page limit");
    conn->execute("CREATE TABLE KELVO.T_FULL (TEXTO VARCHAR2(4000))");
    conn->execute("INSERT INTO KELVO.T_FULL VALUES ('antes')");
    db::Statement pages(*conn, "SELECT 1 FROM DUAL");
    auto pageCount = conn->driver().prepare("PRAGMA page_count", "PRAGMA page_count");
    ASSERT_TRUE(pageCount->step("PRAGMA page_count"));
    const auto used = pageCount->integerAt(0);
    pageCount.reset();
    // Leaves room for two more pages. The 100 rows of 3,000 characters need about 300,000 bytes,
    // more than two pages hold even at SQLite's largest page size of 65,536 bytes, so the loop
    // must run into the limit.
    conn->executeNative("PRAGMA max_page_count = " + std::to_string(used + 2));
    base.startTransaction();
    std::string big(3000, 'x');
    try {
        for (int i = 0; i < 100; ++i)
            conn->execute("INSERT INTO KELVO.T_FULL VALUES (:t)", {{"t", db::Value(big)}});
        FAIL() << "the insert must hit the page limit";
    } catch (const db::SqlError& e) {
        std::string msg = e.what();
        EXPECT_NE(msg.find("full"), std::string::npos) << msg;
        EXPECT_NE(msg.find("INSERT INTO KELVO.T_FULL"), std::string::npos) << msg;
    }
    base.rollback();
    // Only 'antes', committed before the transaction, may remain; the rows inserted before the
    // disk filled up are undone as well.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KELVO.T_FULL").toInt(), 1);
}

TEST_F(EngineTest, ArithmeticFollowsOracle)
{
    // Whole numbers must divide with a fraction. With integer division 7 / 2 would give 3, 10 / 4
    // / 5 would give 0 and 1 + 9 / 2 * 2 would give 9. The TRUNC case guards against a binary
    // product that falls just below 59.97 and would be cut to 59.96.
    struct Case {
        const char* expr;
        double value;
    } cases[] = {
        {"7 / 2", 3.5},
        {"10 / 4 / 5", 0.5},
        {"1 + 9 / 2 * 2", 10},
        {"TRUNC(19.99 * 3, 2)", 59.97},
        {"ROUND(7) / 2", 3.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(scalar(std::string("SELECT ") + c.expr + " FROM DUAL").toDouble(), c.value) << c.expr;
}

// CAST takes Oracle's type names on every backend, also inside an expression and as the type of a
// NULL that a union's other branch fills with text.
TEST_F(EngineTest, CastTakesOraclesTypeNames)
{
    // A NULL is expected as an empty text in the rows. In the union, the column O only fixes the
    // order, so that the NULL branch comes before 'AB'.
    struct Case {
        const char* sql;
        std::vector<std::string> rows;
    } cases[] = {
        {"SELECT CAST(15 AS VARCHAR2(10)) FROM DUAL", {"15"}},
        {"SELECT CAST('42' AS NUMBER) + 1 FROM DUAL", {"43"}},
        {"SELECT CAST('7' AS NUMBER(9)) FROM DUAL", {"7"}},
        {"SELECT CAST(NVL(NULL, 'ab') AS VARCHAR2(4 CHAR)) FROM DUAL", {"ab"}},
        {"SELECT CAST(NULL AS NVARCHAR2(2)) FROM DUAL", {""}},
        {"SELECT C FROM (SELECT 0 O, CAST(NULL AS VARCHAR2(2)) C FROM DUAL UNION ALL SELECT 1, 'AB' FROM DUAL) "
         "ORDER BY O",
         {"", "AB"}},
        {"SELECT CAST((SELECT COUNT(*) FROM DUAL) AS VARCHAR2(3)) || 'x' FROM DUAL", {"1x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.rows(c.sql), c.rows) << c.sql;
}

TEST_F(EngineTest, ADoubleQuotedNameIsNeverAString)
{
    try {
        // SQLite by default takes a double-quoted name that it can't resolve as a string. The
        // ORDER BY would then sort by a constant, and a misspelt column would pass unnoticed.
        scalar("SELECT DUMMY FROM DUAL ORDER BY \"NAO_EXISTE\"");
        FAIL() << "an unknown quoted name must fail";
    } catch (const db::SqlError& e) {
        EXPECT_NE(std::string(e.what()).find(t.options().backend == testdb::Backend::Sqlite ? "no such column"
                                                                                           : "column \"nao_existe\" does not exist"),
                  std::string::npos)
            << e.what();
    }
    // The other side of the rule: a quoted name is still good as an alias, and the value under it
    // is DUAL's own X.
    EXPECT_EQ(scalar("SELECT DUMMY \"Coluna\" FROM DUAL").toString(), "X");
}
