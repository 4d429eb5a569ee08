#pragma once
// A month of January 2024 for the Sintegra tests, on a fresh test database with the server's clock
// fixed, one document of each kind the file declares:
//   company 1 (SP) and its twin 3 (same CNPJ and registration, a branch of 1), assessment 100
//   closed; exits: a sale with two items (accessory expenses, a substitution base) and a
//   complementary line, a transport document carrying a sale, a telecommunication bill, an export
//   with its invoice, container, order and country, a sale of a 'V' category to a natural person;
//   entries: a purchase from RJ with freight and an item without operation code, a GRF entry of
//   São Paulo with its carrier, plate and GRF product code; a voided transport-document number;
//   a product in stock with a two-line description and its stock price;
//   company 4 (MS), assessment 104 closed: an entry and an exit of record 88, a cattle purchase
//   from a rural producer with its receipt, weighing and producer invoice, the fiscal year's
//   accountant and the software house's settings.

#include "declarations/sintegra/GeracaoSintegra.h"

#include "base/DateTime.h"
#include "db/Connection.h"

#include <set>
#include <string>

namespace sintegratest {

inline base::DateTime relogio() { return base::DateTime::fromParts(2024, 2, 5, 10, 20, 30); }
inline base::DateTime inicio() { return base::DateTime::fromParts(2024, 1, 1); }
inline base::DateTime fim() { return base::DateTime::fromParts(2024, 1, 31); }

void montaMes(db::Connection& conn);

// The record types of a file's lines ("10", "88C", "8801", "88SME", ...).
std::set<std::string> tiposDoArquivo(const std::string& caminho);

// The generation's inputs for a company of the month.
declaracoes::sintegra::Entradas entradas(int empresa, const std::string& arquivo);

} // namespace sintegratest
