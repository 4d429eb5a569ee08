#include "db/Query.h"
#include "db/Snapshot.h"
#include "db/SqlError.h"
#include "db/Transaction.h"
#include "EngineFixture.h"
#include "testdb/EmptyDatabase.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

using db::Value;

namespace {

// Runs `body` in a child process and returns its exit status (-1 when it did not exit normally).
// The child never runs the parent's destructors: it leaves through _exit.
template <class Body>
pid_t spawn(Body body)
{
    pid_t pid = fork();
    if (pid == 0) {
        int rc = 1;
        try {
            rc = body();
        } catch (const std::exception& e) {
            fprintf(stderr, "child: %s\n", e.what());
            rc = 3;
        }
        _exit(rc);
    }
    return pid;
}

// Set by a connection's busy-wait call, awaited by the session that holds the lock: the holder
// lets go only once the other session waits for it, so no test sleeps for a guessed time.
class Waiting {
public:
    void notify()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_ = true;
        changed_.notify_all();
    }
    // True once notified; false when nobody waited within the time allowed.
    bool await()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return waiting_; });
    }
    bool happened()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return waiting_;
    }
    std::function<void(int)> listener()
    {
        return [this](int) { notify(); };
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool waiting_ = false;
};

int exitStatus(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The child opens a session of its own, and the parent holds none while the child runs: a SQLite
// connection must not cross a fork.
TEST(Concurrency, AProcessDyingInATransactionLeavesTheLastCommittedState)
{
    testdb::EmptyDatabase empty;
    {
        auto conn = empty.open();
        conn->execute("CREATE TABLE KELVO.T_CRASH (A NUMBER(9))");
        conn->execute("INSERT INTO KELVO.T_CRASH VALUES (1)");
    }
    pid_t child = spawn([&] {
        auto conn = empty.open();
        conn->startTransaction();
        conn->execute("INSERT INTO KELVO.T_CRASH VALUES (2)");
        conn->commit();
        conn->startTransaction();
        conn->execute("INSERT INTO KELVO.T_CRASH VALUES (3)");
        conn->execute("DELETE FROM KELVO.T_CRASH WHERE A = 1");
        _exit(0); // dies with the transaction open: no rollback, no close, no checkpoint
        return 1;
    });
    ASSERT_EQ(exitStatus(child), 0);
    auto conn = empty.open();
    EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM KELVO.T_CRASH"), 2);
    EXPECT_EQ(count(*conn, "SELECT SUM(A) FROM KELVO.T_CRASH"), 3);
    // The database is writable again at once, the row the dead writer deleted too: it left no lock
    // behind.
    conn->startTransaction();
    conn->execute("INSERT INTO KELVO.T_CRASH VALUES (4)");
    conn->execute("DELETE FROM KELVO.T_CRASH WHERE A = 1");
    conn->commit();
    EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM KELVO.T_CRASH"), 2);
    EXPECT_EQ(count(*conn, "SELECT SUM(A) FROM KELVO.T_CRASH"), 6);
}

// SQLite's locks are per process, and a child must not inherit an open connection: the child is
// started first and opens the file only once the parent holds its write transaction.
TEST(Concurrency, ASecondProcessWaitsForTheWritersTransaction)
{
    KELVO_SQLITE_ONLY("the SQLite file's write lock, which a second process waits for; a server locks rows");
    TempDir dir;
    auto path = dir.file("wait.db");
    int go[2];
    int waits[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(waits), 0);
    pid_t child = spawn([&] {
        close(go[1]);
        close(waits[0]);
        char c = 0;
        if (read(go[0], &c, 1) != 1)
            return 4;
        // Each wait for the writer's lock is told to the parent, which commits on the first.
        bool armed = false;
        bool waited = false;
        db::ConnectionOptions options;
        options.onBusyWait = [&](int wait) {
            if (!armed || wait != 0)
                return;
            waited = true;
            const char w = 'w';
            if (write(waits[1], &w, 1) != 1)
                _exit(7);
        };
        auto other = database::openDatabase(path, options);
        // Opening and reading are not blocked by the open write transaction; reads see the last commit.
        int before = count(*other, "SELECT COUNT(*) FROM KELVO.T_WAIT");
        armed = true;
        other->startTransaction();
        other->execute("INSERT INTO KELVO.T_WAIT VALUES (2)");
        other->commit();
        if (before != 0)
            return 5;
        return waited ? 0 : 6;
    });
    close(go[0]);
    close(waits[1]);
    {
        auto conn = database::openDatabase(path);
        conn->execute("CREATE TABLE KELVO.T_WAIT (A NUMBER(9))");
        conn->startTransaction();
        conn->execute("INSERT INTO KELVO.T_WAIT VALUES (1)");
        char c = 'g';
        ASSERT_EQ(write(go[1], &c, 1), 1);
        close(go[1]);
        EXPECT_EQ(read(waits[0], &c, 1), 1) << "the second process never waited for the writer";
        close(waits[0]);
        conn->commit();
    }
    EXPECT_EQ(exitStatus(child), 0);
    auto conn = database::openDatabase(path);
    EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM KELVO.T_WAIT"), 2);
}

// Two connections to one SQLite file, one holding the file's write lock while the other draws a
// sequence value (which takes that lock on the file; a server's sequences take no lock).
class SequenceContention : public ::testing::Test {
protected:
    void SetUp() override
    {
        KELVO_SQLITE_ONLY("the SQLite file's write lock, which drawing a sequence value waits for");
        db::ConnectionOptions options;
        options.onBusyWait = aWaits.listener();
        a = database::openDatabase(path, options);
        b = database::openDatabase(path);
        a->execute("CREATE SEQUENCE KELVO.SQ_DISPUTA");
        a->execute("CREATE TABLE KELVO.T_DISPUTA (A NUMBER(9))");
        a->execute("INSERT INTO KELVO.T_DISPUTA SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM DUAL "
                   "UNION ALL SELECT 3 FROM DUAL");
    }

    // Holds the write lock on connection b, from another thread, until connection a waits for it.
    std::thread holdWriteLock()
    {
        b->startTransaction();
        b->execute("INSERT INTO KELVO.T_DISPUTA VALUES (9)");
        return std::thread([this] {
            aWaits.await();
            b->commit();
        });
    }

    Waiting aWaits;
    TempDir dir;
    std::string path = dir.file("seq.db");
    std::shared_ptr<db::Connection> a, b;
};

TEST_F(SequenceContention, NextvalInAQueryWaitsForAnotherWriter)
{
    std::thread writer = holdWriteLock();
    std::vector<int> values;
    try {
        db::Statement st(*a, "SELECT KELVO.SQ_DISPUTA.NEXTVAL FROM KELVO.T_DISPUTA WHERE A < 9");
        for (bool row = st.execute(); row; row = st.next())
            values.push_back(st.value(0).toInt());
    } catch (const db::SqlError& e) {
        ADD_FAILURE() << e.what();
    }
    writer.join();
    EXPECT_TRUE(aWaits.happened()) << "the query never waited for the other writer";
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(a->inTransaction());
    // The values drawn are committed: the other connection goes on after them.
    EXPECT_EQ(count(*b, "SELECT KELVO.SQ_DISPUTA.NEXTVAL FROM DUAL"), 4);
}

// A query that draws sequence values may hold a write transaction of its own (the SQLite file's):
// a transaction the caller begins while it runs is the caller's, and its rollback undoes the work.
TEST_F(EngineTest, ATransactionBegunDuringAQueryOfSequenceValuesIsTheCallers)
{
    conn->execute("CREATE SEQUENCE KELVO.SQ_DISPUTA");
    conn->execute("CREATE TABLE KELVO.T_DISPUTA (A NUMBER(9))");
    conn->execute("INSERT INTO KELVO.T_DISPUTA SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM DUAL "
                  "UNION ALL SELECT 3 FROM DUAL");
    db::Statement st(*conn, "SELECT KELVO.SQ_DISPUTA.NEXTVAL FROM KELVO.T_DISPUTA");
    ASSERT_TRUE(st.execute());
    EXPECT_FALSE(conn->inTransaction());
    conn->startTransaction();
    conn->execute("INSERT INTO KELVO.T_DISPUTA VALUES (5)");
    while (st.next()) {
    }
    EXPECT_TRUE(conn->inTransaction());
    conn->rollback();
    EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM KELVO.T_DISPUTA"), 3);
}

TEST_F(SequenceContention, NextvalInAWriteWaitsForAnotherWriter)
{
    std::thread writer = holdWriteLock();
    EXPECT_NO_THROW(a->execute("INSERT INTO KELVO.T_DISPUTA SELECT KELVO.SQ_DISPUTA.NEXTVAL FROM DUAL"));
    writer.join();
    EXPECT_TRUE(aWaits.happened()) << "the write never waited for the other writer";
    EXPECT_EQ(count(*a, "SELECT COUNT(*) FROM KELVO.T_DISPUTA"), 5);
}

TEST(Concurrency, TwoProgramsCreatingTheSameNewFileApplyTheSchemaOnce)
{
    KELVO_SQLITE_ONLY("the SQLite file's write lock, which the second program's upgrade waits for; on a server, "
                      "SchemaUpgradeOnAServer");
    TempDir dir;
    auto path = dir.file("race.db");
    const std::vector<database::SchemaFile> files = {
        {"01_KELVO.sql", "-- @version 1\nCREATE TABLE KELVO.T_A (A NUMBER(9));\n"},
    };
    auto a = db::Connection::open(path, database::connectionOptions());
    ASSERT_EQ(database::databaseSchemaVersion(*a), 0);
    Waiting bWaits;
    db::ConnectionOptions options;
    options.onBusyWait = bWaits.listener();
    auto b = db::Connection::open(path, database::connectionOptions(options));
    // a is applying the schema (its transaction is open) when b finds the file still empty.
    a->startTransaction();
    a->execute("CREATE TABLE KELVO.T_A (A NUMBER(9))");
    a->executeNative("INSERT INTO KELVO_ENGINE_SCHEMA_VERSION (VERSION) VALUES (1)");
    std::string failure;
    std::thread second([&] {
        try {
            database::applySchema(*b, files);
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    EXPECT_TRUE(bWaits.await()) << "the second program never waited for the first";
    a->commit();
    second.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(database::databaseSchemaVersion(*b), 1);
}

// A form's dataset left half-read on one session (a one-row summary whose cursor was never
// stepped to its end, a grid that showed its first rows) while another session writes.
class HalfReadDataset : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.execute("CREATE TABLE KELVO.T_LEITURA (A NUMBER(9))");
        t.execute("INSERT INTO KELVO.T_LEITURA SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM DUAL "
                  "UNION ALL SELECT 3 FROM DUAL");
        db::ConnectionOptions options;
        options.onBusyWait = formWaits.listener();
        form.adoptHandle(database::openDatabase(t.file(), options));
        other = t.openSession();
        resumo.setDatabaseName("Form_Base");
        resumo.setSql("SELECT A FROM KELVO.T_LEITURA ORDER BY A");
        resumo.open();
        ASSERT_EQ(resumo.fieldByName("A").asInteger(), 1);
    }

    testdb::TestDatabase t{[] {
        testdb::Options o;
        o.onFile = true;
        return o;
    }()};
    Waiting formWaits;
    db::Database form{"Form_Base"};
    std::shared_ptr<db::Connection> other;
    db::Query resumo;
};

TEST_F(HalfReadDataset, ATransactionBegunAfterAnotherSessionsCommitWritesAtOnce)
{
    other->execute("INSERT INTO KELVO.T_LEITURA VALUES (4)");
    try {
        db::Transaction tx(form.connection());
        form.connection().execute("INSERT INTO KELVO.T_LEITURA VALUES (5)");
        tx.commit();
    } catch (const db::SqlError& e) {
        FAIL() << e.what();
    }
    EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM KELVO.T_LEITURA"), 5);
    // The dataset keeps the rows of the moment it was opened.
    EXPECT_EQ(resumo.recordCount(), 3);
}

TEST_F(HalfReadDataset, ATransactionWaitsForAnotherSessionsWriterAndGoesOn)
{
    KELVO_SQLITE_ONLY("the SQLite file's write lock, which the transaction's beginning waits for; a server locks rows");
    other->execute("INSERT INTO KELVO.T_LEITURA VALUES (4)");
    other->startTransaction();
    other->execute("INSERT INTO KELVO.T_LEITURA VALUES (6)");
    std::thread writer([this] {
        formWaits.await();
        other->commit();
    });
    std::string failure;
    try {
        db::Transaction tx(form.connection());
        form.connection().execute("INSERT INTO KELVO.T_LEITURA VALUES (5)");
        tx.commit();
    } catch (const db::SqlError& e) {
        failure = e.what();
    }
    writer.join();
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(formWaits.happened()) << "the transaction never waited for the other writer";
    EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM KELVO.T_LEITURA"), 6);
}

// A file written from the database reads it in one snapshot: another session's commit meanwhile
// neither waits for it nor shows in it, and the session's key lists are written inside it.
TEST_F(HalfReadDataset, ASnapshotReadsTheStateOfItsBeginningWhileAnotherSessionWrites)
{
    db::Connection& c = form.connection();
    db::Snapshot snapshot(c);
    EXPECT_TRUE(snapshot.owns());
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM KELVO.T_LEITURA"), 3);
    other->execute("INSERT INTO KELVO.T_LEITURA VALUES (4)");
    EXPECT_FALSE(formWaits.happened());
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM KELVO.T_LEITURA"), 3) << "the other session's row shows in the snapshot";
    c.execute("INSERT INTO KELVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 7)");
    {
        db::Snapshot joined(c);
        EXPECT_FALSE(joined.owns());
        joined.end();
        EXPECT_TRUE(c.inTransaction()) << "a joined snapshot leaves the transaction to its owner";
    }
    snapshot.end();
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM KELVO.T_LEITURA"), 4);
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM KELVO.CLAUSULA_IN WHERE CHAVE = 2"), 1);
    EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM KELVO.CLAUSULA_IN WHERE CHAVE = 2"), 0);
}

} // namespace
