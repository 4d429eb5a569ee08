/*
 * Checks how schema files bring a database to a version. A file's text is cut into sections by "--
 * @version n" marker lines; applySchema() runs the sections above the version the database has
 * recorded, and databaseSchemaVersion() reads that record back, 0 on an empty database. The tests
 * cover a new database, an upgrade, a database newer than the files, an upgrade that fails
 * halfway, and the reading of the markers themselves. The small file sets below stand in for the
 * program's own schema where a test needs to control the versions.
 */
#include "database/SchemaFiles.h"
#include "db/SqlError.h"
#include "EngineFixture.h"
#include "testdb/EmptyDatabase.h"

using database::SchemaFile;

namespace {

const std::vector<SchemaFile> kVersion1 = {
    {"01_KELVO.sql", "-- @version 1\nCREATE TABLE KELVO.T_A (A NUMBER(9));\nCREATE SEQUENCE KELVO.SQ_A;\n"},
};
// Repeats the version 1 section unchanged and adds a second one, as a file that grows does. The
// INSERT into T_A leaves a trace that shows how often section 2 ran.
const std::vector<SchemaFile> kVersion2 = {
    {"01_KELVO.sql", "-- @version 1\nCREATE TABLE KELVO.T_A (A NUMBER(9));\nCREATE SEQUENCE KELVO.SQ_A;\n"
                     "-- @version 2\nCREATE TABLE KELVO.T_B (B VARCHAR2(5));\nINSERT INTO KELVO.T_A VALUES (7);\n"},
};

} // namespace

// Each on an empty database of the run's backend, as a program finds a new one.

TEST(Schema, TheProgramSchemaCreatesDualAndRecordsItsVersion)
{
    testdb::EmptyDatabase empty;
    auto conn = empty.open();
    EXPECT_EQ(database::databaseSchemaVersion(*conn), 0);
    database::applySchema(*conn);
    EXPECT_EQ(database::databaseSchemaVersion(*conn), database::programSchemaVersion());
    EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM DUAL"), 1);
}

TEST(Schema, AnOlderDatabaseIsUpgradedWithTheSectionsItLacks)
{
    testdb::EmptyDatabase empty;
    {
        // This connection is closed at the end of the block, so the upgrade below has to find
        // version 1 in the database itself.
        auto conn = empty.open();
        database::applySchema(*conn, kVersion1);
        EXPECT_EQ(database::databaseSchemaVersion(*conn), 1);
    }
    auto conn = empty.open();
    database::applySchema(*conn, kVersion2);
    EXPECT_EQ(database::databaseSchemaVersion(*conn), 2);
    // One row means section 2 ran exactly once. Had section 1 run again, its CREATE TABLE
    // KELVO.T_A would have failed on the existing table.
    EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM KELVO.T_A"), 1);
    EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM KELVO.T_B"), 0);
    EXPECT_EQ(count(*conn, "SELECT KELVO.SQ_A.NEXTVAL FROM DUAL"), 1);
}

TEST(Schema, ADatabaseOfANewerProgramIsRefusedAndLeftAsItWas)
{
    testdb::EmptyDatabase empty;
    auto conn = empty.open();
    database::applySchema(*conn, kVersion2);
    try {
        database::applySchema(*conn, kVersion1);
        FAIL() << "a newer database must be refused";
    } catch (const db::SqlError& e) {
        EXPECT_NE(std::string(e.what()).find("foi feito por uma versão mais nova deste programa"), std::string::npos) << e.what();
    }
    EXPECT_EQ(database::databaseSchemaVersion(*conn), 2);
}

TEST(Schema, AFailingUpgradeChangesNothing)
{
    testdb::EmptyDatabase empty;
    auto conn = empty.open();
    database::applySchema(*conn, kVersion1);
    // Section 2 first makes T_C, which succeeds, and then T_A, which version 1 already made. The
    // failure thus comes with work already done, and T_C has to disappear again.
    const std::vector<SchemaFile> broken = {
        {"01_KELVO.sql", kVersion1[0].text + "-- @version 2\nCREATE TABLE KELVO.T_C (C NUMBER);\nCREATE TABLE KELVO.T_A (X NUMBER);\n"},
    };
    try {
        database::applySchema(*conn, broken);
        FAIL() << "the duplicate table must fail";
    } catch (const db::SqlError& e) {
        EXPECT_NE(std::string(e.what()).find("01_KELVO.sql"), std::string::npos) << e.what();
    }
    EXPECT_EQ(database::databaseSchemaVersion(*conn), 1);
    EXPECT_THROW(count(*conn, "SELECT COUNT(*) FROM KELVO.T_C"), db::SqlError);
    EXPECT_FALSE(conn->inTransaction());
}

TEST(Schema, VersionMarkersAreReadWithBlanksAndCrlf)
{
    struct Case {
        const char* marker;
        int version;
    } cases[] = {
        {"-- @version 2\n", 2},
        {"--@version 2\n", 2},
        {"  --   @version   3  \r\n", 3},
        {"-- @version 12\r\n", 12},
    };
    // Every marker gives a version above 1, so its section is applied to a database at version 1.
    // Versions may jump: 3 or 12 follows 1 directly.
    for (const auto& c : cases) {
        const std::vector<SchemaFile> files = {
            {"01_KELVO.sql", kVersion1[0].text + c.marker + "CREATE TABLE KELVO.T_M (M NUMBER(9));\n"},
        };
        EXPECT_EQ(database::schemaVersionOf(files), c.version) << c.marker;
        testdb::EmptyDatabase empty;
        auto conn = empty.open();
        database::applySchema(*conn, kVersion1);
        database::applySchema(*conn, files);
        // A count of 0 shows that the table exists and is empty; had the marker been missed,
        // schemaVersionOf() would have answered 1 above.
        EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM KELVO.T_M"), 0) << c.marker;
    }
}

TEST(Schema, AMalformedVersionMarkerIsRefusedNamingTheFileAndLine)
{
    // A word, zero, no number, a misspelt keyword and a number with a letter after it. A marker
    // like these must raise an error, not pass as an ordinary SQL comment.
    for (const char* marker : {"-- @version two", "-- @version 0", "-- @version", "-- @versions 2", "-- @version 2b"}) {
        const std::vector<SchemaFile> files = {
            {"03_KELVO_NFE.sql", std::string("-- @version 1\nCREATE TABLE KELVO_NFE.T_N (N NUMBER(9));\n") + marker + "\n"},
        };
        try {
            database::schemaVersionOf(files);
            ADD_FAILURE() << marker << " must be refused";
        } catch (const db::SqlError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find("03_KELVO_NFE.sql"), std::string::npos) << msg;
            EXPECT_NE(msg.find("line 3"), std::string::npos) << msg;
        }
    }
}
