#include "ClausulaSql.h"

#include <stdexcept>

namespace framework {

int UltimaLinhaCom(const LinhasSql& linhas, std::string_view marcador)
{
    for (int i = static_cast<int>(linhas.size()) - 1; i >= 0; --i)
        if (linhas[static_cast<std::size_t>(i)].find(marcador) != std::string::npos)
            return i;
    return -1;
}

std::string NomeEntreAspas(std::string_view nome)
{
    std::string texto = "\"";
    for (char c : nome) {
        if (c == '"')
            texto += '"';
        texto += c;
    }
    texto += '"';
    return texto;
}

void OrdenaPorCampo(LinhasSql& linhas, std::string_view campo, RegraMarcadorWhere regra, std::string_view direcao)
{
    const int orderBy = UltimaLinhaCom(linhas, MarcadorOrderBy);
    const bool temWhere = UltimaLinhaCom(linhas, MarcadorWhere) >= 0;
    if (orderBy >= 0)
        linhas.erase(linhas.begin() + orderBy, linhas.end());
    const bool anexaWhere = regra == RegraMarcadorWhere::SemOrderBy ? orderBy < 0 : !temWhere;
    if (anexaWhere)
        linhas.emplace_back(MarcadorWhere);
    linhas.emplace_back(MarcadorOrderBy);
    std::string ordem = "ORDER BY " + NomeEntreAspas(campo);
    if (!direcao.empty())
        ordem += " " + std::string(direcao);
    linhas.push_back(std::move(ordem));
}

void SubstituiCondicao(LinhasSql& linhas, const LinhasSql& condicao)
{
    const int where = UltimaLinhaCom(linhas, MarcadorWhere);
    const int orderBy = UltimaLinhaCom(linhas, MarcadorOrderBy);
    if (where < 0)
        throw std::invalid_argument("O SQL da pesquisa não tem a linha \"/* Clausula WHERE */\".");
    if (orderBy < 0)
        throw std::invalid_argument("O SQL da pesquisa não tem a linha \"/* Clausula ORDER BY */\".");
    if (orderBy < where)
        throw std::invalid_argument(
            "No SQL da pesquisa a linha \"/* Clausula ORDER BY */\" está antes de \"/* Clausula WHERE */\".");
    linhas.erase(linhas.begin() + where, linhas.begin() + orderBy);
    LinhasSql novas;
    novas.emplace_back(MarcadorWhere);
    novas.insert(novas.end(), condicao.begin(), condicao.end());
    linhas.insert(linhas.begin() + where, novas.begin(), novas.end());
}

LinhasSql LinhasDe(std::string_view texto)
{
    LinhasSql linhas;
    std::string atual;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (c == '\r' || c == '\n') {
            linhas.push_back(std::move(atual));
            atual.clear();
            if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n')
                ++i;
            continue;
        }
        atual += c;
    }
    if (!atual.empty() || linhas.empty())
        linhas.push_back(std::move(atual));
    return linhas;
}

} // namespace framework
