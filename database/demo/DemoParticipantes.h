#pragma once
// What the demo month of company 1 gives the participant registers of the EFD file: every
// entity's address in its own city, countries, the substitute registrations in MG and PR, a
// customer of Pernambuco whose registration changed after its note, a customer whose note and
// entity registrations are both invalid, a rural producer's entry for the municipal value-added
// register, card and bank receipts through an operator, a marketplace and an agency, the export's
// invoice and container with an indirect export, a carried output and the credit instalment of
// the demo's fixed asset.

#include <cstdint>
#include <string>

namespace db {
class Connection;
}

namespace database::demo {

class NotaWriter;

// The first registration of `uf` from `inicio` on (a number of the same length) that the
// state-registration rules accept.
std::string inscricaoValida(const std::string& uf, std::string inicio);
// A registration the rules refuse: that valid one with its last digit changed.
std::string inscricaoInvalida(const std::string& uf, const std::string& inicio);

// A new entity of São Paulo (Avenida Paulista, 1000), coded after the highest one; its id.
std::int64_t novaEntidade(db::Connection& c, const std::string& nome, const char* tipo, const std::string& doc,
                          const std::string& ie);

// The notes the completion writes when it has room for them: the rural producer's entry, the
// indirect export's purchase and the carried output.
constexpr int kNotasParticipantes = 3;

// Completes the month (`ano`, `mes`) that the generator wrote for company 1; its notes
// (kNotasParticipantes of them) only when `comNotas`.
void completaParticipantes(db::Connection& conn, NotaWriter& writer, int ano, int mes, bool comNotas);

} // namespace database::demo
