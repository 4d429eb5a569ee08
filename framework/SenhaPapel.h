#pragma once
// The password of the role KELVO_USER that the data module enables on a connection it opens
// itself. It is a setting of the installation, never a text of the program: the environment
// variable KELVO_ROLE_PASSWORD, else the first line of the file named by KELVO_ROLE_PASSWORD_FILE,
// else of "kelvo/role-password" in the user's configuration folder. It is never logged or shown.

#include <QString>

#include <string>

namespace framework {

inline constexpr const char* kPapelModulo = "KELVO_USER";

// Empty when no setting gives one.
std::string SenhaPapelModulo();
// The file that holds the setting when the environment names none.
QString ArquivoSenhaPapel();

} // namespace framework
