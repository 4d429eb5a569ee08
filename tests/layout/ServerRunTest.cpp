// The server run of the database tests reaches the server. kelvo_test(... POSTGRESQL) runs a
// program's tests a second time under names ending in ".postgresql", and only the environment that
// CTest gives those tests (KELVO_TEST_BACKEND=postgresql and the cluster's password file) sends them
// to the server: a fault of cmake/Kelvo.cmake that drops it once ran the whole server run on the
// embedded file, all green. So what CTest would run (ctest --show-only=json-v1) is read here, and
// every server test must carry that environment and require the cluster's fixture, every embedded
// test must go without it, and every program declared with POSTGRESQL must have server tests.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// This ending alone tells the two runs apart: serverRunFaults holds "A.B.postgresql" to the rules
// of the server run and "A.B" to those of the embedded one.
const std::string kServerSuffix = ".postgresql";

// The part of a CTest entry that the checks read. A field whose key is absent from the JSON stays
// empty, which the checks then report as a missing setting or fixture.
struct CtestTest {
    std::string name;
    std::string program; // the command's first word
    std::vector<std::string> environment;
    std::vector<std::string> fixturesRequired;
};

// The size is compared first because the subtraction is unsigned: for a text shorter than the
// ending it would wrap to a huge position, and compare would throw.
bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Takes a property's value either as one string or as an array of them. toArray() gives an empty
// array for a plain string, so that string is added only once; a value of another kind gives an
// empty list.
std::vector<std::string> strings(const QJsonValue& value)
{
    std::vector<std::string> out;
    if (value.isString())
        out.push_back(value.toString().toStdString());
    for (const QJsonValue& v : value.toArray())
        out.push_back(v.toString().toStdString());
    return out;
}

// The tests of a `ctest --show-only=json-v1` text; raises when it is not one.
std::vector<CtestTest> readTests(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A parse error leaves the document null. The second condition refuses text that is valid JSON
    // but has no "tests" array, which would otherwise pass as a build without tests.
    if (document.isNull() || !document.object().value(QStringLiteral("tests")).isArray())
        throw std::runtime_error("not a CTest test list: " + error.errorString().toStdString());
    std::vector<CtestTest> tests;
    for (const QJsonValue& entry : document.object().value(QStringLiteral("tests")).toArray()) {
        const QJsonObject test = entry.toObject();
        CtestTest t;
        t.name = test.value(QStringLiteral("name")).toString().toStdString();
        const QJsonArray command = test.value(QStringLiteral("command")).toArray();
        // first() must not be called on an empty array, so a test without a command keeps an empty
        // program name and matches no declared program.
        if (!command.isEmpty())
            t.program = command.first().toString().toStdString();
        for (const QJsonValue& p : test.value(QStringLiteral("properties")).toArray()) {
            const QJsonObject property = p.toObject();
            const QString name = property.value(QStringLiteral("name")).toString();
            // Properties come as name and value pairs in no assumed order, so each is picked by
            // its name and the others are passed over.
            if (name == QLatin1String("ENVIRONMENT"))
                t.environment = strings(property.value(QStringLiteral("value")));
            else if (name == QLatin1String("FIXTURES_REQUIRED"))
                t.fixturesRequired = strings(property.value(QStringLiteral("value")));
        }
        tests.push_back(std::move(t));
    }
    return tests;
}

// The value the environment gives `variable`, or nothing.
std::optional<std::string> setting(const CtestTest& t, const std::string& variable)
{
    // A later entry for the same variable replaces an earlier one. "KEY=" gives an empty string,
    // which counts as set and differs from nothing.
    std::optional<std::string> value;
    // rfind from position 0 finds only a prefix. The "=" belongs to it, so that asking for
    // KELVO_TEST_BACKEND does not match an entry such as KELVO_TEST_BACKEND_X=1.
    for (const std::string& e : t.environment)
        if (e.rfind(variable + "=", 0) == 0)
            value = e.substr(variable.size() + 1);
    return value;
}

// Writes a list for a failure message: {"a", "b"} becomes "a;b", and an empty list "(none)", so
// that the message never ends in a blank.
std::string joined(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& i : items)
        out += (out.empty() ? "" : ";") + i;
    return out.empty() ? "(none)" : out;
}

// What keeps the server run of these tests from reaching the server, one line per fault:
// `serverPrograms` are the programs declared with POSTGRESQL.
std::vector<std::string> serverRunFaults(const std::vector<CtestTest>& tests, const std::vector<std::string>& serverPrograms)
{
    std::vector<std::string> faults;
    // Gathers the program of each server test, repeats included, for the search at the end that
    // finds declared programs without a server run.
    std::vector<std::string> programsRun;
    for (const CtestTest& t : tests) {
        const std::optional<std::string> backend = setting(t, "KELVO_TEST_BACKEND");
        // An embedded test may not set the backend at all, whatever the value. The continue keeps
        // it away from the checks below, which hold only for the server run.
        if (!endsWith(t.name, kServerSuffix)) {
            if (backend)
                faults.push_back(t.name + ": an embedded test sets KELVO_TEST_BACKEND=" + *backend);
            continue;
        }
        programsRun.push_back(t.program);
        // An empty optional is unequal to any string, so this catches both a missing variable and
        // another value such as "postgres".
        if (backend != "postgresql")
            faults.push_back(t.name + ": runs without KELVO_TEST_BACKEND=postgresql (environment: "
                             + joined(t.environment) + ")");
        const std::optional<std::string> password = setting(t, "KELVO_DB_PASSWORD_FILE");
        // Only the end of the path is compared, so the cluster's directory may differ between
        // builds: "/b/pgtest/password" passes, an empty value does not.
        if (!password || !endsWith(*password, "/password"))
            faults.push_back(t.name + ": runs without the cluster's KELVO_DB_PASSWORD_FILE (environment: "
                             + joined(t.environment) + ")");
        // CTest runs a fixture's setup before the tests that require it; without this property a
        // server test could start with no cluster running.
        if (std::find(t.fixturesRequired.begin(), t.fixturesRequired.end(), "kelvo_postgresql") == t.fixturesRequired.end())
            faults.push_back(t.name + ": does not require the fixture kelvo_postgresql (requires: "
                             + joined(t.fixturesRequired) + ")");
    }
    // The match is on the whole text, so a declared program must be spelled exactly as the first
    // word of the test's command.
    for (const std::string& program : serverPrograms)
        if (std::find(programsRun.begin(), programsRun.end(), program) == programsRun.end())
            faults.push_back(program + ": declared with POSTGRESQL, but no test runs it under a name ending in "
                             + kServerSuffix);
    return faults;
}

// One test of a small test list, as CTest writes it.
std::string testJson(const std::string& name, const std::string& program, const std::vector<std::string>& environment,
                     const std::vector<std::string>& fixtures)
{
    // Writes a JSON array. Once something follows the opening bracket the size is above 1, and a
    // comma goes before the next item. Nothing is escaped, so the items must hold no quotes or
    // backslashes.
    auto array = [](const std::vector<std::string>& items) {
        std::string out = "[";
        for (const std::string& i : items)
            out += (out.size() > 1 ? ", \"" : "\"") + i + "\"";
        return out + "]";
    };
    return "{\"name\": \"" + name + "\", \"command\": [\"" + program + "\", \"--gtest_filter=A.B\"], \"properties\": ["
        + "{\"name\": \"ENVIRONMENT\", \"value\": " + array(environment) + "}, "
        + "{\"name\": \"FIXTURES_REQUIRED\", \"value\": " + array(fixtures) + "}]}";
}

// Each case joins entries from testJson into a list, sends it through readTests and
// serverRunFaults, and compares the faults in order: test by test, with the backend before the
// password file before the fixture, and declared programs last.
TEST(ServerRun, FindsEveryWayATestOfTheServerRunMissesTheServer)
{
    const std::vector<std::string> embedded = {"QT_QPA_PLATFORM=offscreen"};
    const std::vector<std::string> server = {"QT_QPA_PLATFORM=offscreen", "KELVO_TEST_BACKEND=postgresql",
                                             "KELVO_DB_PASSWORD_FILE=/b/pgtest/password"};
    const std::vector<std::string> cluster = {"kelvo_postgresql"};
    const struct {
        const char* name;
        std::vector<std::string> tests;
        std::vector<std::string> faults; // the start of each fault's line
        // A case that gives no fourth list gets this one, so only the case with two programs has
        // to name them.
        std::vector<std::string> programs = {"/b/t"}; // declared with POSTGRESQL
    } cases[] = {
        {"both runs as they should be",
         {testJson("A.B", "/b/t", embedded, cluster), testJson("A.B.postgresql", "/b/t", server, cluster)},
         {}},
        {"the server's environment dropped",
         {testJson("A.B", "/b/t", embedded, cluster), testJson("A.B.postgresql", "/b/t", embedded, cluster)},
         {"A.B.postgresql: runs without KELVO_TEST_BACKEND=postgresql",
          "A.B.postgresql: runs without the cluster's KELVO_DB_PASSWORD_FILE"}},
        {"all but the first of its variables dropped",
         {testJson("A.B.postgresql", "/b/t", {"QT_QPA_PLATFORM=offscreen"}, cluster)},
         {"A.B.postgresql: runs without KELVO_TEST_BACKEND=postgresql",
          "A.B.postgresql: runs without the cluster's KELVO_DB_PASSWORD_FILE"}},
        {"another backend named",
         {testJson("A.B.postgresql", "/b/t",
                   {"KELVO_TEST_BACKEND=postgres", "KELVO_DB_PASSWORD_FILE=/b/pgtest/password"}, cluster)},
         {"A.B.postgresql: runs without KELVO_TEST_BACKEND=postgresql"}},
        {"no fixture of the cluster",
         {testJson("A.B.postgresql", "/b/t", server, {})},
         {"A.B.postgresql: does not require the fixture kelvo_postgresql"}},
        {"the server's environment given to the embedded run",
         {testJson("A.B", "/b/t", server, cluster), testJson("A.B.postgresql", "/b/t", server, cluster)},
         {"A.B: an embedded test sets KELVO_TEST_BACKEND=postgresql"}},
        {"a declared program without its server run",
         {testJson("A.B", "/b/t", embedded, cluster), testJson("C.D", "/b/u", embedded, cluster),
          testJson("C.D.postgresql", "/b/u", server, cluster)},
         {"/b/t: declared with POSTGRESQL, but no test runs it"},
         {"/b/t", "/b/u"}},
    };
    for (const auto& c : cases) {
        std::string json = "{\"kind\": \"ctestInfo\", \"tests\": [";
        for (std::size_t i = 0; i < c.tests.size(); ++i)
            json += (i ? ", " : "") + c.tests[i];
        json += "]}";
        const std::vector<std::string> faults = serverRunFaults(readTests(QByteArray::fromStdString(json)), c.programs);
        // The counts must agree before the loop below, which indexes the expected faults by the
        // number of found ones.
        ASSERT_EQ(faults.size(), c.faults.size()) << c.name << ": " << joined(faults);
        // Only the start of each line is compared, which leaves the environment quoted in its tail
        // out of the expectation.
        for (std::size_t i = 0; i < faults.size(); ++i)
            EXPECT_EQ(faults[i].rfind(c.faults[i], 0), 0u) << c.name << ": " << faults[i];
    }
    EXPECT_THROW(readTests("not json"), std::runtime_error);
}

// Applies the same checks to the real build: asks CTest for its list, reads the declared programs
// from a file, and fails with the faults found.
TEST(ServerRun, EveryServerTestOfThisBuildReachesTheServer)
{
    // The single quotes keep a path with spaces as one shell word. With --show-only CTest lists
    // the tests and runs none, so this test does not start itself again.
    const std::string command = std::string("'") + KELVO_CTEST_COMMAND + "' --show-only=json-v1 --test-dir '"
        + KELVO_BUILD_DIR + "'";
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr) << "cannot run " << command;
    QByteArray json;
    char buffer[65536];
    // Reads until fread gives 0, so the whole list is collected before pclose waits for the
    // command to end.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
        json.append(buffer, static_cast<qsizetype>(n));
    // pclose returns a wait status, not an exit code, so WIFEXITED is asked before WEXITSTATUS.
    // Checking it before parsing reports a failed command as such and not as bad JSON.
    const int status = ::pclose(out);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << " failed";
    const std::vector<CtestTest> tests = readTests(json);

    std::vector<std::string> programs;
    std::ifstream list(KELVO_SERVER_RUN_PROGRAMS);
    for (std::string line; std::getline(list, line);)
        if (!line.empty())
            programs.push_back(line);
    // A list file that cannot be opened gives no lines and so no programs. Without this check the
    // search for declared programs would have nothing to look for and would pass.
    ASSERT_FALSE(programs.empty()) << "no program declared with POSTGRESQL in " << KELVO_SERVER_RUN_PROGRAMS;

    const std::vector<std::string> faults = serverRunFaults(tests, programs);
    std::string text;
    // At most 20 faults are printed, since one dropped setting can give several for every server
    // test; the message still states the full number.
    for (std::size_t i = 0; i < faults.size() && i < 20; ++i)
        text += "\n  " + faults[i];
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first ones:" << text;
}

} // namespace
