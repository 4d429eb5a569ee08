#pragma once
// A Bahia company month for the DMA's tests, on a fresh test database:
//   company 1 (BA, registration 12345678, Salvador by its postcode) and its twin 3 (same CNPJ and
//   registration), the two establishments of one group; the accountant's fiscal-year
//   configuration of 2024 with an accounting office in Salvador; assessment 100 of January 2024,
//   closed, with a typed debit and a typed credit;
//   exits: a sale in Bahia (5102), one to São Paulo (6102), an export (7101), other exits in the
//   state (5949) and abroad (7949), and a cancelled sale; entries: a purchase in Bahia (1102),
//   fixed assets (2551) and material for use (2556) from São Paulo, an import of other goods (3949),
//   another entry (1949) from a participant without state, and a producer's entry (origin FE) whose
//   company prints no tax in its books.

#include "declarations/dma/GeracaoDma.h"

#include "db/Connection.h"

#include <string>

namespace dmatest {

declaracoes::dma::Entradas montaMes(db::Connection& conn, const std::string& arquivo, bool comSaidas = true);

} // namespace dmatest
