#pragma once
// KELVO_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_ESTOQUE_ATUAL(empresa, almoxarifado, material, data): the
// stock of a material in a warehouse of the company at the end of that day, one row
// (CODIGO_MATERIAL, QUANTIDADE, PESO) with the summed quantity and weight of its movements in
// KELVO_MAT.CONTA_CORRENTE_ESTOQUE up to it (0 without movements); no row for a NULL argument.
//
// Its twin on a server is in schema/postgresql (version 22).

namespace db {
class Connection;
}

namespace database {

void registerPkgSaldoEstoque(db::Connection& conn);

} // namespace database
