#pragma once
// Creates and upgrades the stand-in database from the schema files (database/schema), and opens
// a connection ready for the module: schema applied, stored packages registered.

#include "db/Connection.h"

#include <memory>
#include <string>
#include <vector>

namespace database {

struct SchemaFile;

// The newest schema version the files describe.
int programSchemaVersion();
// The version recorded in the database; 0 for a new, empty one.
int databaseSchemaVersion(db::Connection& conn);

// Brings the database to the program's version in one transaction: a new database gets every
// section, an older one the sections it lacks. A database of a newer version is refused with a
// message that says so, and nothing changes. On any failure nothing changes either.
void applySchema(db::Connection& conn);
// The same from the given files (tests use it to model older and newer programs).
void applySchema(db::Connection& conn, const std::vector<SchemaFile>& files);
int schemaVersionOf(const std::vector<SchemaFile>& files);

// The schemas of the suite's database, the first names of its qualified names.
const std::vector<std::string>& schemaNames();
// Options for a connection to the suite's database: `options` with the suite's schemas, and the
// demo's user (demo::kDemoUser) when they name none, as the host's settings default to.
db::ConnectionOptions connectionOptions(db::ConnectionOptions options = {});

// Opens the file (":memory:" for a private database) or the server database, applies the schema
// and registers the stored packages' stand-ins. The connection knows the suite's schemas. A
// folder is refused ("O banco de dados X é uma pasta, não um arquivo."). With
// `options.createMissing` false (a program that only reads or writes into a database) a file that
// does not exist is refused ("O banco de dados X não existe."), and a server database that holds no
// schemas of the suite yet as well, with nothing created.
std::shared_ptr<db::Connection> openDatabase(const std::string& path, db::ConnectionOptions options = {});

} // namespace database
