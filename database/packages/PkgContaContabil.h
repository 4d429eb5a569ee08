#pragma once
// The stand-in of the package KELVO_FIS.PKG_CONTA_CONTABIL:
//
//   POSSUI_FILHOS(codigo_conta_contabil)  1 when another account of the account's company
//                                          continues its classification ("1.1" has the child
//                                          "1.1.01"), a synthetic account; 0 for a leaf account,
//                                          an account without classification or an unknown one.
//   NIVEL(classificacao)                   the level of a classification: its number of parts
//                                          separated by dots ("1.2.01" is 3); NULL for NULL.

namespace db {
class Connection;
}

namespace database {

void registerPkgContaContabil(db::Connection& conn);

} // namespace database
