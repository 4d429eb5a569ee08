#pragma once
// A Pará company month for the DIEF's tests, on a fresh test database:
//   company 7 (PA, registration 15.123.456-7, CNPJ 23.456.789/0001-10, Belém by its postcode,
//   "Avenida Presidente Vargas, 800", phone "(91) 3222-1100"), its accountant's fiscal-year
//   configuration of 2024; assessment 200 of January 2024, closed, with a typed debit and credit;
//   the revenue codes 1113 and 1120 of the other obligations;
//   entries: a purchase in the state (1102), an ST purchase in the state (1403, ST code 1) and one
//   from São Paulo (2403, ST code 4); exits: a sale to a person in the state (5102), an ST sale in
//   the state (5405, ST code 1), a sale to São Paulo (6102) and a cancelled sale.
// With `fevereiro`, assessment 201 of February 2024 (closed, no documents) and the ten expense
// and three stock codes with accounts and balances of 2023.

#include "declarations/dief/GeracaoDief.h"

#include "db/Connection.h"

#include <string>

namespace dieftest {

inline constexpr int kApuracao = 200;
inline constexpr int kFevereiro = 201;

declaracoes::dief::Entradas montaMes(db::Connection& conn, const std::string& arquivo);
// The February assessment and the previous year's accounts; the entries of assessment 201.
declaracoes::dief::Entradas montaFevereiro(db::Connection& conn, const std::string& arquivo);
// One Anexo III row of assessment 200 under the code 1113.
void incluiAnexoIII(db::Connection& conn, int id, int codigo, double valor, double ressarcimento);

} // namespace dieftest
