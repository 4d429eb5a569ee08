// A database file that the program may only read: it is opened and read, and a write on it is
// refused naming the file and the cause.

#include "database/Schema.h"
#include "db/Statement.h"
#include "testdb/TestDatabase.h"
#include "tools/kelvo-sql/SqlConsole.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

// A database with the schema and one row, closed again.
std::string makeDatabase(const testdb::TempDir& dir)
{
    const std::string file = dir.file("somente.db");
    auto conn = database::openDatabase(file);
    conn->execute("CREATE TABLE KELVO.T_LEITURA (A NUMBER(9))");
    conn->execute("INSERT INTO KELVO.T_LEITURA VALUES (42)");
    return file;
}

void expectReadsAndRefusesWrites(const std::string& name, const std::string& file)
{
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(tools::sqlConsoleMain({name, "-e", "SELECT A FROM KELVO.T_LEITURA"}, in, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "A\n42\n");
    out.str({});
    err.str({});
    EXPECT_EQ(tools::sqlConsoleMain({name, "-e", "INSERT INTO KELVO.T_LEITURA VALUES (1)"}, in, out, err), 1);
    EXPECT_NE(err.str().find("O banco de dados " + file + " está somente para leitura."), std::string::npos) << err.str();
    auto conn = database::openDatabase(file);
    db::Statement st(*conn, "SELECT COUNT(*) N FROM KELVO.T_LEITURA");
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.value(0).toInt(), 1);
}

TEST(ReadOnlyDatabase, AConnectionThatMayOnlyReadReadsAndNamesTheFileOfARefusedWrite)
{
    KELVO_SQLITE_ONLY(testdb::kSqliteFile);
    testdb::TempDir dir;
    const std::string file = makeDatabase(dir);
    expectReadsAndRefusesWrites("file:" + file + "?mode=ro", file);
}

// A file without write permission, and one in a folder without it (where not even the log's
// shared-memory file can be made), as a user other than root meets them.
TEST(ReadOnlyDatabase, AReadOnlyFileOrFolderIsOpenedForReading)
{
    KELVO_SQLITE_ONLY(testdb::kSqliteFile);
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write every file and folder";
    testdb::TempDir dir;
    const std::string file = makeDatabase(dir);
    ::chmod(file.c_str(), 0444);
    expectReadsAndRefusesWrites(file, file);
    ::chmod(dir.path().c_str(), 0555);
    expectReadsAndRefusesWrites(file, file);
    ::chmod(dir.path().c_str(), 0755);
}

} // namespace
