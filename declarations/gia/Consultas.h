#pragma once
// The GIA's queries, read from the SQL set of a declaration (the older writer's set lays its own
// files over the current one's), each bound with the generation's inputs by name: every
// parameter the statement names among :codigo_empresa, :id_apuracao_icms, :data_inicial,
// :data_final and the extra values given.

#include "declarations/gia/Entradas.h"

#include "db/Statement.h"
#include "db/Value.h"

#include <string>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace declaracoes::gia {

class Consultas {
public:
    Consultas(db::Connection& conexao, std::string conjunto, const Entradas& entradas);

    // The statement `nome` of the set, prepared and bound with the inputs.
    db::Statement prepara(const std::string& nome) const;
    // The same, bound also with the `extras` the statement names (the form's options).
    db::Statement prepara(const std::string& nome, const std::vector<std::pair<std::string, db::Value>>& extras) const;
    // Binds the inputs the statement names, and `extras` after them.
    void vincula(db::Statement& consulta, const std::vector<std::pair<std::string, db::Value>>& extras = {}) const;

    db::Connection& conexao() const { return conexao_; }
    const Entradas& entradas() const { return entradas_; }

private:
    db::Connection& conexao_;
    std::string conjunto_;
    const Entradas& entradas_;
};

} // namespace declaracoes::gia
