#pragma once
// The test run's private PostgreSQL cluster (scripts/test-postgresql): its address and password,
// and scratch databases on it.

#include "db/postgresql/PgSession.h"

#include <unistd.h>

#include <fstream>
#include <string>

namespace pgtest {

inline std::string readFirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

inline std::string clusterUrl()
{
    return readFirstLine(std::string(KELVO_TEST_POSTGRESQL_DIR) + "/url");
}

inline std::string clusterPassword()
{
    return readFirstLine(std::string(KELVO_TEST_POSTGRESQL_DIR) + "/password");
}

// The address of another database of the cluster.
inline std::string databaseUrl(const std::string& database)
{
    std::string url = clusterUrl();
    const auto at = url.find("/postgres?");
    return url.substr(0, at) + "/" + database + url.substr(at + 9);
}

// An empty database of its own for a test, dropped at the end.
class ScratchDatabase {
public:
    ScratchDatabase()
    {
        static int counter = 0;
        name_ = "kelvo_scratch_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        admin_ = db::postgresql::PgSession::connect(clusterUrl(), clusterPassword());
        admin_->exec("CREATE DATABASE " + name_);
    }
    ~ScratchDatabase()
    {
        try {
            admin_->exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
        } catch (...) {
        }
    }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;
    std::string url() const { return databaseUrl(name_); }

private:
    std::string name_;
    std::unique_ptr<db::postgresql::PgSession> admin_;
};

} // namespace pgtest
