#pragma once
// KELVO_NFE.SEQUENCIA_CONTINGENCIA(numero, data_inicial, data_final, empresa, serie, parametro):
// the last number of the unbroken run of contingency numbers that starts at `numero`: from it, the
// next number goes on while it is a note of the company's own issue in contingency (emission form
// 2 or 5) of that series and contingency parameter (NULL the same as NULL) issued in the period,
// or the first number of a range of that series voided in the period (KELVO_MAT.INUTILIZACAO_NFE),
// which then goes on from the range's last number. NULL for a NULL number.
//   notes 10, 11, 12 and 15, numbers 13 to 14 voided: 10 -> 15, 11 -> 15; without the voiding 10 -> 12.

namespace db {
class Connection;
}

namespace database {

void registerSequenciaContingencia(db::Connection& conn);

} // namespace database
