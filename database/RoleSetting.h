#pragma once
// The password of the role KELVO_USER, which the module enables on a connection it opens itself
// and which the host gives a demo database. It is a setting of the installation, never a text of
// the program: the environment variable KELVO_ROLE_PASSWORD, else the first line of the file
// named by KELVO_ROLE_PASSWORD_FILE, else of "kelvo/role-password" in the user's configuration
// folder ($XDG_CONFIG_HOME, else ~/.config). It is never logged or shown.

#include <string>

namespace database {

inline constexpr const char* kModuleRole = "KELVO_USER";

// Empty when no setting gives one.
std::string moduleRolePassword();
// The file that holds the setting when the environment names none.
std::string rolePasswordFile();

// The password of the login on a server database (a postgresql:// address, which never holds it),
// by the same mechanism: KELVO_DB_PASSWORD, else the first line of the file named by
// KELVO_DB_PASSWORD_FILE, else of "kelvo/db-password" in the user's configuration folder.
std::string serverPassword();
std::string serverPasswordFile();

} // namespace database
