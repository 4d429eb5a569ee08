#pragma once
// What the demo month gives block C of the EFD file beyond its notes: the model-01 output carried
// by the demo's carrier with its vehicle, load, delivery place and title receivable; the returns of
// company 1 observed and tied to the notes they return; MG's poverty fund on the substitution sale
// to MG; PIS and COFINS on the production input bought.

namespace db {
class Connection;
}

namespace database::demo {

void completaBlocoC(db::Connection& conn, int ano, int mes);

} // namespace database::demo
