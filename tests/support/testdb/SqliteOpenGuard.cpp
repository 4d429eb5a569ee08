// The server run of a test program (KELVO_TEST_BACKEND=postgresql) stands for the server: a test
// that opens a SQLite database there would pass on the embedded file and claim the server's
// coverage. Every SQLite open of the program goes through the wrappers below (the programs that
// link this library are linked with --wrap=sqlite3_open_v2 and --wrap=sqlite3_open), which count
// them; a listener fails a test of the server run that opened one and was not skipped, and a test
// suite whose set-up or tear-down opened one.

#include "testdb/TestDatabase.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>

extern "C" {
int __real_sqlite3_open_v2(const char* filename, sqlite3** db, int flags, const char* vfs);
int __real_sqlite3_open(const char* filename, sqlite3** db);
}

namespace {

std::atomic<long> sqliteOpens{0};

const char* const kWhatToDo =
    " in the PostgreSQL run, and so ran on the embedded file: a test of that run takes its database "
    "from testdb::TestDatabase, on the run's backend, or skips with "
    "GTEST_SKIP() << \"SQLite only: <reason>\" (KELVO_SQLITE_ONLY(reason)) when it holds for the "
    "SQLite file alone";

std::string opened(long count)
{
    return count == 1 ? "opened a SQLite database" : "opened " + std::to_string(count) + " SQLite databases";
}

class SqliteOpenGuard : public ::testing::EmptyTestEventListener {
public:
    void OnTestSuiteStart(const ::testing::TestSuite&) override
    {
        suiteStart_ = sqliteOpens.load();
        inTests_ = 0;
    }

    void OnTestStart(const ::testing::TestInfo&) override { testStart_ = sqliteOpens.load(); }

    // Listeners hear a test's end in reverse order, this one before the result printer: a failure
    // added here is the test's own, printed with it.
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        const long count = sqliteOpens.load() - testStart_;
        inTests_ += count;
        if (count == 0 || test.result()->Skipped())
            return;
        ADD_FAILURE() << test.test_suite_name() << '.' << test.name() << ' ' << opened(count) << kWhatToDo;
    }

    void OnTestSuiteEnd(const ::testing::TestSuite& suite) override
    {
        const long count = sqliteOpens.load() - suiteStart_ - inTests_;
        if (count == 0 || suite.test_to_run_count() == suite.skipped_test_count())
            return;
        ADD_FAILURE() << "The set-up or tear-down of " << suite.name() << ' ' << opened(count) << kWhatToDo;
    }

private:
    long suiteStart_ = 0;
    long testStart_ = 0;
    long inTests_ = 0;
};

// Listens from the start of the program, before main() runs the tests; the listeners own it.
[[maybe_unused]] const bool registered = [] {
    if (testdb::defaultBackend() == testdb::Backend::Postgresql)
        ::testing::UnitTest::GetInstance()->listeners().Append(new SqliteOpenGuard);
    return true;
}();

} // namespace

extern "C" {

int __wrap_sqlite3_open_v2(const char* filename, sqlite3** db, int flags, const char* vfs)
{
    ++sqliteOpens;
    return __real_sqlite3_open_v2(filename, db, flags, vfs);
}

int __wrap_sqlite3_open(const char* filename, sqlite3** db)
{
    ++sqliteOpens;
    return __real_sqlite3_open(filename, db);
}

}
