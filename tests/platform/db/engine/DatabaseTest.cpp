/*
 * Exercises the Database component: how it is looked up by name, how it gets its connection and
 * what happens to the clients and queries that depend on it. A connection arrives either through
 * adoptHandle, which takes one that is already open, or through open, which calls the connector
 * with the PATH parameter; of the two, only open runs afterConnect. The lookup and the default
 * database are reached through static calls, so the tests keep their components as locals, and the
 * last test checks that the default goes away with its component.
 */
#include "db/SqlError.h"
#include "db/Query.h"
#include "EngineFixture.h"

TEST(Database, QueriesFindItByNameWithoutRegardToCase)
{
    db::Database d("Data_Base");
    EXPECT_EQ(db::Database::find("DATA_BASE"), &d);
    EXPECT_EQ(db::Database::find("data_base"), &d);
    EXPECT_EQ(db::Database::find("Outro"), nullptr);
    EXPECT_THROW(db::Database::byName("Outro"), db::SqlError);
}

TEST(Database, RefusesAHandleOfAnotherEngineSession)
{
    // The database is on a file because the second connection is opened from its path.
    testdb::TestDatabase t({.databaseName = {}, .onFile = true});
    db::ConnectionOptions options;
    options.engineSession = "Session2";
    auto conn = database::openDatabase(t.file(), options);
    db::Database d("Data_Base");
    EXPECT_THROW(d.adoptHandle(conn), db::SqlError);
    EXPECT_FALSE(d.connected());
}

TEST(Database, AdoptingRunsNoConnectEventAndParamsCannotChangeWhileAttached)
{
    testdb::TestDatabase t({.databaseName = {}});
    auto conn = t.connection();
    db::Database d("Data_Base");
    int connects = 0;
    d.afterConnect = [&](db::Database&) { ++connects; };
    d.adoptHandle(conn);
    EXPECT_EQ(connects, 0);
    // Parameters are refused while a handle is attached, so detachHandle has to come before the
    // next change.
    EXPECT_THROW(d.setParams({"LANGUAGE=3"}), db::SqlError);
    d.detachHandle();
    // The text is split at its CRLF line ends, and the last one adds no empty entry: two lines
    // give a size of 2.
    d.setParamsText("DEFAULT COMPANY=5\r\nLANGUAGE=3\r\n");
    d.adoptHandle(conn);
    EXPECT_EQ(d.params().size(), 2u);
    EXPECT_EQ(d.param("language"), "3");
    EXPECT_EQ(d.param("Default Company"), "5");
    // A parameter that was not set reads as empty text and raises nothing.
    EXPECT_EQ(d.param("MISSING"), "");
    EXPECT_EQ(connects, 0);
}

// The component opens its PATH through its connector, as the module's data module opens it.
TEST(Database, OpeningItselfRunsTheConnectEventAndDropsTheConnectionWhenItFails)
{
    testdb::TestDatabase t({.databaseName = {}, .onFile = true});
    db::Database d("Data_Base");
    d.connector = [](const std::string& path, const db::ConnectionOptions& options) {
        return database::openDatabase(path, options);
    };
    d.setParams({"PATH=" + t.file(), "USER NAME=fiscal"});
    // The hook runs once the connection exists, so its exception must both reach the caller of
    // open and leave the component disconnected.
    d.afterConnect = [](db::Database& self) { throw db::SqlError("ORA-01979: missing or invalid password for role"); };
    EXPECT_THROW(d.open(), db::SqlError);
    EXPECT_FALSE(d.connected());
    std::string user;
    d.afterConnect = [&](db::Database& self) { user = self.connection().user(); };
    d.open();
    EXPECT_TRUE(d.connected());
    EXPECT_EQ(user, "FISCAL");
}

TEST(Database, ClosingClosesEveryAttachedClient)
{
    struct Client : db::DatabaseClient {
        int closed = 0;
        void closeForDatabase() override { ++closed; }
    } a, b;
    db::Database d("Data_Base");
    d.attach(&a);
    d.attach(&b);
    // Detaching before the close is what keeps b at 0 while a is told once.
    d.detach(&b);
    d.close();
    EXPECT_EQ(a.closed, 1);
    EXPECT_EQ(b.closed, 0);
}

// A dataset that names no database is on the one its owner made the default, and only while that
// one lives; before any is made the default it is refused with the reason.
TEST(Database, ADatasetNamingNoDatabaseIsOnTheDefaultOne)
{
    testdb::TestDatabase t({.databaseName = {}});
    db::Query q;
    q.setSql("SELECT 7 N FROM DUAL");
    {
        // A connected component is not enough: until makeDefault is called, the query that names
        // no database is still refused.
        db::Database first("Primeira");
        first.adoptHandle(t.connection());
        try {
            q.open();
            ADD_FAILURE() << "opened with no default database";
        } catch (const db::SqlError& e) {
            EXPECT_EQ(e.cause(), "A dataset names no database, and no database is the default");
        }
        first.makeDefault();
        EXPECT_EQ(&db::Database::byName(""), &first);
        db::Database second("Segunda");
        second.adoptHandle(t.connection());
        q.open();
        EXPECT_EQ(q.fieldByName("N").asInteger(), 7);
        // The query outlives both databases, so it is closed before they go out of scope.
        q.close();
        second.makeDefault();
        EXPECT_EQ(&db::Database::byName(""), &second) << "the last one made the default";
    }
    EXPECT_EQ(db::Database::defaultDatabase(), nullptr) << "the default ended with its database";
}
