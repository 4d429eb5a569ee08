#pragma once
// What the demo gives the Sintegra file (issue 44), on the documents the generator wrote, with no
// note of its own: the Sintegra switches of the entry and exit categories (records 54, 75 and 88
// by item, 70 on the freight category), the GRF switch on the resale category with the GRF codes
// of the materials, the entry notes' own header (company, number, series, book date, freight, a
// carrier with its plate), the suppliers' CNPJ, one entry of company 4 in the month before made a
// cattle purchase (order, receipt, weighing, producer invoice) on a category of record 88 "ST",
// a voided transport-document number, a product per material with stock movements and a stock
// price table, and the five software-house settings.

namespace db {
class Connection;
}

namespace database::demo {

// `ano`, `mes`: the demo month; the month before is the closed one.
void completaSintegra(db::Connection& conn, int ano, int mes);

} // namespace database::demo
