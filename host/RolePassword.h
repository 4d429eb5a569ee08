#pragma once
// The password of the role KELVO_USER on a demo database: the server keeps its digest, the
// module reads the password from its setting (see database/RoleSetting.h). A demo installation
// without a setting gets a random password written to the setting file, readable by the user alone.

namespace db {
class Connection;
}

namespace host {

// Gives the server the role's password when it has none yet; returns false when it had one.
bool ensureRolePassword(db::Connection& conn);

} // namespace host
