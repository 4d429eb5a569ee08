#pragma once
// What the demo month gives block E of the EFD file beyond the entries typed on the head office's
// month: the depot (company 2) pays the rate differential of its entries apart (E116) and has
// ICMS to pay, one of its entries bought with the differential under a code of a special debit
// and a typed other debit; on the head office's state rows the run made, an ST other credit in
// Minas Gerais; on its IPI, a credit reversal.

namespace db {
class Connection;
}

namespace database::demo {

// Before the month's run: the depot's switch, its entry with the differential and its debit.
void completaBlocoE(db::Connection& conn, int ano, int mes);

// After the month's run: the head office's entries on its ST row of MG and on its IPI.
void lancamentosBlocoE(db::Connection& conn, int ano, int mes);

} // namespace database::demo
