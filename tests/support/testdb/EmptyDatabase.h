#pragma once
// A database on the run's backend that holds nothing of the program's schema yet: a file in a
// temporary folder, or a scratch database of the test run's PostgreSQL cluster (dropped at the
// end). For the tests that create and upgrade a schema, as a program does with a new database:
//
//     testdb::EmptyDatabase empty;
//     auto conn = empty.open();
//     database::applySchema(*conn, files);

#include "db/Connection.h"
#include "testdb/TestDatabase.h"

#include <memory>
#include <string>

namespace testdb {

namespace server {
class ScratchDatabase;
}

class EmptyDatabase {
public:
    explicit EmptyDatabase(Backend backend = defaultBackend());
    ~EmptyDatabase();
    EmptyDatabase(const EmptyDatabase&) = delete;
    EmptyDatabase& operator=(const EmptyDatabase&) = delete;

    Backend backend() const { return backend_; }
    // The file, or the server database's address.
    const std::string& name() const { return name_; }
    // A new session on it that knows the suite's schemas, with no schema applied and no package
    // registered.
    std::shared_ptr<db::Connection> open(db::ConnectionOptions options = {}) const;

private:
    Backend backend_;
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<server::ScratchDatabase> server_;
    std::string name_;
};

} // namespace testdb
