#pragma once
// The server functions of the Sintegra file (and of the EFD writers that read the same objects):
//
//   KELVO_FIS.PKG_CTE.PPL_INUTILIZACAO_CTE(empresa, data_inicial, data_final [, consolidar])
//     the company's voided transport-document numbers whose voiding day lies in the period (whole
//     days, the last one whatever the time): rows DATA_CRIACAO, SERIE, NUMERO, by date, series and
//     number. The fourth argument is taken and ignored (the numbers are the company's own).
//   KELVO_MAT.ESTOQUE_ATUAL(material, data, empresa)
//     the material's stock in the company at the end of that day: the sum of its movements up to
//     it (0 without movements; NULL for a NULL argument).
//   KELVO_VEN.PKG_AJUSTE_PRECO_ITEM.PRECO_CALCULADO_DATA(tabela_preco, produto, data)
//     the product's price in the table in force on that day: the price of the latest date of
//     validity not after it; NULL when none (or for a NULL argument).
//
// Their twins on a server are in schema/postgresql (version 12).

namespace db {
class Connection;
}

namespace database {

void registerPkgEstoqueSintegra(db::Connection& conn);

} // namespace database
