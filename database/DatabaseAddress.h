#pragma once
// The name of a database as the programs take it (kelvo-host --database, kelvo-sql, kelvo-demo):
// a file (":memory:" for a private database), or a PostgreSQL server's address
// postgresql://user@host[:port]/database, whose password comes from the server password setting
// (RoleSetting.h), never from the address. database::openDatabase (Schema.h) opens either.

#include <string>

namespace database {

// Whether a database name is a server's address (postgresql://...), not a file.
bool isServerAddress(const std::string& name);
// The name as messages show it: a server's address with any password in it masked.
std::string displayName(const std::string& name);

} // namespace database
