/*
 * Sets up a private place for a database, a server scratch database or a path in a temporary
 * folder, and opens sessions on it. The object owns that place, so it should outlive the sessions
 * that open() returns.
 */
#include "testdb/EmptyDatabase.h"

#include "database/Schema.h"
#include "db/postgresql/PgDriver.h"
#include "db/postgresql/PgSession.h"
#include "testdb/ServerDatabases.h"

namespace testdb {

EmptyDatabase::EmptyDatabase(Backend backend) : backend_(backend)
{
    if (backend_ == Backend::Postgresql) {
        server_ = std::make_unique<server::ScratchDatabase>();
        name_ = server_->url();
    } else {
        dir_ = std::make_unique<TempDir>();
        name_ = dir_->file("empty.db");
    }
}

// Defined here because destroying the unique_ptr needs the complete ScratchDatabase type.
EmptyDatabase::~EmptyDatabase() = default;

std::shared_ptr<db::Connection> EmptyDatabase::open(db::ConnectionOptions options) const
{
    if (backend_ == Backend::Sqlite)
        return db::Connection::open(name_, database::connectionOptions(std::move(options)));
    // The password is handed over separately since the address does not contain it.
    auto backend = db::postgresql::PgDriver::open(name_, server::password(), database::schemaNames());
    return db::Connection::open(std::move(backend), db::postgresql::displayUrl(name_),
                                database::connectionOptions(std::move(options)));
}

} // namespace testdb
