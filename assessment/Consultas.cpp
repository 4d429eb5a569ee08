/*
 * Looks up statements of the assessment SQL set by name and opens them as queries.
 */
#include "assessment/Consultas.h"

#include "db/SqlSet.h"

namespace assessment {

std::string sql(std::string_view nome)
{
    return db::SqlSet::get("assessment").text(nome);
}

// Binds everything before opening; the caller owns the returned query.
std::unique_ptr<db::Query> consulta(std::string_view nome, const std::vector<std::pair<std::string, db::Value>>& params)
{
    auto q = std::make_unique<db::Query>();
    q->setSql(sql(nome));
    for (const auto& [p, v] : params)
        q->paramByName(p).setValue(v);
    q->open();
    return q;
}

} // namespace assessment
