#pragma once
// The server functions that value the stock of the EFD file's inventory (block H) and of its
// editor:
//
//   KELVO_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(material, almoxarifado, data)
//     the material's stock in the warehouse at the end of that day: the sum of its movements in
//     that warehouse up to it (0 without movements; NULL for a NULL argument).
//   KELVO_PCP.PKG_CUSTO_PRODUTO.CUSTO_PRODUTO(produto, data, almoxarifado)
//     the product's cost in force on that day: of the warehouse when it has one, else of every
//     warehouse (warehouse 0); NULL when none.
//   KELVO_MAT.CUSTO_MEDIO(material, data, empresa)
//     the weighted average cost of the material's entries of the company up to the end of that
//     day (the entry lines of valid entry notes: their totals over their quantities); NULL
//     without an entry of quantity.
//   KELVO_MAT.F_VALOR_ULTIMA_ENTRADA(material, data)
//     the unit value of the material's latest valid entry line up to the end of that day (the
//     latest date, then the latest line); NULL when none.
//
// Their twins on a server are in schema/postgresql (version 22).

namespace db {
class Connection;
}

namespace database {

void registerPkgInventario(db::Connection& conn);

} // namespace database
