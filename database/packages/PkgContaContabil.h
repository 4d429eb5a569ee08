#pragma once
// The stand-in of the package KELVO_FIS.PKG_CONTA_CONTABIL:
//
//   POSSUI_FILHOS(codigo_conta_contabil)  1 when another account of the account's company
//                                          continues its classification ("1.1" has the child
//                                          "1.1.01"), a synthetic account; 0 for a leaf account,
//                                          an account without classification or an unknown one.
//   NIVEL(classificacao)                   the level of a classification: its number of parts
//                                          separated by dots ("1.2.01" is 3); NULL for NULL.
//   SALDO_ANTERIOR(conta, data, estabelecimento, a, b, c)
//                                          the account's balance before the day `data` in the
//                                          establishment (1 the head office, n + 1 the
//                                          establishment of code n): the debit totals less the
//                                          credit totals of its KELVO_FIS.SALDO_CONTA rows dated
//                                          before it whose ID_FILIAL (null read as 0) is
//                                          estabelecimento - 1; 0 without rows, NULL for a NULL
//                                          account, day or establishment. The last three
//                                          arguments (cost centre, project, currency) are not
//                                          used by the stand-in.

namespace db {
class Connection;
}

namespace database {

void registerPkgContaContabil(db::Connection& conn);

} // namespace database
