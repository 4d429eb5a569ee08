#pragma once
// Databases on the test run's private PostgreSQL cluster (scripts/test-postgresql, started by the
// CTest fixture kelvo_postgresql): the one with the schema, made once per run from the program's
// schema, and a copy of it for each test, made by the server from that template and dropped at
// the end of the test.

#include <functional>
#include <memory>
#include <string>

namespace db::postgresql {
class PgSession;
}

namespace testdb::server {

// The address (postgresql://..., without the password) of the cluster's database `database`.
std::string databaseUrl(const std::string& database);
// The password of the cluster's login, from the cluster's folder.
std::string password();
// The file that holds it, for programs that read the server password setting.
std::string passwordFile();

// The name of the template database for a schema; `build` fills a new, empty one (at its
// address) on the first call of the run, while every other test program waits for it.
std::string schemaTemplate(const std::string& fingerprint, const std::function<void(const std::string& url)>& build);

// An empty database of its own, or a copy of a template, dropped (with any session still on it) at
// the end.
class ScratchDatabase {
public:
    explicit ScratchDatabase(const std::string& templateName = {});
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;
    const std::string& name() const { return name_; }
    std::string url() const { return databaseUrl(name_); }

private:
    std::string name_;
    std::unique_ptr<db::postgresql::PgSession> admin_;
};

} // namespace testdb::server
