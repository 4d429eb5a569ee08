#pragma once
// The stand-in of the package KELVO.PKG_KELVO: the session's current company, the session's
// insert, update and delete restrictions, and the password check of the suite's roles.
//
//   SET_EMPRESA(empresa)       the session's company; also loads the user's restrictions for it
//   GET_EMPRESA                the session's company (NULL until set)
//   GET_NO_INSERT / _UPDATE / _DELETE
//                              1 = not allowed, from KELVO.RESTRICAO_USUARIO for USER and the
//                              session's company (a row of that company before a row for every
//                              company); NULL when the user has no row
//   SET_ROLE(papel, senha)     enables a password-protected role for the session when the password
//                              matches KELVO.PAPEL_SENHA (the server's form of SET ROLE ... IDENTIFIED BY)

#include <string>
#include <string_view>

namespace db {
class Connection;
}

namespace database {

void registerPkgKelvo(db::Connection& conn);

// Sets (or replaces) the password of a role: only a salted digest is stored.
void setRolePassword(db::Connection& conn, std::string_view role, std::string_view password);
// The role the session enabled through SET_ROLE; empty when none.
std::string enabledRole(const db::Connection& conn);

} // namespace database
