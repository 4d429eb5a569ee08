// The guard of the server run (tests/support/testdb/SqliteOpenGuard.cpp): the probe's tests run
// one by one in a program of their own, with and without the server run's setting.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

// The outcome of one run of the probe program. The status stays -1 when the program could not be
// started or did not exit normally, for instance after a signal, so it equals neither of the
// expected codes 0 and 1.
struct ProbeRun {
    int status = -1;
    std::string output;
};

ProbeRun runProbe(const std::string& filter, bool serverRun)
{
    // The setting is either given or taken out explicitly, because this test program may itself
    // run with it and the child would inherit it. The quotes around the filter keep the shell from
    // expanding a "*", and 2>&1 brings the error output into the same pipe.
    const std::string command = std::string(serverRun ? "env KELVO_TEST_BACKEND=postgresql " : "env -u KELVO_TEST_BACKEND ")
                                + "'" KELVO_SQLITE_OPEN_PROBE "' --gtest_filter='" + filter + "' 2>&1";
    ProbeRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    // Reads until the program closes its end; closing the pipe earlier could cut the probe short
    // and change its status.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(SqliteOpenGuard, FailsATestOfTheServerRunThatOpenedASqliteDatabaseUnlessItSkipped)
{
    // Under the server setting, opening a database fails a test, also when a suite's set-up or
    // tear-down did it, unless the test skipped. The last case runs every probe without the
    // setting, and all must pass.
    struct Case {
        const char* filter;
        bool serverRun;
        bool fails;
        const char* says; // part of the output, when it fails
    } cases[] = {
        {"Probe.OpensADatabaseThroughTheEngine", true, true,
         "Probe.OpensADatabaseThroughTheEngine opened a SQLite database in the PostgreSQL run"},
        {"Probe.OpensABareHandle", true, true, "Probe.OpensABareHandle opened a SQLite database in the PostgreSQL run"},
        {"ProbeSuite.*", true, true, "The set-up or tear-down of ProbeSuite opened a SQLite database"},
        {"Probe.OpensADatabaseAndSkips", true, false, ""},
        {"Probe.OpensNoDatabase", true, false, ""},
        {"*", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + (c.serverRun ? " in the server run" : " in the SQLite run"));
        const ProbeRun run = runProbe(c.filter, c.serverRun);
        EXPECT_EQ(run.status, c.fails ? 1 : 0) << run.output;
        if (c.fails) {
            // A failure has to name the culprit and also both ways out: use testdb::TestDatabase,
            // or skip with a reason.
            EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
            EXPECT_NE(run.output.find("testdb::TestDatabase"), std::string::npos) << run.output;
            EXPECT_NE(run.output.find("\"SQLite only: <reason>\""), std::string::npos) << run.output;
        }
    }
}

} // namespace
