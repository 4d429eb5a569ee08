#pragma once
// What the demo month gives block C of the EFD file beyond its notes: the model-01 output carried
// by the demo's carrier with its vehicle, load, delivery place and title receivable; the returns of
// company 1 observed and tied to the notes they return; MG's poverty fund on the substitution sale
// to MG; PIS and COFINS on the production input bought; the rate differential of the purchases
// for own use in the book; company 1's fiscal printers with their Z reductions and coupons. With
// the month closed (--fecha-mes), the CAT 66 adjustments of company
// 1's month, generated before its closing as the notes' review page does (the open demo leaves the
// review page's CAT 66 run to its user).

namespace base {
class DateTime;
}
namespace db {
class Connection;
}

namespace database::demo {

void completaBlocoC(db::Connection& conn, int ano, int mes);
// The month's fiscal printers of company 1 with their Z reductions and coupons (part of
// completaBlocoC).
void cuponsFiscais(db::Connection& conn, const base::DateTime& inicio);
void ajustesPortariaCat66(db::Connection& conn, int ano, int mes);

} // namespace database::demo
