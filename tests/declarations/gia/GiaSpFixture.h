#pragma once
// A São Paulo company month for the GIA's tests, on a fresh test database with the server's clock
// fixed: one document or entry of each kind the Nova GIA declares.
//   company 1 (SP), its twin 3 (same CNPJ and registration), assessment 100 closed;
//   exits: an internal sale (5102), an interstate sale to RJ (6102), a sale to a customer of
//   Manaus's free-trade area (6109, exempt, domicile 255), a transport service with its CT-e
//   (5352), an electricity sale (5251) and an export (7101) with its sales order, invoice,
//   container and closed order; entries: a purchase from RJ (2102) and a producer's entry (origin
//   FE) from a property in Campinas;
//   adjustments: a reimbursement sub-item 2.18 on the own assessment and on a substitution
//   assessment of the same period, each with Q25, Q26 and Q28 rows (Q28 is not the sub-item's),
//   a "99" code with its description and legal basis, and a code of the DIEF (left out).

#include "declarations/gia/Entradas.h"

#include "database/demo/NotaBuilder.h"
#include "textfile/RecordLayout.h"

#include "base/DateTime.h"
#include "db/Connection.h"

#include <string>

namespace giatest {

struct MesGia {
    declaracoes::gia::Entradas entradas;
};

// The server clock's reading during the tests.
inline base::DateTime relogio() { return base::DateTime::fromParts(2024, 2, 5, 10, 20, 30); }
void fixaRelogio(db::Connection& conn);

MesGia montaMesSp(db::Connection& conn, const std::string& arquivo);

// An item of one unit at `valor`.
database::demo::Item item(int cfop, double valor, const char* cst = "00");
std::int64_t sequencialSaida(db::Connection& conn, std::int64_t idNota);
// The bytes of a file.
std::string conteudo(const std::string& caminho);
// Every record against the table transcribed from the layout (tests/data/declaracoes/*/registros.tsv):
// the same records, and in each the same fields with their column, start, width and kind.
void comparaComTabela(const std::vector<const textfile::RecordLayout*>& registros, const std::string& tabela);

} // namespace giatest
