#pragma once
// What the demo month gives block C of the EFD file beyond its notes: the model-01 output carried
// by the demo's carrier with its vehicle, load, delivery place and title receivable; the returns of
// company 1 observed and tied to the notes they return; MG's poverty fund on the substitution sale
// to MG; PIS and COFINS on the production input bought; the rate differential of the purchases
// for own use in the book. With the month closed (--fecha-mes), the month's coupons of fiscal
// printers and SAT equipments, an electricity bill of own issue, and the CAT 66 adjustments of
// company 1's month, generated before its closing as the notes' review page does (the open demo
// leaves the review page's CAT 66 run to its user).

namespace db {
class Connection;
}

namespace database::demo {

void completaBlocoC(db::Connection& conn, int ano, int mes);
// The closed month's coupons and own bill: company 1's fiscal printers with their Z reductions
// and coupons, its CF-e SAT (profile A) and those of company 2 (profile B), and company 1's
// electricity bill of own issue. They come with the closing, as its CAT 66 adjustments do, so
// that the open demo holds exactly the documents asked for.
void documentosDoFechamento(db::Connection& conn, int ano, int mes);
void ajustesPortariaCat66(db::Connection& conn, int ano, int mes);

} // namespace database::demo
