#pragma once
// Months of Mato Grosso do Sul and of Mato Grosso for the GIA's tests, on a fresh test database
// with the server's clock fixed (GiaSpFixture.h's).
//   Mato Grosso do Sul: company 1 (MS), assessment 200 closed; exits: an internal sale at 17 %
//   (5102) twice and an interstate sale to SP at 12 % (6102); entries: a purchase from SP (2102),
//   a consumable from SP and one from GO with the rate differential (2556); adjustments of three
//   credit codes (7.99, 2.18, 15), a debit (2.99), a credit reversal (3.01) and a code of the DIEF.
//   Mato Grosso: company 6 (MT, "Grãos & Cia <Norte> Ltda"), branch of company 1 (SP, the head
//   company with the exercise configuration of 2024), with its twin 7 (same CNPJ and registration:
//   a sale of 5102, which the older writer leaves out), assessment 300 closed; entries of raw
//   material before and in the period (classified "PR"), an interstate purchase from SP (2102);
//   exits: a sale to SP (6102) carried under a freight document picked up in Rondonópolis, a sale
//   to a consumer in GO (6108) and a sale of raw material (5101); adjustments: two other credits
//   (7.99 and 2.18) and a debit.

#include "GiaSpFixture.h"

namespace giatest {

MesGia montaMesMs(db::Connection& conn, const std::string& arquivo);
MesGia montaMesMt(db::Connection& conn, const std::string& arquivo);

} // namespace giatest
