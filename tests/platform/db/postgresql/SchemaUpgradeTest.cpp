// Two programs upgrading one server database at the same time: the second waits for the first on
// the upgrade's lock and then finds the work done, or, when it is older than the database has
// become, refuses it without writing. Either way every section runs once.

#include "database/Schema.h"
#include "database/SchemaFiles.h"
#include "db/Connection.h"
#include "db/SqlError.h"
#include "db/postgresql/PgDriver.h"
#include "db/postgresql/PgResult.h"
#include "db/postgresql/PgSession.h"
#include "testdb/ServerDatabases.h"

#include <gtest/gtest.h>

#include <barrier>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using database::SchemaFile;

// Each section records itself in KELVO.T_SECOES: a section run twice shows twice (or fails on its
// table, made again).
const std::string kSections[] = {
    "-- @version 1\nCREATE TABLE KELVO.T_SECOES (SECAO VARCHAR2(10));\nINSERT INTO KELVO.T_SECOES VALUES ('v1');\n",
    "-- @version 2\nCREATE TABLE KELVO.T_DOIS (A NUMBER(9));\nINSERT INTO KELVO.T_SECOES VALUES ('v2');\n",
    "-- @version 3\nCREATE SEQUENCE KELVO.SQ_TRES;\nINSERT INTO KELVO.T_SECOES VALUES ('v3');\n",
};

// The gate: while a session of the test holds this advisory lock, a program whose upgrade reaches
// the server section that takes it waits there, in the middle of its upgrade.
constexpr const char* kGate = "4242";

// The files of a program that knows the versions up to `version`; `gated`: its last version ends
// at the gate.
std::vector<SchemaFile> programFiles(int version, bool gated = false)
{
    std::string text;
    for (int v = 1; v <= version; ++v)
        text += kSections[v - 1];
    std::vector<SchemaFile> files = {{"01_KELVO.sql", text}};
    if (gated)
        files.push_back({"postgresql/01_KELVO.sql",
                         "-- @version " + std::to_string(version) + "\nSELECT pg_advisory_xact_lock(" + kGate + ");\n",
                         "postgresql"});
    return files;
}

// A program's connection to the database, before it applies its schema.
std::shared_ptr<db::Connection> openProgram(const std::string& url)
{
    return db::Connection::open(
        db::postgresql::PgDriver::open(url, testdb::server::password(), database::schemaNames()),
        db::postgresql::displayUrl(url), database::connectionOptions());
}

// What the upgrades leave: the sections recorded, the version, and the objects of schema KELVO.
std::string upgradedContents(db::postgresql::PgSession& s)
{
    db::postgresql::PgResult r = s.exec(
        "SELECT concat_ws(' ; ', "
        "(SELECT string_agg(secao, ',' ORDER BY secao) FROM kelvo.t_secoes), "
        "(SELECT string_agg(version::text, ',') FROM kelvo_engine.kelvo_engine_schema_version), "
        "(SELECT string_agg(concat(relname, ':', relkind), ',' ORDER BY relname) FROM pg_class "
        " WHERE relnamespace = 'kelvo'::regnamespace))");
    return std::string(r.text(0, 0));
}

// Whether `count` sessions of the database wait for an advisory lock, within ten seconds.
bool awaitWaiting(db::postgresql::PgSession& s, int count)
{
    for (int i = 0; i < 1000; ++i) {
        db::postgresql::PgResult r = s.exec("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted "
                                            "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())");
        if (std::stoi(std::string(r.text(0, 0))) >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Runs one program's upgrade; what it raised, or "" when it succeeded.
std::string upgrade(db::Connection& conn, const std::vector<SchemaFile>& files)
{
    try {
        database::applySchema(conn, files);
        return {};
    } catch (const std::exception& e) {
        return std::string("raised: ") + e.what();
    }
}

const std::string kUpgraded = "v1,v2,v3 ; 3 ; sq_tres:S,t_dois:r,t_secoes:r";

struct SecondProgram {
    const char* name;
    int knows;             // the newest version the second program knows
    const char* outcome;   // what its upgrade raises: "" for nothing
};

TEST(SchemaUpgradeOnAServer, ASecondProgramWaitsForTheFirstAndFindsTheWorkDone)
{
    const SecondProgram cases[] = {
        {"the same program", 3, ""},
        {"an older program", 2,
         "raised: O banco de dados postgresql://kelvo_test@/kelvo_test_"},
    };
    for (const SecondProgram& c : cases) {
        SCOPED_TRACE(c.name);
        testdb::server::ScratchDatabase database;
        ASSERT_EQ(upgrade(*openProgram(database.url()), programFiles(1)), "");
        auto watcher = db::postgresql::PgSession::connect(database.url(), testdb::server::password());
        auto first = openProgram(database.url());
        auto second = openProgram(database.url());

        watcher->exec(std::string("SELECT pg_advisory_lock(") + kGate + ")");
        std::string firstOutcome, secondOutcome;
        std::thread firstRun([&] { firstOutcome = upgrade(*first, programFiles(3, true)); });
        const bool firstAtGate = awaitWaiting(*watcher, 1);
        std::thread secondRun([&] { secondOutcome = upgrade(*second, programFiles(c.knows)); });
        const bool secondWaited = awaitWaiting(*watcher, 2);
        watcher->exec(std::string("SELECT pg_advisory_unlock(") + kGate + ")");
        firstRun.join();
        secondRun.join();

        EXPECT_TRUE(firstAtGate) << "the first program never reached the last section of its upgrade";
        EXPECT_TRUE(secondWaited) << "the second program did not wait for the first one's upgrade";
        EXPECT_EQ(firstOutcome, "");
        EXPECT_EQ(secondOutcome.substr(0, std::string(c.outcome).size()), c.outcome) << secondOutcome;
        if (*c.outcome)
            EXPECT_NE(secondOutcome.find("foi feito por uma versão mais nova deste programa (versão 3 do esquema; este "
                                         "programa conhece até a versão 2)"),
                      std::string::npos)
                << secondOutcome;
        else
            EXPECT_EQ(secondOutcome, "");
        EXPECT_EQ(upgradedContents(*watcher), kUpgraded) << "each section once, and the new version";
        EXPECT_FALSE(second->inTransaction());
        EXPECT_EQ(database::databaseSchemaVersion(*second), 3);
    }
}

TEST(SchemaUpgradeOnAServer, AProgramOlderThanTheDatabaseIsRefusedWritingNothing)
{
    testdb::server::ScratchDatabase database;
    ASSERT_EQ(upgrade(*openProgram(database.url()), programFiles(3)), "");
    auto watcher = db::postgresql::PgSession::connect(database.url(), testdb::server::password());
    ASSERT_EQ(upgradedContents(*watcher), kUpgraded);

    auto older = openProgram(database.url());
    const std::string outcome = upgrade(*older, programFiles(2));
    EXPECT_NE(outcome.find("versão mais nova deste programa (versão 3 do esquema; este programa conhece até a versão 2)"),
              std::string::npos)
        << outcome;
    EXPECT_FALSE(older->inTransaction());
    // A program that knows its version refuses the database as it connects.
    EXPECT_THROW(db::postgresql::PgDriver::open(database.url(), testdb::server::password(), database::schemaNames(), 2),
                 db::SqlError);
    EXPECT_EQ(upgradedContents(*watcher), kUpgraded);
}

TEST(SchemaUpgradeOnAServer, TwoProgramsOpeningANewDatabaseAtOnceBothSucceed)
{
    // The two start together, with nothing in the database, again and again: whatever the order in
    // which their steps meet, each program opens it, and the schema is there once.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        testdb::server::ScratchDatabase database;
        std::barrier start(2);
        std::string outcomes[2];
        auto run = [&](int i) {
            start.arrive_and_wait();
            try {
                outcomes[i] = upgrade(*openProgram(database.url()), programFiles(3));
            } catch (const std::exception& e) {
                outcomes[i] = std::string("raised: ") + e.what();
            }
        };
        std::thread a(run, 0), b(run, 1);
        a.join();
        b.join();
        EXPECT_EQ(outcomes[0], "");
        EXPECT_EQ(outcomes[1], "");
        auto watcher = db::postgresql::PgSession::connect(database.url(), testdb::server::password());
        EXPECT_EQ(upgradedContents(*watcher), kUpgraded);
    }
}

} // namespace
