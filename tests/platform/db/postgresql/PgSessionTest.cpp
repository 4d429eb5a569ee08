#include "db/postgresql/PgCursor.h"
#include "db/postgresql/PgServerSession.h"
#include "db/postgresql/PgSession.h"

#include "db/HeldReads.h"
#include "db/SqlError.h"
#include "testdb/ServerDatabases.h"

#include <gtest/gtest.h>

#include <random>

namespace db::postgresql {
namespace {

std::unique_ptr<PgSession> connectToCluster()
{
    return PgSession::connect(testdb::server::databaseUrl("postgres"), testdb::server::password());
}

std::string failureOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const SqlError& e) {
        return e.cause() + " | " + e.detail();
    }
    return "no error";
}

// The refusals at the door, each a Portuguese sentence naming the address and the cause; the
// password is never shown.
TEST(PgSession, RefusalsAtTheDoorNameTheAddressAndTheCause)
{
    const std::string url = testdb::server::databaseUrl("postgres");
    const auto other = [&](const char* from, const char* to) {
        std::string u = url;
        u.replace(u.find(from), std::string(from).size(), to);
        return u;
    };
    const std::string withPassword = other("kelvo_test@", "kelvo_test:secret123@");
    const std::string noDatabase = other("/postgres", "/kelvo_nao_existe");
    const struct Case {
        const char* what;
        std::string url;
        std::string password;
        std::string says; // the whole cause
    } cases[] = {
        {"a wrong password", url, "not-the-password",
         "O banco de dados " + url + " recusou a senha da configuração: a senha do usuário \"kelvo_test\" não confere."},
        {"no password", url, "",
         "O banco de dados " + url + " pede uma senha, e a configuração não dá nenhuma (KELVO_DB_PASSWORD_FILE, ou o "
         "arquivo kelvo/db-password na pasta de configuração do usuário)."},
        {"a password in the address", withPassword, testdb::server::password(),
         "O banco de dados " + displayUrl(withPassword) + " não pôde ser aberto: o endereço contém uma senha. Dê a senha "
         "do servidor na configuração (KELVO_DB_PASSWORD_FILE, ou o arquivo kelvo/db-password na pasta de configuração "
         "do usuário), nunca no endereço."},
        {"a database the server lacks", noDatabase, testdb::server::password(),
         "O banco de dados " + noDatabase + " não pôde ser aberto: o banco \"kelvo_nao_existe\" não existe no servidor."},
        {"no address", "postgresql://kelvo@/kelvo?hots=x", "x",
         "O banco de dados postgresql://kelvo@/kelvo?hots=x não pôde ser aberto: o endereço não é um endereço "
         "postgresql:// válido."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = failureOf([&] { PgSession::connect(c.url, c.password); });
        EXPECT_EQ(message.substr(0, message.find(" | ")), c.says);
        EXPECT_EQ(message.find("not-the-password"), std::string::npos) << message;
        EXPECT_EQ(message.find("secret123"), std::string::npos) << message;
    }
}

TEST(PgSession, MessagesShowTheAddressWithItsPasswordMasked)
{
    EXPECT_EQ(displayUrl("postgresql://kelvo:s3cret@db.example:5433/kelvo"), "postgresql://kelvo:***@db.example:5433/kelvo");
    EXPECT_EQ(displayUrl("postgresql://kelvo@db/kelvo?password=s3cret&sslmode=require"),
              "postgresql://kelvo@db/kelvo?password=***&sslmode=require");
    EXPECT_EQ(displayUrl("postgresql://db.example:5433/kelvo"), "postgresql://db.example:5433/kelvo");
    EXPECT_EQ(displayUrl("postgresql://[::1]:5433/kelvo"), "postgresql://[::1]:5433/kelvo");
}

TEST(PgSession, AnUnreachableServerSaysSoInOneLine)
{
    const std::string message =
        failureOf([] { PgSession::connect("postgresql://kelvo@/kelvo?host=%2Fnonexistent-socket-dir&port=5432", "x"); });
    EXPECT_EQ(message.substr(0, message.find(" | ")),
              "O banco de dados postgresql://kelvo@/kelvo?host=%2Fnonexistent-socket-dir&port=5432 não pôde ser aberto: "
              "nenhum servidor responde no socket \"/nonexistent-socket-dir/.s.PGSQL.5432\" (o arquivo não existe).");
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

TEST(PgSession, TypedValuesTravelBothWaysExactly)
{
    auto s = connectToCluster();
    const std::vector<Value> values = {Value(std::int64_t{123456789012345678}), Value(19.99 * 3), Value(Currency{-12345}),
                                       Value(base::DateTime::fromParts(2024, 2, 29, 13, 7, 9)), Value("Março"),
                                       Value(Blob{std::string("\0\xff", 2)}), Value(std::string())};
    std::vector<PgParam> params;
    for (const Value& v : values)
        params.push_back(toParam(v));
    PgResult r = s->execParams("SELECT $1, $2, $2 * 3, $3, $4, $4 + interval '1 day', $5::text, $6, $7::text, "
                               "pg_typeof($2)::text",
                               params);
    ASSERT_EQ(r.rows(), 1);
    auto cell = [&](int c, ColumnType as) { return fromText(r.text(0, c), PQftype(r.get(), c), as); };
    EXPECT_EQ(cell(0, ColumnType::Integer).toInt64(), 123456789012345678);
    EXPECT_EQ(cell(1, ColumnType::Float), Value(59.97));
    EXPECT_EQ(r.text(0, 2), "179.91"); // exact on the server: 59.97 * 3
    EXPECT_EQ(r.text(0, 3), "-1.2345");
    EXPECT_EQ(cell(4, ColumnType::DateTime), values[3]);
    EXPECT_EQ(cell(5, ColumnType::DateTime), Value(base::DateTime::fromParts(2024, 3, 1, 13, 7, 9)));
    EXPECT_EQ(cell(6, ColumnType::String), Value("Março"));
    EXPECT_EQ(cell(7, ColumnType::Blob), values[5]);
    EXPECT_TRUE(r.isNull(0, 8)); // the empty text is NULL
    EXPECT_EQ(r.text(0, 9), "numeric");
}

TEST(PgSession, ErrorsCarryTheServersMessageAndSqlstate)
{
    auto s = connectToCluster();
    s->exec("CREATE TEMP TABLE T (ID INT PRIMARY KEY)");
    s->exec("INSERT INTO T VALUES (1)");
    try {
        s->exec("INSERT INTO T VALUES (1)", "INSERT INTO T (ID) VALUES (:ID)");
        FAIL() << "no error";
    } catch (const SqlError& e) {
        EXPECT_NE(e.cause().find("duplicate key value violates unique constraint"), std::string::npos) << e.cause();
        EXPECT_EQ(e.statement(), "INSERT INTO T (ID) VALUES (:ID)");
        EXPECT_NE(e.detail().find("PostgreSQL SQLSTATE 23505"), std::string::npos) << e.detail();
        EXPECT_EQ(e.code(), sqlstateCode("23505"));
        EXPECT_NE(e.detail().find("(code " + std::to_string(e.code()) + ")"), std::string::npos) << e.detail();
        EXPECT_NE(e.detail().find("Key (id)=(1) already exists"), std::string::npos) << e.detail();
        EXPECT_NE(e.detail().find("PostgreSQL text: INSERT INTO T VALUES (1)"), std::string::npos) << e.detail();
        EXPECT_EQ(e.category(), SqlError::Category::Constraint);
    }
    const std::string syntax = failureOf([&] { s->exec("SELEC 1"); });
    EXPECT_NE(syntax.find("SQLSTATE 42601"), std::string::npos) << syntax;

    // The engine's categories, whatever the backend.
    using C = SqlError::Category;
    const struct {
        const char* sql;
        C category;
    } cases[] = {
        {"INSERT INTO T VALUES (NULL)", C::Constraint},
        {"SELECT * FROM NO_SUCH_TABLE", C::NoSuchObject},
        {"SELECT NO_SUCH_COLUMN FROM T", C::NoSuchObject},
        {"SELECT NO_SUCH_FUNCTION(1)", C::NoSuchObject},
        {"SELEC 1", C::Syntax},
        {"SELECT 1 / 0", C::Other},
    };
    for (const auto& c : cases) {
        try {
            s->exec(c.sql);
            ADD_FAILURE() << c.sql << ": no error";
        } catch (const SqlError& e) {
            EXPECT_EQ(e.category(), c.category) << c.sql << ": " << e.detail();
        }
    }
    EXPECT_EQ(categoryOf("55P03"), C::Busy);
    EXPECT_EQ(categoryOf("40P01"), C::Busy);
    EXPECT_EQ(categoryOf("57014"), C::Aborted);

    // The code is the SQLSTATE in base 36: every SQLSTATE its own number, none for no SQLSTATE.
    EXPECT_EQ(sqlstateCode("00001"), 1);
    EXPECT_EQ(sqlstateCode("0000A"), 10);
    EXPECT_EQ(sqlstateCode("00010"), 36);
    EXPECT_EQ(sqlstateCode("23505"), ((((2 * 36) + 3) * 36 + 5) * 36 + 0) * 36 + 5);
    EXPECT_NE(sqlstateCode("42P01"), sqlstateCode("42P02"));
    EXPECT_EQ(sqlstateCode(""), 0);
    EXPECT_EQ(sqlstateCode("4201"), 0);
    EXPECT_EQ(sqlstateCode("42p01"), 0);
}

TEST(PgSession, ABatchStopsAtItsFirstFailure)
{
    auto s = connectToCluster();
    auto results = s->pipeline({{"SELECT 1", {}, {}}, {"SELECT 1/0", {}, {}}, {"SELECT 3", {}, {}}});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(PgSession::succeeded(results[0]));
    EXPECT_EQ(PQresultStatus(results[1].get()), PGRES_FATAL_ERROR);
    EXPECT_EQ(PQresultStatus(results[2].get()), PGRES_PIPELINE_ABORTED);
    EXPECT_EQ(s->exec("SELECT 4").text(0, 0), "4"); // the session goes on
}

int openCursors(PgSession& s)
{
    return std::stoi(std::string(s.exec("SELECT COUNT(*) FROM pg_cursors").text(0, 0)));
}

struct CursorTest : ::testing::Test {
    testdb::server::ScratchDatabase database;
    std::unique_ptr<PgServerSession> driver = PgServerSession::open(database.url(), testdb::server::password(), {});
};

TEST_F(CursorTest, ReadsALargeResultInBatchesAndClosesAtTheEnd)
{
    PgCursor c(*driver, "kelvo_test_cursor");
    c.open("SELECT g, g * 0.5 FROM generate_series(1, $1::int) g", {toParam(Value(std::int64_t{20000}))}, "Q");
    std::int64_t rows = 0, sum = 0;
    int largest = 0;
    do {
        const PgResult& b = c.batch();
        largest = std::max(largest, b.rows());
        for (int i = 0; i < b.rows(); ++i, ++rows)
            sum += std::stoll(std::string(b.text(i, 0)));
    } while (c.fetchNext());
    EXPECT_EQ(rows, 20000);
    EXPECT_EQ(sum, 20000LL * 20001 / 2);
    EXPECT_LE(largest, 4096);
    EXPECT_TRUE(c.atEnd());
    EXPECT_EQ(openCursors(driver->session()), 0);
}

TEST_F(CursorTest, ASmallResultIsClosedAtOnceAndAnOpenCursorOutlivesACommit)
{
    PgCursor small(*driver, "kelvo_small");
    small.open("SELECT 1", {}, "Q");
    EXPECT_EQ(small.batch().rows(), 1);
    EXPECT_EQ(openCursors(driver->session()), 0);

    driver->begin();
    PgCursor large(*driver, "kelvo_large");
    large.open("SELECT g FROM generate_series(1, 1000) g", {}, "Q");
    driver->commit();
    int rows = large.batch().rows();
    while (large.fetchNext())
        rows += large.batch().rows();
    EXPECT_EQ(rows, 1000);
}

TEST_F(CursorTest, AFailingQueryRaisesAtOpenAndLeavesTheTransactionUsable)
{
    driver->begin();
    driver->session().exec("CREATE TABLE T (ID INT)");
    PgCursor c(*driver, "kelvo_failing");
    const std::string message = failureOf([&] { c.open("SELECT 1 / (g - 5) FROM generate_series(1, 10) g", {}, "Q_DIV"); });
    EXPECT_NE(message.find("division by zero"), std::string::npos) << message;
    EXPECT_NE(message.find("SQLSTATE 22012"), std::string::npos) << message;
    driver->session().exec("INSERT INTO T VALUES (1)");
    driver->commit();
    EXPECT_EQ(driver->session().exec("SELECT COUNT(*) FROM T").text(0, 0), "1");
    EXPECT_EQ(openCursors(driver->session()), 0);
}

// The state of a session as the server sees it, from another session: "idle", or "idle in
// transaction" while it holds a read.
struct Observer {
    explicit Observer(PgServerSession& watched, const std::string& url)
        : pid(PQbackendPID(watched.session().raw())), session(PgSession::connect(url, testdb::server::password()))
    {
    }
    std::string state()
    {
        return std::string(
            session->exec("SELECT state FROM pg_stat_activity WHERE pid = " + std::to_string(pid)).text(0, 0));
    }
    int pid;
    std::unique_ptr<PgSession> session;
};

std::int64_t readToTheEnd(PgCursor& c)
{
    std::int64_t rows = c.batch().rows();
    while (c.fetchNext())
        rows += c.batch().rows();
    return rows;
}

// Outside the program's transactions a cursor is read inside a read the session holds: the server
// computes the rows as they are fetched (a failing row fails the fetch that reaches it, not the
// open), and the read ends at the cursor's end, at the session's next other command, or when the
// thread's held reads are ended (the program going idle); the cursor then goes on with the rows
// the server kept.
TEST_F(CursorTest, OutsideATransactionTheReadIsHeldUntilItsEndTheNextCommandOrIdleness)
{
    Observer observer(*driver, database.url());
    const std::string rows = "SELECT g FROM generate_series(1, 5000) g";

    PgCursor walk(*driver, "kelvo_walk");
    walk.open(rows, {}, "Q_WALK");
    EXPECT_EQ(driver->session().heldCursor(), "kelvo_walk");
    EXPECT_FALSE(driver->inTransaction()); // no transaction of the program's
    EXPECT_TRUE(db::anyHeldReads());
    EXPECT_EQ(observer.state(), "idle in transaction");
    EXPECT_EQ(readToTheEnd(walk), 5000);
    EXPECT_EQ(driver->session().heldCursor(), "");
    EXPECT_FALSE(db::anyHeldReads());
    EXPECT_EQ(observer.state(), "idle");

    // Another command ends the read; the cursor reads on.
    driver->session().exec("CREATE TABLE T (ID INT)");
    PgCursor interrupted(*driver, "kelvo_interrupted");
    interrupted.open(rows, {}, "Q_WALK");
    driver->runAtomically({{"INSERT INTO T VALUES (1)", {}, {}}}, "INSERT");
    EXPECT_EQ(driver->session().heldCursor(), "");
    EXPECT_EQ(observer.state(), "idle");
    EXPECT_EQ(readToTheEnd(interrupted), 5000);
    EXPECT_EQ(driver->session().exec("SELECT COUNT(*) FROM T").text(0, 0), "1");

    // So does the program's going idle.
    PgCursor idle(*driver, "kelvo_idle");
    idle.open(rows, {}, "Q_WALK");
    EXPECT_EQ(observer.state(), "idle in transaction");
    db::endHeldReads();
    EXPECT_EQ(observer.state(), "idle");
    EXPECT_EQ(readToTheEnd(idle), 5000);

    // A second cursor ends the first one's read and holds its own.
    PgCursor first(*driver, "kelvo_first");
    first.open(rows, {}, "Q_WALK");
    PgCursor second(*driver, "kelvo_second");
    second.open(rows, {}, "Q_WALK");
    EXPECT_EQ(driver->session().heldCursor(), "kelvo_second");
    EXPECT_EQ(readToTheEnd(first), 5000);
    EXPECT_EQ(readToTheEnd(second), 5000);
    EXPECT_EQ(openCursors(driver->session()), 0);

    // Inside a transaction of the program's, nothing is held: the cursor is the transaction's.
    driver->begin();
    PgCursor inside(*driver, "kelvo_inside");
    inside.open(rows, {}, "Q_WALK");
    EXPECT_EQ(driver->session().heldCursor(), "");
    EXPECT_EQ(readToTheEnd(inside), 5000);
    driver->commit();
}

TEST_F(CursorTest, ARowThatFailsFailsTheFetchThatReachesItOrTheNextFetchAfterTheReadEnded)
{
    const std::string failing = "SELECT 1 / (3000 - g) FROM generate_series(1, 5000) g";
    PgCursor read(*driver, "kelvo_read");
    ASSERT_NO_THROW(read.open(failing, {}, "Q_DIV"));
    std::string message = failureOf([&] { readToTheEnd(read); });
    EXPECT_NE(message.find("division by zero"), std::string::npos) << message;
    EXPECT_EQ(driver->session().heldCursor(), "");
    EXPECT_EQ(driver->session().exec("SELECT 2").text(0, 0), "2"); // the session goes on

    // The server meets the row when the read ends for another command: that command goes on, and
    // the cursor's next fetch names the failure.
    PgCursor ended(*driver, "kelvo_ended");
    ended.open(failing, {}, "Q_DIV");
    EXPECT_EQ(driver->session().exec("SELECT 3").text(0, 0), "3");
    message = failureOf([&] { readToTheEnd(ended); });
    EXPECT_NE(message.find("division by zero"), std::string::npos) << message;
    EXPECT_NE(message.find("SQLSTATE 22012"), std::string::npos) << message;
    EXPECT_EQ(openCursors(driver->session()), 0);
    EXPECT_FALSE(driver->inTransaction());
}

} // namespace
} // namespace db::postgresql
