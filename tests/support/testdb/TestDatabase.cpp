/*
 * Gives a test its own database with the schema already applied, on the backend it asks for. On
 * SQLite a template held in memory is copied into a new connection; on PostgreSQL the server
 * clones a template into a scratch database. The query methods use the main connection and turn an
 * SqlError into a test failure worded by describe(), so the test carries on. openSession() adds
 * further sessions on the same database.
 */
#include "testdb/TestDatabase.h"

#include "database/Schema.h"
#include "database/SchemaFiles.h"
#include "database/packages/Packages.h"
#include "db/Driver.h"
#include "db/Statement.h"
#include "testdb/ServerDatabases.h"

#include <cstdlib>
#include <functional>
#include <random>
#include <stdexcept>

namespace testdb {
namespace {

// The SQLite database with the schema applied, built on first use in each test program.
db::Connection& sqliteTemplate()
{
    // Built on the first call and kept until the program ends, so later tests pay only for the
    // copy.
    static std::shared_ptr<db::Connection> sqlite = database::openDatabase(":memory:");
    return *sqlite;
}

// The server database with the schema applied, built once per test run (by the first program that
// asks) and named after the schema's texts, so that a changed schema gets a template of its own.
const std::string& serverTemplate()
{
    static const std::string name = [] {
        std::string texts;
        for (const auto& f : database::schemaFiles())
            texts += f.name + '\n' + f.text + '\n';
        // The result is digits only, at most ten of them, which suits the unquoted database name
        // that schemaTemplate() makes from it.
        const std::string fingerprint = std::to_string(std::hash<std::string>{}(texts) % 1000000007ULL);
        // The returned connection is discarded at once, so that no session of the builder is left
        // when schemaTemplate() renames the database.
        return server::schemaTemplate(fingerprint, [](const std::string& url) { database::openDatabase(url); });
    }();
    return name;
}

std::shared_ptr<db::Connection> openCopy(const Options& options, const std::string& path)
{
    db::ConnectionOptions connectionOptions;
    connectionOptions.user = options.user;
    auto conn = db::Connection::open(path, database::connectionOptions(connectionOptions));
    // The schema comes from the template by copying, not by running its scripts. Packages and
    // routines are then set up on this new connection.
    conn->copyDatabaseFrom(sqliteTemplate());
    database::registerPackages(*conn);
    conn->installRoutines();
    return conn;
}

std::string text(const db::Value& v)
{
    return v.toString();
}

} // namespace

// The texts must equal what the drivers report as their backendName(), since the TestDatabase
// constructor compares the two.
const char* backendName(Backend backend)
{
    switch (backend) {
    case Backend::Sqlite: return "SQLite";
    case Backend::Postgresql: return "PostgreSQL";
    }
    return "?";
}

Backend defaultBackend()
{
    const char* name = std::getenv("KELVO_TEST_BACKEND");
    if (!name || !*name || std::string_view(name) == "sqlite")
        return Backend::Sqlite;
    if (std::string_view(name) == "postgresql")
        return Backend::Postgresql;
    // A misspelt backend would run the server's tests on the embedded file, unnoticed.
    throw std::invalid_argument("KELVO_TEST_BACKEND=" + std::string(name)
                                + " names no backend: postgresql for the test run's server, sqlite or nothing for the "
                                  "embedded file");
}

TempDir::TempDir()
{
    std::random_device rd;
    std::uniform_int_distribution<unsigned long long> pick;
    path_ = std::filesystem::temp_directory_path() / ("kelvo-test-" + std::to_string(pick(rd)));
    // Creating a folder that already exists is no error, so only the random number keeps tests
    // running at once apart.
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir()
{
    // With an error code, a folder that cannot be removed stays behind instead of throwing out of
    // the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

TestDatabase::TestDatabase(Options options) : options_(std::move(options))
{
    if (options_.backend == Backend::Postgresql) {
        // The programs read the server's password from the setting; on a test run it is the
        // cluster's, unless the run names another.
        ::setenv("KELVO_DB_PASSWORD_FILE", server::passwordFile().c_str(), 0);
        // The first use in a program may build the template or wait for another program that is
        // building it; later ones only clone it.
        auto scratch = std::make_shared<server::ScratchDatabase>(serverTemplate());
        file_ = scratch->url();
        server_ = scratch;
        db::ConnectionOptions connectionOptions;
        connectionOptions.user = options_.user;
        connection_ = database::openDatabase(file_, connectionOptions);
    } else {
        // Without onFile, file_ stays empty and the data lives in memory, private to this one
        // connection, which is why openSession() refuses that case.
        if (options_.onFile) {
            dir_ = std::make_unique<TempDir>();
            file_ = dir_->file("test.db");
        }
        connection_ = openCopy(options_, options_.onFile ? file_ : std::string(":memory:"));
    }
    // The database the test asked for, or the test fails: its checks would hold for another backend.
    if (std::string_view(connection_->driver().backendName()) != backendName(options_.backend))
        throw std::logic_error(std::string("the test database is on ") + connection_->driver().backendName() + ", not on "
                               + backendName(options_.backend) + " as asked");
    // Without a name there is no component and database() throws. With one, the component is given
    // the test's own connection instead of opening another.
    if (!options_.databaseName.empty()) {
        database_ = std::make_unique<db::Database>(options_.databaseName);
        database_->adoptHandle(connection_);
        database_->makeDefault();
    }
}

TestDatabase::~TestDatabase()
{
    // The order matters: the component lets go of the connection first, then the connection goes,
    // and the scratch database is dropped last. A temporary folder is removed after this body,
    // when the members are destroyed.
    if (database_)
        database_->close();
    database_.reset();
    connection_.reset();
    server_.reset();
}

db::Database& TestDatabase::database() const
{
    if (!database_)
        throw std::logic_error("this test database has no database component");
    return *database_;
}

// The failure added on an error does not stop the test, so callers see -1 and continue.
int TestDatabase::execute(std::string_view sql, const Params& params)
{
    try {
        return connection_->execute(sql, params);
    } catch (const db::SqlError& e) {
        ADD_FAILURE() << describe(e, sql);
        return -1;
    }
}

db::Value TestDatabase::scalar(std::string_view sql, const Params& params)
{
    try {
        db::Statement st(*connection_, sql);
        for (const auto& [name, value] : params)
            st.bind(name, value);
        // A query without rows gives an empty Value, as an error does, but only the error marks
        // the test as failed. Further rows and columns are ignored.
        if (!st.execute())
            return {};
        return st.value(0);
    } catch (const db::SqlError& e) {
        ADD_FAILURE() << describe(e, sql);
        return {};
    }
}

std::vector<std::string> TestDatabase::rows(std::string_view sql, const Params& params)
{
    // Declared outside the try block so that rows read before an error are still returned.
    std::vector<std::string> out;
    try {
        db::Statement st(*connection_, sql);
        for (const auto& [name, value] : params)
            st.bind(name, value);
        // execute() already stands on the first row, so next() is called only after that row has
        // been taken.
        for (bool row = st.execute(); row; row = st.next()) {
            std::string line;
            // Columns are joined with '|': the texts "a" and "b" give "a|b". The separator is not
            // escaped, so a single column holding "a|b" looks the same.
            for (int i = 0; i < st.columnCount(); ++i) {
                if (i)
                    line += '|';
                line += text(st.value(i));
            }
            out.push_back(std::move(line));
        }
    } catch (const db::SqlError& e) {
        ADD_FAILURE() << describe(e, sql);
    }
    return out;
}

std::shared_ptr<db::Connection> TestDatabase::openSession(std::string user)
{
    if (!options_.onFile && options_.backend == Backend::Sqlite)
        throw std::logic_error("a second session needs a test database on a file (Options::onFile)");
    db::ConnectionOptions connectionOptions;
    connectionOptions.user = user.empty() ? options_.user : std::move(user);
    // The file or server database already holds the schema, so it is opened by its address and not
    // copied again. The new session sees what the others have committed.
    return database::openDatabase(file_, connectionOptions);
}

std::string describe(const db::SqlError& e, std::string_view what)
{
    // `what` is the text the caller passed; the error's own statement and detail are added only
    // when they are not empty.
    std::string out = "running: " + std::string(what) + "\nraised:  " + e.cause();
    if (!e.statement().empty())
        out += "\nSQL:     " + e.statement();
    if (!e.detail().empty())
        out += "\nbackend: " + e.detail();
    return out;
}

} // namespace testdb
