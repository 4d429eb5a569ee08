#pragma once
// A São Paulo company month for the PGVAT's tests, on a fresh test database:
//   company 1 (SP, São Paulo by its postcode) and its twin 3 (same CNPJ and registration);
//   assessment 100 of January 2024, closed, with a credit adjustment (its legal basis) and a debit;
//   registrations checked (validar_inscricao_estadual 1);
//   participants: a customer of São Paulo reached through several notes (20), a customer of Rio de
//   Janeiro whose notes carry an invalid registration and whose own is valid (21), a supplier of
//   Minas Gerais invalid in both (22), a customer abroad (23), a farmer (24, a natural person), a
//   customer of Pernambuco whose own registration differs from its notes' (25);
//   exits: sales to 20 (two lines, one with freight; another note of company 3), to 21 and to 23,
//   one denied ("04") and one cancelled; entries: a purchase from 22 with a zero-quantity line, a
//   transport service (2353 carries a quantity; 2356 none), a farmer's entry of origin FE, a
//   purchase from 25.

#include "declarations/pgvat/GeracaoPgvat.h"

#include "db/Connection.h"

#include <string>

namespace pgvattest {

// `comNotas` false: the month without notes and without adjustments.
declaracoes::pgvat::Entradas montaMes(db::Connection& conn, const std::string& arquivo, bool comNotas = true);

} // namespace pgvattest
