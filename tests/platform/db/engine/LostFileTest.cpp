/*
 * Checks how the engine behaves when the SQLite file under an open connection goes away, or cannot
 * be created at all. The tests delete or rename the file while it is open and then expect writes,
 * new transactions and commits to raise SqlError, with no transaction left behind. Rows already
 * written can still be read.
 */
#include "db/SqlError.h"
#include "EngineFixture.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {
constexpr const char* kLostFile = "a SQLite file removed, moved or never made; a server database has no file of the program's";
}

// SQLite keeps writing into a database file that was deleted or renamed while open (the data goes
// to an inode nobody can reach again); the engine refuses instead, naming the file and the statement.
TEST(LostFile, WritingToAFileRemovedOrMovedWhileOpenIsRefused)
{
    KELVO_SQLITE_ONLY(kLostFile);
    // The action is a plain function pointer, so the lambdas capture nothing and get the path as
    // an argument.
    struct Case {
        const char* what;
        void (*lose)(const std::string& path);
    } cases[] = {
        {"removed", [](const std::string& p) { fs::remove(p); }},
        {"moved", [](const std::string& p) { fs::rename(p, p + ".old"); }},
        {"folder removed", [](const std::string& p) { fs::remove_all(fs::path(p).parent_path()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The extra folder gives the third case something to remove without taking away the
        // temporary directory itself.
        auto path = dir.file("sub/lost.db");
        fs::create_directories(fs::path(path).parent_path());
        auto conn = database::openDatabase(path);
        conn->execute("CREATE TABLE KELVO.T_LOST (A NUMBER(9))");
        // This row is written while the file is in place. The count at the end finds it and not
        // the refused second one, hence 1.
        conn->execute("INSERT INTO KELVO.T_LOST VALUES (1)");
        c.lose(path);
        try {
            conn->execute("INSERT INTO KELVO.T_LOST VALUES (2)");
            ADD_FAILURE() << "the write must be refused";
        } catch (const db::SqlError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find("foi removido ou movido enquanto estava aberto"), std::string::npos) << msg;
            EXPECT_NE(msg.find(path), std::string::npos) << msg;
            EXPECT_NE(msg.find("INSERT INTO KELVO.T_LOST VALUES (2)"), std::string::npos) << msg;
        }
        // A transaction is refused when it starts, without waiting for its first write.
        EXPECT_THROW(conn->startTransaction(), db::SqlError);
        EXPECT_FALSE(conn->inTransaction());
        // Reading what the program already had still works.
        EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM KELVO.T_LOST"), 1);
    }
}

TEST(LostFile, AFileThatGoesAwayDuringATransactionIsNotCommitted)
{
    KELVO_SQLITE_ONLY(kLostFile);
    TempDir dir;
    auto path = dir.file("lost-tx.db");
    auto conn = database::openDatabase(path);
    conn->execute("CREATE TABLE KELVO.T_LOST (A NUMBER(9))");
    db::Database base("Data_Base");
    // The guard works on a Database, so the component adopts conn, and the insert made through
    // conn belongs to the guard's transaction.
    base.adoptHandle(conn);
    base.makeDefault();
    {
        db::TransactionGuard guard(base);
        conn->execute("INSERT INTO KELVO.T_LOST VALUES (1)");
        // The insert has already succeeded, which leaves the commit as the step that must notice
        // the loss.
        fs::rename(path, path + ".old");
        EXPECT_THROW(guard.commit(), db::SqlError);
    }
    // Checked after the guard's scope has ended, when the refused transaction must be over.
    EXPECT_FALSE(conn->inTransaction());
}

TEST(LostFile, OpeningADatabaseInAMissingFolderNamesThePath)
{
    KELVO_SQLITE_ONLY(kLostFile);
    TempDir dir;
    auto path = dir.file("missing/folder/x.db");
    try {
        database::openDatabase(path);
        FAIL() << "opening must fail";
    } catch (const db::SqlError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    // The failed opening must not have created the folders on its way.
    EXPECT_FALSE(fs::exists(dir.file("missing")));
}
