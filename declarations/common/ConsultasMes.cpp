/*
 * A month's parameters are worked out once in the constructor, and each query prepared from the
 * set then gets those it names.
 */
#include "declarations/common/ConsultasMes.h"

#include "db/Connection.h"
#include "db/SqlSet.h"
#include "db/Statement.h"
#include "db/Value.h"

#include <utility>

namespace declaracoes {

// The month is a half-open range: for 12/2024, `inicio_` is 2024-12-01 and `proximo_` is
// 2025-01-01. The connection and the set's name are kept by reference and pointer, so both must
// outlive the object.
ConsultasMes::ConsultasMes(db::Connection& conexao, const char* conjunto, int empresa, int apuracao, int ano, int mes)
    : conexao_(conexao), conjunto_(conjunto), empresa_(empresa), apuracao_(apuracao),
      inicio_(base::DateTime::fromParts(ano, mes, 1)),
      proximo_(mes == 12 ? base::DateTime::fromParts(ano + 1, 1, 1) : base::DateTime::fromParts(ano, mes + 1, 1))
{
}

db::Statement ConsultasMes::prepara(const char* nome) const
{
    db::Statement q(conexao_, db::SqlSet::get(conjunto_).text(nome));
    const std::pair<const char*, db::Value> params[] = {
        {"codigo_empresa", db::Value(empresa_)},
        {"id_apuracao_icms", db::Value(apuracao_)},
        {"inicio", db::Value(inicio_)},
        {"proximo", db::Value(proximo_)},
    };
    for (const auto& [n, v] : params)
        if (q.hasParam(n))
            q.bind(n, v);
    return q;
}

} // namespace declaracoes
