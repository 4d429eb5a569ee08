// The PostgreSQL backend behind the engine's driver seam: a db::Connection over a server session,
// its statements read into the engine's storage kinds, its session state on the server, and its
// transactions, sequences and working tables.

#include "db/postgresql/PgDriver.h"
#include "db/postgresql/PgSession.h"

#include "db/Connection.h"
#include "db/SqlError.h"
#include "testdb/ServerDatabases.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace db::postgresql {
namespace {

// Opens a new server session at each call, so two calls with one URL give two independent sessions
// on the same database. The schema list goes both to the driver and into the connection's options,
// and the two have to agree.
std::shared_ptr<Connection> connect(const std::string& url, std::string user = "KELVO_USER_DEMO")
{
    ConnectionOptions options;
    options.user = std::move(user);
    options.schemas = {"KELVO", "KELVO_FIS"};
    return Connection::open(PgDriver::open(url, testdb::server::password(), options.schemas), displayUrl(url),
                            options);
}

// The first column of every row, as the engine reads it.
std::vector<std::string> column(Connection& conn, const std::string& sql)
{
    // Preparing on the driver goes past the connection's execute(), so the SQL given here is
    // PostgreSQL's own, casts such as ::numeric included. The prefix added to each cell keeps an
    // integer 7 apart from a text 7, and std::to_string writes a real with six decimals: 1234.5
    // becomes f:1234.500000.
    auto st = conn.driver().prepare(sql, sql);
    std::vector<std::string> out;
    while (st->step(sql)) {
        switch (st->storage(0)) {
        case Storage::Null: out.push_back("NULL"); break;
        case Storage::Integer: out.push_back("i:" + std::to_string(st->integerAt(0))); break;
        case Storage::Float: out.push_back("f:" + std::to_string(st->realAt(0))); break;
        case Storage::Text: out.push_back("t:" + std::string(st->textAt(0))); break;
        case Storage::Blob: out.push_back("b:" + std::string(st->blobAt(0))); break;
        }
    }
    return out;
}

// The cells of a row as texts of the same form, whichever way they were handed over.
struct CellTexts final : RowSink {
    // The column index handed over is ignored, so the cells line up with the columns because
    // readRow() delivers them from left to right.
    std::vector<std::string> cells;
    void null(int) override { cells.push_back("NULL"); }
    void integer(int, std::int64_t v) override { cells.push_back("i:" + std::to_string(v)); }
    void real(int, double v) override { cells.push_back("f:" + std::to_string(v)); }
    void text(int, std::string_view v) override { cells.push_back("t:" + std::string(v)); }
    void blob(int, std::string_view v) override { cells.push_back("b:" + std::string(v)); }
};

struct PgDriverTest : ::testing::Test {
    // The database must stay declared before conn: members are built in this order, so the URL
    // exists when conn connects, and are destroyed in reverse, so the fixture lets go of its
    // session before the scratch database goes away.
    testdb::server::ScratchDatabase database;
    std::shared_ptr<Connection> conn = connect(database.url());
};

TEST_F(PgDriverTest, ValuesGoOutTypedAndComeBackAsTheEnginesStorageKinds)
{
    EXPECT_STREQ(conn->driver().backendName(), "PostgreSQL");
    conn->executeNative("CREATE TABLE KELVO.NOTA (ID NUMERIC(9), VALOR NUMERIC(15,2), NOME VARCHAR(20), "
                        "DATA TIMESTAMP(0), FOTO BYTEA, GRANDE NUMERIC(20))");
    // Parameters are bound from index 0 while the placeholders count from 1, so bind(0) fills $1
    // and bind(5) fills $6.
    auto insert = conn->driver().prepare("INSERT INTO KELVO.NOTA VALUES ($1, $2, $3, $4, $5, $6)", "INSERT");
    EXPECT_FALSE(insert->readOnly());
    insert->bind(0, Value(7));
    insert->bind(1, Value(1234.5));
    insert->bind(2, Value(std::string("Café")));
    insert->bind(3, Value(base::DateTime::fromParts(2024, 2, 29, 13, 5, 9)));
    // The length is given because the bytes start with a zero, at which a plain C string would end
    // and leave the blob empty.
    insert->bind(4, Value(Blob{std::string("\x00\x01\xff", 3)}));
    insert->bind(5, Value(std::int64_t{1} << 40));
    // step() answers whether there is a row to read. An INSERT has none, so false means that it
    // ran, and changes() tells how many rows it stored.
    EXPECT_FALSE(insert->step("INSERT"));
    EXPECT_EQ(insert->changes(), 1);
    // After reset() the same prepared statement takes new values and runs again; this second run
    // stores a row of nulls, whose cells appear as the second value in the cases below.
    insert->reset();
    for (int i = 0; i < 6; ++i)
        insert->bind(i, Value());
    EXPECT_FALSE(insert->step("INSERT"));

    // 1 << 40 is 1099511627776, too large for 32 bits, so GRANDE shows that no digits are lost on
    // the way. The last case adds 0.4 second and must still read as a whole second, as an Oracle
    // DATE would.
    const struct {
        const char* column;
        std::vector<std::string> values;
    } cases[] = {
        {"ID", {"i:7", "NULL"}},
        {"VALOR", {"f:1234.500000", "NULL"}},
        {"NOME", {"t:Café", "NULL"}},
        {"DATA", {"t:2024-02-29 13:05:09", "NULL"}},
        {"FOTO", {"b:" + std::string("\x00\x01\xff", 3), "NULL"}},
        {"GRANDE", {"i:1099511627776", "NULL"}},
        {"DATA + INTERVAL '0.4 second'", {"t:2024-02-29 13:05:09", "NULL"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(column(*conn, std::string("SELECT ") + c.column + " FROM KELVO.NOTA ORDER BY ID NULLS LAST"), c.values)
            << c.column;

    // A whole row handed to a sink at once (as a dataset reads it) is the row read cell by cell.
    const std::string all = "SELECT ID, VALOR, NOME, DATA, FOTO, GRANDE, DATA + INTERVAL '0.4 second', ID = 7, "
                            "CAST(VALOR AS FLOAT8), -VALOR, CAST(ID AS INTEGER) AS INTEIRO FROM KELVO.NOTA ORDER BY 1 NULLS LAST";
    // The added expressions bring in types that the table lacks, such as a truth value, a FLOAT8
    // and an INTEGER, so that the two ways of reading are compared on them too.
    auto rows = conn->driver().prepare(all, all);
    int rowCount = 0;
    while (rows->step(all)) {
        CellTexts atOnce, oneByOne;
        rows->readRow(atOnce);
        // The qualified name calls the base class's readRow() even though the object is a driver's
        // statement, which sets its cell-by-cell reading against the driver's own.
        rows->NativeStatement::readRow(oneByOne);
        EXPECT_EQ(atOnce.cells, oneByOne.cells) << "row " << rowCount;
        ++rowCount;
    }
    // Without this count, a query that returned no rows would pass, as the loop would compare
    // nothing.
    EXPECT_EQ(rowCount, 2);

    auto query = conn->driver().prepare("SELECT ID, VALOR, NOME, DATA, 1 + 1 AS DOIS FROM KELVO.NOTA", "Q");
    EXPECT_TRUE(query->readOnly());
    ASSERT_EQ(query->columnCount(), 5);
    // PostgreSQL folds unquoted names to lower case, but the engine has to see them in upper case,
    // as Oracle gives them.
    EXPECT_EQ(query->columnName(0), "ID");
    EXPECT_EQ(query->columnName(4), "DOIS");
    // Declared types come back in Oracle's terms: NUMERIC(9) reads as NUMBER(9,0) and TIMESTAMP(0)
    // as DATE. The computed DOIS comes from no table column, so its type is empty.
    EXPECT_EQ(query->columnDeclType(0), "NUMBER(9,0)");
    EXPECT_EQ(query->columnDeclType(2), "VARCHAR2(20)");
    EXPECT_EQ(query->columnDeclType(3), "DATE");
    EXPECT_EQ(query->columnDeclType(4), "");
}

// A NUMERIC is an integer when it is whole and fits 64 bits, else a real; read cell by cell or as a
// row alike.
TEST_F(PgDriverTest, ANumericIsAnIntegerWhenItIsWholeAndFitsElseAReal)
{
    // The edges are those of a signed 64-bit integer: 9223372036854775807 is the largest that
    // stays an integer, and one more turns into a real. That real is 2 to the power 63, which a
    // double holds exactly, so its printed digits can be compared.
    const struct {
        const char* number;
        const char* read;
    } cases[] = {
        {"0", "i:0"},
        {"-12", "i:-12"},
        {"123456789012345678", "i:123456789012345678"},
        {"9223372036854775807", "i:9223372036854775807"},
        {"-9223372036854775808", "i:-9223372036854775808"},
        {"9223372036854775808", "f:9223372036854775808.000000"},
        {"-0.5", "f:-0.500000"},
        {"3.50", "f:3.500000"},
    };
    for (const auto& c : cases) {
        // The cast names no precision or scale, so the kind must follow from the value itself and
        // cannot come from a declared type.
        const std::string sql = std::string("SELECT CAST('") + c.number + "' AS NUMERIC)";
        EXPECT_EQ(column(*conn, sql), std::vector<std::string>{c.read}) << c.number;
        auto st = conn->driver().prepare(sql, sql);
        ASSERT_TRUE(st->step(sql));
        CellTexts row;
        st->readRow(row);
        EXPECT_EQ(row.cells, std::vector<std::string>{c.read}) << c.number;
    }
}

// A condition's truth (a LIKE, a comparison) is 1 or 0 however the engine reads it: as an integer,
// or as a number where the column's type is unknown.
TEST_F(PgDriverTest, ATruthValueIsOneOrZeroAsAnIntegerAndAsANumber)
{
    auto st = conn->driver().prepare("SELECT 'abc' LIKE 'a%', 1 = 2", "SELECT");
    ASSERT_TRUE(st->step("SELECT"));
    EXPECT_EQ(st->storage(0), Storage::Integer);
    EXPECT_EQ(st->integerAt(0), 1);
    EXPECT_EQ(st->realAt(0), 1.0);
    EXPECT_EQ(st->integerAt(1), 0);
    EXPECT_EQ(st->realAt(1), 0.0);
}

TEST_F(PgDriverTest, TheConnectionsSessionReachesTheServerBeforeEachStatement)
{
    // The key becomes a server setting: lower case, each dot turned into two underscores, and v_
    // in front, under the prefix kelvo. Settings are text on the server, hence the ::numeric in
    // the query that expects an integer.
    conn->setSessionValue("KELVO.PKG_KELVO.EMPRESA", Value(12));
    conn->setClockOffsetMs(-2LL * 86400 * 1000);
    conn->nls().dateFormat = "DD/MM/YYYY HH24:MI";
    EXPECT_EQ(column(*conn, "SELECT current_setting('kelvo.v_kelvo__pkg_kelvo__empresa')::numeric"),
              std::vector<std::string>{"i:12"});
    EXPECT_EQ(column(*conn, "SELECT kelvo_engine.session_user_name()"), std::vector<std::string>{"t:KELVO_USER_DEMO"});
    EXPECT_EQ(column(*conn, "SELECT current_setting('kelvo.nls_date_format')"),
              std::vector<std::string>{"t:DD/MM/YYYY HH24:MI"});
    const auto sysdate = column(*conn, "SELECT kelvo_engine.sysdate()");
    ASSERT_EQ(sysdate.size(), 1u);
    // The offset set above is two days back in milliseconds. The local clock is read after the
    // server's and sysdate carries whole seconds, so the two can differ a little; two seconds of
    // difference are allowed for that. substr(2) drops the t: prefix.
    const auto expected = base::DateTime::now().addDays(-2);
    const auto got = base::DateTime::parseIso(sysdate[0].substr(2));
    ASSERT_TRUE(got) << sysdate[0];
    EXPECT_LE(std::llabs(got->msecs() - expected.msecs()), 2000) << sysdate[0];
    // The session has already run statements as the first user, so this shows that a later change
    // is sent as well and not just the state at opening.
    conn->setUser("OUTRO");
    EXPECT_EQ(column(*conn, "SELECT kelvo_engine.session_user_name()"), std::vector<std::string>{"t:OUTRO"});
}

TEST_F(PgDriverTest, SequencesAreNotUndoneByARollbackAndFailuresKeepTheTransaction)
{
    conn->createSequence("KELVO.SQ_NOTA", 5, 1);
    EXPECT_TRUE(conn->sequenceExists("KELVO.SQ_NOTA"));
    conn->executeNative("CREATE TABLE KELVO.T (ID NUMERIC(9) PRIMARY KEY)");
    conn->startTransaction();
    // The sequence starts at 5 and steps by 1. The 5 drawn here is not given back by the rollback,
    // so the next draw gives 6.
    EXPECT_EQ(conn->nextval("KELVO.SQ_NOTA"), 5);
    conn->executeNative("INSERT INTO KELVO.T VALUES (1)");
    try {
        // PostgreSQL by itself refuses further statements in a transaction once one has failed,
        // until a rollback. The driver has to confine this failure to its own statement, or the
        // insert of 2 below would fail as well.
        conn->executeNative("INSERT INTO KELVO.T VALUES (1)");
        FAIL() << "no error";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.category(), SqlError::Category::Constraint);
        EXPECT_NE(e.detail().find("SQLSTATE 23505"), std::string::npos) << e.detail();
    }
    conn->executeNative("INSERT INTO KELVO.T VALUES (2)"); // the transaction goes on, as in Oracle
    conn->rollback();
    EXPECT_EQ(conn->nextval("KELVO.SQ_NOTA"), 6);
    EXPECT_EQ(conn->currval("KELVO.SQ_NOTA"), 6);
    // Zero rows show that the rollback took back both 1 and 2, so the insert after the failure was
    // still part of the same transaction.
    EXPECT_EQ(column(*conn, "SELECT count(*) FROM KELVO.T"), std::vector<std::string>{"i:0"});
}

// The module's SQL names a working table by its Oracle name; on the server it is the session's
// temporary table SCHEMA__TABLE.
TEST_F(PgDriverTest, TheModulesSqlReachesAWorkingTableByItsOracleName)
{
    conn->execute("CREATE GLOBAL TEMPORARY TABLE KELVO.LISTA (CHAVE NUMBER(10), NOME VARCHAR2(20)) ON COMMIT PRESERVE ROWS");
    conn->execute("INSERT INTO KELVO.LISTA (CHAVE, NOME) VALUES (:C, 'kelvo.lista')", {{"C", Value(1)}});
    // withSessionTables() belongs to the PostgreSQL driver and not to the general interface. The
    // cast to a reference throws if the connection has another kind of driver.
    auto& backend = dynamic_cast<PgDriver&>(conn->driver());
    // The stored text is the table's own name in lower case; it has to come back unchanged, since
    // a rewrite that reached into string literals would have altered it.
    EXPECT_EQ(column(*conn, backend.withSessionTables("SELECT NOME FROM KELVO.LISTA L WHERE L.CHAVE = 1")),
              std::vector<std::string>{"t:kelvo.lista"});
    // The name is replaced where it stands for the table, in any letter case and also before a
    // column, as in kelvo.lista.CHAVE. It stays as written inside string literals, quoted
    // identifiers and both kinds of comment, and X.KELVO is left alone because there KELVO is a
    // column of X.
    EXPECT_EQ(backend.withSessionTables("SELECT 'KELVO.LISTA', \"KELVO.LISTA\", kelvo.lista.CHAVE, X.KELVO FROM KELVO.LISTA "
                                        "/* KELVO.LISTA */ -- KELVO.LISTA"),
              "SELECT 'KELVO.LISTA', \"KELVO.LISTA\", KELVO__LISTA.CHAVE, X.KELVO FROM KELVO__LISTA "
              "/* KELVO.LISTA */ -- KELVO.LISTA");
    EXPECT_EQ(backend.withSessionTables("SELECT A FROM KELVO.NOTA"), "SELECT A FROM KELVO.NOTA") << "a table of the schema";
}

// Two programs on one server database fill their key lists at once; neither sees the other's.
TEST_F(PgDriverTest, TwoSessionsFillTheirWorkingTablesAtOnceApart)
{
    // The table is created through conn alone, before the other session opens. That session then
    // fills a table of its own under the same name without creating it here.
    conn->driver().createTemporaryTable("KELVO.CLAUSULA_IN",
                                        "CREATE TEMP TABLE KELVO__CLAUSULA_IN (CHAVE NUMERIC(18) NOT NULL) "
                                        "ON COMMIT PRESERVE ROWS");
    auto other = connect(database.url(), "KELVO_USER_OUTRO");
    conn->startTransaction();
    other->startTransaction();
    // The key ranges do not overlap: 1 to 500 here and 1001 to 1200 in the other session. A row
    // that crossed over would change a count or a maximum below.
    conn->executeNative("INSERT INTO pg_temp.KELVO__CLAUSULA_IN SELECT generate_series(1, 500)");
    other->executeNative("INSERT INTO pg_temp.KELVO__CLAUSULA_IN SELECT generate_series(1001, 1200)");
    conn->commit();
    // Read while the other session's transaction is still open and after conn has committed: its
    // 200 keys are there and none of the 500.
    EXPECT_EQ(column(*other, "SELECT count(*) FROM pg_temp.KELVO__CLAUSULA_IN"), std::vector<std::string>{"i:200"});
    other->commit();
    // Joining the count and the maximum with || makes the result text, hence the t: prefix. Both
    // sets of keys outlive their commit because the tables preserve their rows.
    EXPECT_EQ(column(*conn, "SELECT count(*) || ' ' || max(CHAVE) FROM pg_temp.KELVO__CLAUSULA_IN"),
              std::vector<std::string>{"t:500 500"});
    EXPECT_EQ(column(*other, "SELECT count(*) || ' ' || max(CHAVE) FROM pg_temp.KELVO__CLAUSULA_IN"),
              std::vector<std::string>{"t:200 1200"});
}

// A copy of a server database is the server's work: a session refuses it.
TEST_F(PgDriverTest, ACopyThroughASessionIsRefused)
{
    // Both sessions are on the same scratch database and both work, so the error comes from asking
    // for the copy and not from a failed connection.
    auto other = connect(database.url());
    EXPECT_THROW(conn->copyDatabaseFrom(*other), SqlError);
}

} // namespace
} // namespace db::postgresql
