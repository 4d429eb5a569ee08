/*
 * Prepares the named statements of one SQL set and binds them by parameter name. It keeps
 * references to the connection and to the inputs, so both must outlive the object.
 */
#include "declarations/gia/Consultas.h"

#include "db/SqlSet.h"

namespace declaracoes::gia {

Consultas::Consultas(db::Connection& conexao, std::string conjunto, const Entradas& entradas)
    : conexao_(conexao), conjunto_(std::move(conjunto)), entradas_(entradas)
{
}

db::Statement Consultas::prepara(const std::string& nome) const
{
    return prepara(nome, {});
}

db::Statement Consultas::prepara(const std::string& nome,
                                 const std::vector<std::pair<std::string, db::Value>>& extras) const
{
    db::Statement consulta(conexao_, db::SqlSet::get(conjunto_).text(nome));
    vincula(consulta, extras);
    return consulta;
}

void Consultas::vincula(db::Statement& consulta, const std::vector<std::pair<std::string, db::Value>>& extras) const
{
    const std::pair<const char*, db::Value> entradas[] = {
        {"codigo_empresa", db::Value(entradas_.empresa)},
        {"id_apuracao_icms", db::Value(entradas_.apuracao)},
        {"data_inicial", db::Value(entradas_.inicio)},
        {"data_final", db::Value(entradas_.fim)},
    };
    // Each query names just the inputs it needs; the others are skipped instead of being bound to
    // a parameter that is not there.
    for (const auto& [nome, valor] : entradas)
        if (consulta.hasParam(nome))
            consulta.bind(nome, valor);
    // Extras come second, so one that bears an input's name is bound after it.
    for (const auto& [nome, valor] : extras)
        if (consulta.hasParam(nome))
            consulta.bind(nome, valor);
}

} // namespace declaracoes::gia
