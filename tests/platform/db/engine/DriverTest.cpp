// The engine's errors whatever the backend: every failure says what kind it was (category), and
// keeps the backend's own code and text in its detail for the error form and the log.

#include "db/SqlError.h"
#include "db/sqlite/Sqlite.h"
#include "EngineFixture.h"

#include <functional>

namespace {

using Category = db::SqlError::Category;

// One way to make a statement fail. The function gets two connections to the same database, most
// cases using just the first, and must raise db::SqlError: the test catches no other type, and
// returning normally counts as a failure.
struct ErrorCase {
    const char* name;
    std::function<void(db::Connection& first, db::Connection& second)> run;
    Category category;
};

class DriverErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(DriverErrorTest, AFailureNamesItsCategoryAndKeepsTheBackendsCode)
{
    testdb::Options options;
    // A file lets the second connection reach the same tables as the first.
    options.onFile = true;
    testdb::TestDatabase t(options);
    t.execute("CREATE TABLE KELVO.T_ERRO (ID NUMBER(9) PRIMARY KEY, NOME VARCHAR2(20) NOT NULL)");
    t.execute("INSERT INTO KELVO.T_ERRO (ID, NOME) VALUES (1, 'um')");
    const bool server = t.options().backend == testdb::Backend::Postgresql;
    // The case is recognised by its name because two of them apply to SQLite alone, while the
    // others run on either backend.
    const std::string name = GetParam().name;
    if (name == "RoutineFailure") {
        KELVO_SQLITE_ONLY(testdb::kOwnSqlFunctions);
    }
    if (name == "AnotherWriterHoldsTheLock") {
        KELVO_SQLITE_ONLY("the SQLite file has one writer at a time; a server locks rows, and writers of other rows go on");
    }
    db::ConnectionOptions impatient;
    // The lock is held by the first connection on this same thread, so waiting for it could not
    // succeed; with a timeout of 0 the second connection fails at once.
    impatient.busyTimeoutMs = 0;
    auto second = server ? t.openSession() : db::Connection::open(t.file(), database::connectionOptions(impatient));
    // The function raises from inside a running statement, which shows that an error of a routine
    // comes out through the backend as Category::Other. It is registered here and reaches the
    // backend with installRoutines below, before the case runs.
    t.conn().routines().addFunction("KELVO.FN_FALHA", 0, 0, [](db::Connection&, const std::vector<db::Value>&) -> db::Value {
        throw db::SqlError("ORA-20001: a falha da rotina");
    });
    t.conn().installRoutines();
    try {
        GetParam().run(t.conn(), *second);
        ADD_FAILURE() << "no error raised";
    } catch (const db::SqlError& e) {
        EXPECT_EQ(e.category(), GetParam().category) << e.what() << "\n" << e.detail();
        EXPECT_NE(e.code(), 0) << e.what();
        EXPECT_NE(e.detail().find(t.conn().driver().backendName()), std::string::npos) << e.detail();
        EXPECT_NE(e.detail().find(std::to_string(e.code())), std::string::npos) << e.detail();
    }
    EXPECT_FALSE(t.conn().inTransaction());
    // The driver is asked as well as the connection, because a case can begin a transaction on the
    // driver directly; one left open is rolled back before the fixture goes.
    if (t.conn().driver().inTransaction())
        t.conn().driver().rollback();
}

// The last argument turns each case's name into the test's name, so names must be unique and hold
// only letters and digits. The test body also compares these names to choose the SQLite cases, so
// renaming one here means changing it there.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriverErrorTest,
    ::testing::Values(
        ErrorCase{"DuplicateKey",
                  [](db::Connection& c, db::Connection&) { c.execute("INSERT INTO KELVO.T_ERRO (ID, NOME) VALUES (1, 'de novo')"); },
                  Category::Constraint},
        ErrorCase{"MissingValue",
                  [](db::Connection& c, db::Connection&) { c.execute("INSERT INTO KELVO.T_ERRO (ID) VALUES (2)"); },
                  Category::Constraint},
        ErrorCase{"UnknownTable",
                  [](db::Connection& c, db::Connection&) { c.execute("DELETE FROM KELVO.T_NENHUMA"); },
                  Category::NoSuchObject},
        ErrorCase{"UnknownColumn",
                  [](db::Connection& c, db::Connection&) { c.execute("UPDATE KELVO.T_ERRO SET NADA = 1"); },
                  Category::NoSuchObject},
        ErrorCase{"BackendSyntax", [](db::Connection& c, db::Connection&) { c.executeNative("SELEC 1"); },
                  Category::Syntax},
        ErrorCase{"AnotherWriterHoldsTheLock",
                  [](db::Connection& c, db::Connection& other) {
                      // The transaction is begun on the driver and left uncommitted, so this
                      // connection holds the file's write lock when the other one tries to insert.
                      c.driver().begin();
                      // Text given to the driver is not adapted, so the table is written under its
                      // stored name, one quoted identifier with the dot inside it.
                      c.driver().exec("INSERT INTO \"KELVO.T_ERRO\" (ID, NOME) VALUES (3, 'tres')");
                      try {
                          other.execute("INSERT INTO KELVO.T_ERRO (ID, NOME) VALUES (4, 'quatro')");
                      } catch (...) {
                          // The lock is released before the error goes on, and the bare throw
                          // passes on the same exception, with its category and code intact.
                          c.driver().rollback();
                          throw;
                      }
                      // Reached only when the other insert went through, in which case the test
                      // reports that no error was raised.
                      c.driver().rollback();
                  },
                  Category::Busy},
        ErrorCase{"RoutineFailure",
                  [](db::Connection& c, db::Connection&) { c.execute("UPDATE KELVO.T_ERRO SET NOME = KELVO.FN_FALHA()"); },
                  Category::Other}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// A SQLite session whose COMMIT can be made to fail, as a full disk or a lost lock makes it fail.
class FailingCommitDriver final : public db::Driver {
public:
    // Takes ownership of the real driver and hands every call on to it, so that statements,
    // sequences and rollbacks act on a real SQLite session and commit alone can be made to fail.
    explicit FailingCommitDriver(std::unique_ptr<db::Driver> inner) : inner_(std::move(inner)) {}
    // Read at each commit, so a test can switch the failure on and off while the connection is
    // open.
    bool failCommit = false;

    const char* backendName() const override { return inner_->backendName(); }
    const db::SqlDialect& dialect() const override { return inner_->dialect(); }
    void attach(db::Connection& c) override { inner_->attach(c); }
    std::unique_ptr<db::NativeStatement> prepare(const std::string& sql, const std::string& st) override
    {
        return inner_->prepare(sql, st);
    }
    std::unique_ptr<db::NativeStatement> prepare(const db::AdaptedSql& adapted, const std::string& st) override
    {
        return inner_->prepare(adapted, st);
    }
    // Goes straight to the inner driver: a COMMIT sent as text would not meet the flag, which acts
    // on commit() alone.
    void exec(const std::string& sql) override { inner_->exec(sql); }
    void begin() override { inner_->begin(); }
    void commit() override
    {
        // Raised before the inner commit is called, so the transaction is still open with its
        // writes in it, and it takes a rollback to undo them.
        if (failCommit)
            throw db::SqlError("disk I/O error", "COMMIT", "SQLite error 10 (disk I/O error)", 10);
        inner_->commit();
    }
    void rollback() override { inner_->rollback(); }
    bool inTransaction() const override { return inner_->inTransaction(); }
    void savepoint(const std::string& n) override { inner_->savepoint(n); }
    void releaseSavepoint(const std::string& n) override { inner_->releaseSavepoint(n); }
    void rollbackToSavepoint(const std::string& n) override { inner_->rollbackToSavepoint(n); }
    bool sequenceReadsNeedWriteLock() const override { return inner_->sequenceReadsNeedWriteLock(); }
    void createSequence(const db::SequenceDef& d) override { inner_->createSequence(d); }
    bool sequenceExists(std::string_view n) override { return inner_->sequenceExists(n); }
    void dropSequence(std::string_view n) override { inner_->dropSequence(n); }
    std::int64_t nextval(std::string_view n) override { return inner_->nextval(n); }
    void createTemporaryTable(std::string_view n, const std::string& ddl) override { inner_->createTemporaryTable(n, ddl); }
    bool createMissingSessionTables() override { return inner_->createMissingSessionTables(); }
    void runDefinition(const std::function<void()>& run) override { inner_->runDefinition(run); }
    void installRoutine(const db::RoutineDef& r) override { inner_->installRoutine(r); }
    void uninstallRoutine(const std::string& n, db::RoutineKind k) override { inner_->uninstallRoutine(n, k); }
    void checkInPlace(const std::string& st) const override { inner_->checkInPlace(st); }
    void copyFrom(db::Driver& source) override { inner_->copyFrom(source); }

private:
    std::unique_ptr<db::Driver> inner_;
};

// A query that draws sequence values outside a transaction commits them when it ends: a commit
// that fails is raised, the values are undone and no transaction stays open.
TEST(StatementTransaction, AFailedCommitOfTheSequenceValuesIsRaised)
{
    KELVO_SQLITE_ONLY("the write transaction the SQLite file takes for sequence values; a server's sequences take none");
    // Declared first so that it is destroyed last, after the connection has let go of the file.
    testdb::TempDir dir;
    const std::string file = dir.file("seq.db");
    auto failing = std::make_unique<FailingCommitDriver>(db::sqlite::open(file, 1000));
    // Taken before the pointer is moved into the connection. The object stays where it is, so the
    // reference holds for as long as conn lives.
    FailingCommitDriver& driver = *failing;
    auto conn = db::Connection::open(std::move(failing), file, database::connectionOptions());
    conn->createSequence("KELVO.SQ_TESTE", 1, 1);
    const char* sql = "SELECT KELVO.SQ_TESTE.NEXTVAL FROM DUAL";
    {
        db::Statement st(*conn, sql);
        ASSERT_TRUE(st.execute());
        EXPECT_EQ(st.value(0).toInt(), 1);
        // Finding no further row ends the query, and that is when the drawn value is committed.
        // Value 1 is therefore kept before the failure is switched on.
        EXPECT_FALSE(st.next());
    }
    driver.failCommit = true;
    db::Statement st(*conn, sql);
    ASSERT_TRUE(st.execute());
    // The value can already be read here, before its commit has been tried; the failure shows only
    // in the next() that reaches the end.
    EXPECT_EQ(st.value(0).toInt(), 2);
    try {
        st.next();
        ADD_FAILURE() << "the failed commit must be raised";
    } catch (const db::SqlError& e) {
        EXPECT_NE(std::string(e.what()).find("could not be committed"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("disk I/O error"), std::string::npos) << e.what();
    }
    // The engine itself must have rolled back, since the driver's failed commit left the
    // transaction open.
    EXPECT_FALSE(conn->driver().inTransaction());
    driver.failCommit = false;
    // The same statement can be run again after the failure. It draws 2 once more, where a value
    // that had been kept would have made it 3.
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.value(0).toInt(), 2); // the value of the failed commit was undone
}

} // namespace
