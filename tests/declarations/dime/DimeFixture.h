#pragma once
// A Santa Catarina company month for the DIME's tests, on a fresh test database:
//   company 1 (SC, registration 25.123.456-7, Florianópolis) and its twin 3 (same CNPJ and
//   registration), one group; the accountant's fiscal-year configuration of 2024; assessment 100
//   of January 2024, closed, with a typed debit and a typed credit and a substitution row;
//   exits: sales in the state by both twins (5102, one written CFOP), one to a natural person,
//   one to São Paulo (6102), a substitution sale (5401) of a category of Sintegra's record 54, a
//   complement note (category "C") with its tax lines, a sale to a cooperative's rural property
//   in Paraná, a cancelled sale; entries: purchases in the state (1102) and from São Paulo
//   (2102), fuel under substitution (1652), a producer's entry (origin "FE") whose company prints
//   no tax in its books, with the entries' tax lines of quadro 51.
// `comNotas` false leaves the month without invoices (the assessment stays).

#include "declarations/dime/GeracaoDime.h"

#include "db/Connection.h"

#include <string>

namespace dimetest {

declaracoes::dime::Entradas montaMes(db::Connection& conn, const std::string& arquivo, bool comNotas = true);

// Quadros 12, 46 and 47 filled, and the annual complement of quadros 80 and 84.
declaracoes::dime::Quadros quadrosPreenchidos();

} // namespace dimetest
