// Tests that open SQLite databases in the ways a test program can, for SqliteOpenGuardTest: it runs
// them one by one, as the server run would, and reads what the guard of the shared test database
// made of each.

#include "db/Connection.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

TEST(Probe, OpensADatabaseThroughTheEngine)
{
    auto conn = db::Connection::open(":memory:");
    EXPECT_EQ(conn->execute("CREATE TABLE T (A NUMBER(9))"), 0);
}

TEST(Probe, OpensABareHandle)
{
    sqlite3* handle = nullptr;
    EXPECT_EQ(sqlite3_open(":memory:", &handle), SQLITE_OK);
    sqlite3_close(handle);
}

TEST(Probe, OpensADatabaseAndSkips)
{
    auto conn = db::Connection::open(":memory:");
    KELVO_SQLITE_ONLY("the probe's own database");
    EXPECT_EQ(testdb::defaultBackend(), testdb::Backend::Sqlite) << "a server run skips before this line";
}

TEST(Probe, OpensNoDatabase)
{
    EXPECT_EQ(testdb::backendName(testdb::Backend::Sqlite), std::string("SQLite"));
}

class ProbeSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { conn = db::Connection::open(":memory:"); }
    static void TearDownTestSuite() { conn.reset(); }
    static std::shared_ptr<db::Connection> conn;
};

std::shared_ptr<db::Connection> ProbeSuite::conn;

TEST_F(ProbeSuite, UsesTheDatabaseOfItsSetUp)
{
    EXPECT_EQ(conn->execute("CREATE TABLE T (A NUMBER(9))"), 0);
}
