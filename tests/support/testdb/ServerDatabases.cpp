/*
 * Finds the PostgreSQL cluster through the address and password files in its folder, builds the
 * schema template under a lock shared by the test programs, and creates and drops scratch
 * databases. The administrative statements run in sessions on the "postgres" database, because a
 * database cannot be renamed or dropped from a session connected to it.
 */
#include "testdb/ServerDatabases.h"

#include "db/postgresql/PgSession.h"
#include "db/SqlError.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

namespace testdb::server {
namespace {

std::string clusterFile(const char* name)
{
    return std::string(KELVO_TEST_POSTGRESQL_DIR) + "/" + name;
}

std::string firstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    // An empty file fails here just like a missing one.
    if (!std::getline(in, line))
        throw std::runtime_error("The test run's PostgreSQL cluster is not running (no " + path
                                 + "): run the tests through ctest, which starts it (fixture kelvo_postgresql)");
    return line;
}

std::unique_ptr<db::postgresql::PgSession> admin()
{
    return db::postgresql::PgSession::connect(databaseUrl("postgres"), password());
}

db::postgresql::PgParam textParam(const std::string& text)
{
    db::postgresql::PgParam p;
    p.type = 25;
    p.null = false;
    p.text = text;
    return p;
}

bool databaseExists(db::postgresql::PgSession& s, const std::string& name)
{
    return s.execParams("SELECT 1 FROM pg_database WHERE datname = $1", {textParam(name)}).rows() == 1;
}

} // namespace

std::string databaseUrl(const std::string& database)
{
    const std::string url = firstLine(clusterFile("url"));
    const auto at = url.find("/postgres?");
    // Expects "/postgres?" in the stored address. Skipping the 9 characters of "/postgres" keeps
    // the "?" and the parameters, so ".../postgres?x=1" becomes ".../name?x=1".
    return url.substr(0, at) + "/" + database + url.substr(at + 9);
}

std::string password()
{
    return firstLine(clusterFile("password"));
}

std::string passwordFile()
{
    return clusterFile("password");
}

std::string schemaTemplate(const std::string& fingerprint, const std::function<void(const std::string& url)>& build)
{
    // The name goes into the SQL unquoted, so the fingerprint must be lower-case letters, digits
    // or underscores: the server would fold capitals, and databaseExists() would then miss the
    // template.
    const std::string name = "kelvo_template_" + fingerprint;
    auto s = admin();
    // Every test program starts at once: one builds, the others wait on the lock and find it made.
    s->exec("SELECT pg_advisory_lock(2718281828)");
    try {
        // The final name appears only through the rename after a successful build, so finding it
        // means the template is complete.
        if (!databaseExists(*s, name)) {
            const std::string building = name + "_building";
            // Clears what a program that died during its build may have left behind.
            s->exec("DROP DATABASE IF EXISTS " + building + " WITH (FORCE)");
            s->exec("CREATE DATABASE " + building);
            try {
                build(databaseUrl(building));
            } catch (...) {
                s->exec("DROP DATABASE IF EXISTS " + building + " WITH (FORCE)");
                throw;
            }
            // The builder's sessions are gone once it returns; a template must have none.
            s->exec("ALTER DATABASE " + building + " RENAME TO " + name);
        }
    } catch (...) {
        // Lets the waiting programs go on after a failure; the next one finds no template and
        // tries the build itself.
        s->exec("SELECT pg_advisory_unlock(2718281828)");
        throw;
    }
    s->exec("SELECT pg_advisory_unlock(2718281828)");
    return name;
}

ScratchDatabase::ScratchDatabase(const std::string& templateName) : admin_(admin())
{
    static std::atomic<int> counter{0};
    // The process id separates programs running at once, the counter the databases within one
    // program: process 4711 starts with kelvo_test_4711_1.
    name_ = "kelvo_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    admin_->exec("CREATE DATABASE " + name_
                 + (templateName.empty() ? std::string() : " TEMPLATE " + templateName + " STRATEGY FILE_COPY"));
}

ScratchDatabase::~ScratchDatabase()
{
    // A destructor must not throw, so a failed drop leaves the database on the cluster.
    try {
        admin_->exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (...) {
    }
}

} // namespace testdb::server
