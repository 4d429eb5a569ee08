// kelvo-host and kelvo-sql pointed at a server database they cannot use: each says why in one line,
// ends with a non-zero exit, and leaves the database as it was.

#include "database/Schema.h"
#include "db/postgresql/PgResult.h"
#include "db/postgresql/PgSession.h"
#include "testdb/ServerDatabases.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Outcome {
    int exitCode = -1;
    std::string err;
};

// Runs a program of the build with the environment of the test, less every password setting,
// plus `extra`; what it writes to its error output is kept.
Outcome runProgram(const std::string& path, const std::vector<std::string>& args, const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("KELVO_DB_PASSWORD", 0) != 0 && v.rfind("PGPASS", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.push_back(v);
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    testdb::TempDir dir;
    ::chmod(dir.path().c_str(), 0700);
    env.push_back("XDG_RUNTIME_DIR=" + dir.path().string()); // as a desktop session gives it
    env.insert(env.end(), extra.begin(), extra.end());
    const std::string errFile = dir.file("err");
    std::vector<std::string> argv = {path};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv, cenv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    for (auto& e : env)
        cenv.push_back(e.data());
    cenv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    Outcome out;
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << path;
        return out;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(errFile);
    out.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return out;
}

std::string randomPassword()
{
    std::random_device r;
    return "p" + std::to_string(r()) + std::to_string(r());
}

// A login of the cluster that owns nothing but the database it is given: it cannot create an
// extension the server does not trust to every owner (orafce).
struct PlainLogin {
    std::string name = "kelvo_plain_" + std::to_string(::getpid());
    std::string password = randomPassword();
    std::unique_ptr<db::postgresql::PgSession> admin =
        db::postgresql::PgSession::connect(testdb::server::databaseUrl("postgres"), testdb::server::password());
    PlainLogin() { admin->exec("CREATE ROLE " + name + " LOGIN PASSWORD '" + password + "'"); }
    ~PlainLogin()
    {
        try {
            admin->exec("DROP ROLE IF EXISTS " + name);
        } catch (...) {
        }
    }
};

// What a database holds, to tell that a refused program wrote nothing: its schemas with their
// tables, its extensions and the schema version recorded.
std::string contentsOf(const std::string& url)
{
    auto s = db::postgresql::PgSession::connect(url, testdb::server::password());
    db::postgresql::PgResult r = s->exec(
        "SELECT coalesce(string_agg(n.nspname || '.' || coalesce(c.relname, ''), ',' ORDER BY n.nspname, c.relname), '') "
        "|| ';' || (SELECT string_agg(extname, ',' ORDER BY extname) FROM pg_extension), "
        "to_regclass('kelvo_engine.kelvo_engine_schema_version') IS NOT NULL "
        "FROM pg_namespace n LEFT JOIN pg_class c ON c.relnamespace = n.oid AND c.relkind = 'r' "
        "WHERE n.nspname NOT LIKE 'pg\\_%' AND n.nspname <> 'information_schema'");
    std::string out(r.text(0, 0));
    if (r.text(0, 1) == "t")
        out += ";" + std::string(s->exec("SELECT string_agg(version::text, ',') FROM kelvo_engine.kelvo_engine_schema_version")
                                     .text(0, 0));
    return out;
}

struct Case {
    const char* name;
    // Makes the database (or none) and gives the address, the password the programs get, and
    // the words their line must hold.
    std::function<void(std::string& url, std::string& password)> arrange;
    const char* says;
};

TEST(ProgramsOnAServer, RefuseWhatTheyCannotUseInOneLineWritingNothing)
{
    PlainLogin plain;
    testdb::server::ScratchDatabase fresh;
    testdb::server::ScratchDatabase withoutOrafce("template0");
    plain.admin->exec("ALTER DATABASE " + withoutOrafce.name() + " OWNER TO " + plain.name);
    testdb::server::ScratchDatabase newer;
    ::setenv("KELVO_DB_PASSWORD_FILE", testdb::server::passwordFile().c_str(), 1); // this program's own setting
    database::openDatabase(newer.url());
    {
        auto s = db::postgresql::PgSession::connect(newer.url(), testdb::server::password());
        s->exec("UPDATE kelvo_engine.kelvo_engine_schema_version SET version = 9999");
    }

    const Case cases[] = {
        {"unreachable server",
         [](std::string& url, std::string& password) {
             url = "postgresql://kelvo_test@/kelvo?host=%2Fnonexistent-socket-dir&port=5432";
             password = testdb::server::password();
         },
         "não pôde ser aberto: nenhum servidor responde no socket \"/nonexistent-socket-dir/.s.PGSQL.5432\" (o arquivo "
         "não existe)."},
        {"wrong password",
         [&](std::string& url, std::string& password) {
             url = fresh.url();
             password = "not-the-password";
         },
         "recusou a senha da configuração: a senha do usuário \"kelvo_test\" não confere."},
        {"no orafce",
         [&](std::string& url, std::string& password) {
             url = withoutOrafce.url();
             url.replace(url.find("kelvo_test@"), 11, plain.name + "@");
             password = plain.password;
         },
         "não tem a extensão orafce, e este usuário não pode criá-la (o servidor respondeu: "},
        {"newer schema",
         [&](std::string& url, std::string& password) {
             url = newer.url();
             password = testdb::server::password();
         },
         "foi feito por uma versão mais nova deste programa (versão 9999 do esquema"},
    };
    const std::string before[] = {"", contentsOf(fresh.url()), contentsOf(withoutOrafce.url()), contentsOf(newer.url())};
    testdb::TempDir dir;
    int i = 0;
    for (const Case& c : cases) {
        std::string url, password;
        c.arrange(url, password);
        const std::string passwordFile = dir.file(std::string("password-") + std::to_string(i));
        std::ofstream(passwordFile) << password << '\n';
        const std::vector<std::string> env = {"KELVO_DB_PASSWORD_FILE=" + passwordFile};
        const struct {
            const char* program;
            const char* path;
            std::vector<std::string> args;
            const char* prefix;
        } runs[] = {
            // The programs that make a database, which go through every check of the server.
            {"kelvo-sql", KELVO_SQL_PROGRAM, {"--create", url, "-e", "CREATE TABLE KELVO.T_NAO_CRIADA (A NUMBER(9))"},
             "kelvo-sql: O banco de dados "},
            {"kelvo-host", KELVO_HOST_PROGRAM, {"--demo", "--database", url, "--module", "taxassess", "--close-after", "300"},
             "kelvo-host: O banco de dados "},
        };
        for (const auto& run : runs) {
            SCOPED_TRACE(std::string(c.name) + ", " + run.program);
            const Outcome o = runProgram(run.path, run.args, env);
            EXPECT_NE(o.exitCode, 0);
            EXPECT_EQ(o.err.rfind(run.prefix, 0), 0u) << o.err;
            EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
            EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
            EXPECT_EQ(o.err.find(password), std::string::npos) << "the password is never shown";
            if (i > 0) {
                EXPECT_EQ(contentsOf(i == 1 ? fresh.url() : i == 2 ? withoutOrafce.url() : newer.url()), before[i]);
            }
        }
        ++i;
    }
    EXPECT_EQ(contentsOf(withoutOrafce.url()).find("orafce"), std::string::npos);
    EXPECT_NE(contentsOf(newer.url()).find(";9999"), std::string::npos);
}

// A program that only reads or writes into a database refuses a server database that no program
// of the suite has made (a mistyped name of an existing database), and creates nothing in it.
TEST(ProgramsOnAServer, RefuseADatabaseWithoutTheSuitesSchemasUnlessTheyMakeOne)
{
    testdb::server::ScratchDatabase fresh;
    const std::string before = contentsOf(fresh.url());
    const std::vector<std::string> env = {"KELVO_DB_PASSWORD_FILE=" + testdb::server::passwordFile()};
    const struct {
        const char* program;
        std::vector<std::string> args;
        const char* prefix;
    } runs[] = {
        {KELVO_SQL_PROGRAM, {fresh.url(), "-e", "select 1 from dual"}, "kelvo-sql: "},
        {KELVO_HOST_PROGRAM, {"--database", fresh.url(), "--module", "taxassess", "--close-after", "300"}, "kelvo-host: "},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.program);
        const Outcome o = runProgram(run.program, run.args, env);
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_EQ(o.err, run.prefix + ("O banco de dados " + db::postgresql::displayUrl(fresh.url()))
                             + " não tem os esquemas do sistema.\n");
        EXPECT_EQ(contentsOf(fresh.url()), before);
    }
    const Outcome made = runProgram(KELVO_SQL_PROGRAM, {"--create", fresh.url(), "-e", "select 1 n from dual"}, env);
    EXPECT_EQ(made.exitCode, 0) << made.err;
    const Outcome read = runProgram(KELVO_SQL_PROGRAM, {fresh.url(), "-e", "select 1 n from dual"}, env);
    EXPECT_EQ(read.exitCode, 0) << read.err;
}

} // namespace
