#pragma once
// The demo company group and a month of its documents, as a new database gets them for the
// assessment window and the benchmarks: the head office in São Paulo with a second company code
// of the suite for the same establishment (same CNPJ and state registration), branches on the
// same CNPJ root (Campinas; Campo Grande MS, Rio Verde GO and Rondonópolis MT from 200 documents
// on), their customers, suppliers, products and materials, the code tables and histories, the
// book parameters, the accountant and the office, and the documents of the month written through
// the note builder. The month before, at a tenth of the documents, is run and closed for every
// company assessed, and the demo month run (from 50 documents on) and left open for "&Apurar"
// (closed too with fechaMes), each through the assessment's own routines; the head office's month holds typed
// entries of every kind, and the branches' documents give FUNDERSUL, FUNDEINFRA and FEEF their
// figures. The same options and seed give the same rows.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace db {
class Connection;
class SqlError;
}

namespace database::demo {

struct Opcoes {
    int notas = 1000;   // documents of the month, 12 to 1,000,000
    int ano = 2024;     // the month (layout 018)
    int mes = 6;
    std::uint64_t semente = 1;
    bool inconsistencias = false; // an entry still being keyed and an unauthorised FS-DA exit
    bool parcial = false;         // a partial assessment of days 1 to 15 for company 1, run
    bool fechaMes = false;        // the month run and closed too, as the month before it is
    // Called every few thousand documents with (written, total).
    std::function<void(int, int)> progresso;
};

constexpr int kMinimoNotas = 12;
constexpr int kMaximoNotas = 1000000;

// Reads the generator's command-line options (--notas N, --mes AAAA-MM, --seed S,
// --inconsistencias, --parcial, --fecha-mes) into `opcoes`; the message of the first bad one, or
// nothing.
std::optional<std::string> leOpcoes(const std::vector<std::string>& args, Opcoes& opcoes,
                                    std::string* database = nullptr);

// Whether every company of the database is one the demo writes (true for none).
bool soEmpresasDaDemo(db::Connection& conn);
// The refusal of a database that holds companies: the demo is written only into a new one.
db::SqlError bancoComEmpresas(const db::Connection& conn);

// Writes the demo into a database without companies, in one transaction; raises (and writes
// nothing) when the database already holds a company or an option is out of range, or when the
// run or the closing of a month refuses (with the refusal's message).
void geraDemo(db::Connection& conn, const Opcoes& opcoes);

} // namespace database::demo
