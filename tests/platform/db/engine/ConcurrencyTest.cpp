#include "db/SqlError.h"
#include "EngineFixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

using db::Value;

namespace {

int count(db::Connection& c, const std::string& sql)
{
    db::Statement st(c, sql);
    st.execute();
    return st.value(0).toInt();
}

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

int exitStatus(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST(Concurrency, AProcessDyingInATransactionLeavesTheLastCommittedState)
{
    TempDir dir;
    auto path = dir.file("crash.db");
    {
        auto conn = database::openDatabase(path);
        conn->execute("CREATE TABLE KELVO.T_CRASH (A NUMBER(9))");
        conn->execute("INSERT INTO KELVO.T_CRASH VALUES (1)");
    }
    pid_t child = spawn([&] {
        auto conn = database::openDatabase(path);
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
    auto conn = database::openDatabase(path);
    EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM KELVO.T_CRASH"), 2);
    EXPECT_EQ(count(*conn, "SELECT SUM(A) FROM KELVO.T_CRASH"), 3);
    // The file is writable again at once: the dead writer left no lock behind.
    conn->startTransaction();
    conn->execute("INSERT INTO KELVO.T_CRASH VALUES (4)");
    conn->commit();
    EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM KELVO.T_CRASH"), 3);
}

// SQLite's locks are per process, and a child must not inherit an open connection: the child is
// started first and opens the file only once the parent holds its write transaction.
TEST(Concurrency, ASecondProcessWaitsForTheWritersTransaction)
{
    TempDir dir;
    auto path = dir.file("wait.db");
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t child = spawn([&] {
        close(go[1]);
        char c = 0;
        if (read(go[0], &c, 1) != 1)
            return 4;
        auto other = database::openDatabase(path);
        // Opening and reading are not blocked by the open write transaction; reads see the last commit.
        int before = count(*other, "SELECT COUNT(*) FROM KELVO.T_WAIT");
        auto start = std::chrono::steady_clock::now();
        other->startTransaction();
        other->execute("INSERT INTO KELVO.T_WAIT VALUES (2)");
        other->commit();
        auto waited = std::chrono::steady_clock::now() - start;
        if (before != 0)
            return 5;
        return waited >= std::chrono::milliseconds(200) ? 0 : 6;
    });
    close(go[0]);
    {
        auto conn = database::openDatabase(path);
        conn->execute("CREATE TABLE KELVO.T_WAIT (A NUMBER(9))");
        conn->startTransaction();
        conn->execute("INSERT INTO KELVO.T_WAIT VALUES (1)");
        char c = 'g';
        ASSERT_EQ(write(go[1], &c, 1), 1);
        close(go[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        conn->commit();
    }
    EXPECT_EQ(exitStatus(child), 0);
    auto conn = database::openDatabase(path);
    EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM KELVO.T_WAIT"), 2);
}

class SequenceContention : public ::testing::Test {
protected:
    void SetUp() override
    {
        a = database::openDatabase(path);
        b = database::openDatabase(path);
        a->execute("CREATE SEQUENCE KELVO.SQ_DISPUTA");
        a->execute("CREATE TABLE KELVO.T_DISPUTA (A NUMBER(9))");
        a->execute("INSERT INTO KELVO.T_DISPUTA SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM DUAL "
                   "UNION ALL SELECT 3 FROM DUAL");
    }

    // Holds the write lock on connection b for a while, from another thread.
    std::thread holdWriteLock()
    {
        b->startTransaction();
        b->execute("INSERT INTO KELVO.T_DISPUTA VALUES (9)");
        return std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            b->commit();
        });
    }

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
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(a->inTransaction());
    // The values drawn are committed: the other connection goes on after them.
    EXPECT_EQ(count(*b, "SELECT KELVO.SQ_DISPUTA.NEXTVAL FROM DUAL"), 4);
}

TEST_F(SequenceContention, ATransactionBegunDuringTheQueryIsTheCallers)
{
    db::Statement st(*a, "SELECT KELVO.SQ_DISPUTA.NEXTVAL FROM KELVO.T_DISPUTA");
    ASSERT_TRUE(st.execute());
    EXPECT_FALSE(a->inTransaction());
    a->startTransaction();
    a->execute("INSERT INTO KELVO.T_DISPUTA VALUES (5)");
    while (st.next()) {
    }
    EXPECT_TRUE(a->inTransaction());
    a->rollback();
    EXPECT_EQ(count(*a, "SELECT COUNT(*) FROM KELVO.T_DISPUTA"), 3);
}

TEST_F(SequenceContention, NextvalInAWriteWaitsForAnotherWriter)
{
    std::thread writer = holdWriteLock();
    EXPECT_NO_THROW(a->execute("INSERT INTO KELVO.T_DISPUTA SELECT KELVO.SQ_DISPUTA.NEXTVAL FROM DUAL"));
    writer.join();
    EXPECT_EQ(count(*a, "SELECT COUNT(*) FROM KELVO.T_DISPUTA"), 5);
}

TEST(Concurrency, TwoProgramsCreatingTheSameNewFileApplyTheSchemaOnce)
{
    TempDir dir;
    auto path = dir.file("race.db");
    const std::vector<database::SchemaFile> files = {
        {"01_KELVO.sql", "-- @version 1\nCREATE TABLE KELVO.T_A (A NUMBER(9));\n"},
    };
    auto a = db::Connection::open(path);
    ASSERT_EQ(database::databaseSchemaVersion(*a), 0);
    auto b = db::Connection::open(path);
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
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    a->commit();
    second.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(database::databaseSchemaVersion(*b), 1);
}
