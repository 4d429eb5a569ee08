#pragma once
// The stand-ins of the suite's stored packages, registered on a connection.

namespace db {
class Connection;
}

namespace database {

void registerPackages(db::Connection& conn);

} // namespace database
