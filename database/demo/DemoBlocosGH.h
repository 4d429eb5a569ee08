#pragma once
// What the demo month gives blocks G and H of the EFD file. Block G: beside the packing machine
// bought in the month, a cold room bought three months before (its initial balance) and an oven
// bought five months before and written off in the month, each from an entry note with its line,
// each with the month's credit instalment. Block H, for company 1: a finished good of its own
// production (a product) and a bought input (a material), in families printed in the inventory,
// stocked in two own warehouses and in a third party's warehouse (with the party it is held by) at
// the month's end; the product's cost and its price in the inventory's price table, the input's
// market cost; the stock account active with its group and creation date.

namespace db {
class Connection;
}

namespace database::demo {

void completaBlocosGH(db::Connection& conn, int ano, int mes);

} // namespace database::demo
