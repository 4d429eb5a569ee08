#pragma once
// What the demo month gives the code registers of the EFD file's block 0: a description for every
// unit of measure and every CFOP the demo uses, the products of its item codes with their bar
// codes and CEST, its materials' item types, a conversion of boxes, a description changed twice,
// the notes' own observations on a tenth of the month's notes, and book observations on a few of
// company 1's notes (one longer than the field, with line breaks), and the fixed asset's category,
// account, cost centre and its component.

namespace db {
class Connection;
}

namespace database::demo {

void completaCodigos(db::Connection& conn, int ano, int mes);

} // namespace database::demo
