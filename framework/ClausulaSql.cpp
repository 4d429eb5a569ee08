/*
 * Edits the WHERE and ORDER BY parts of SQL in two ways. OrdenaPorCampo and SubstituiCondicao work
 * on a list of lines and find their place through marker lines, with UltimaLinhaCom giving the
 * position. OrdenaSqlPorColuna works on one whole text and looks for the SQL words themselves.
 * Both sorts quote the column through NomeEntreAspas.
 */
#include "framework/ClausulaSql.h"

#include "base/Text.h"

#include <stdexcept>

namespace framework {

int UltimaLinhaCom(const LinhasSql& linhas, std::string_view marcador)
{
    // The index is a signed int so that the countdown can pass 0 and stop; an empty list starts at
    // -1 and skips the loop.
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
    // Both positions are read before the erase, since the choice below depends on the text as it
    // came in.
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
    // The erase below needs its range in this order. The three checks come before the first
    // change, so a refused call leaves the lines untouched.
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
            // A CR followed by LF counts as one break; otherwise it would yield an extra empty
            // line.
            if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n')
                ++i;
            continue;
        }
        atual += c;
    }
    // A final break adds no empty line, while an empty text still gives one empty line.
    if (!atual.empty() || linhas.empty())
        linhas.push_back(std::move(atual));
    return linhas;
}

} // namespace framework

namespace framework {

namespace {

std::string_view semQuebraFinal(std::string_view t)
{
    if (!t.empty() && t.back() == '\n')
        t.remove_suffix(1);
    if (!t.empty() && t.back() == '\r')
        t.remove_suffix(1);
    return t;
}

} // namespace

std::string OrdenaSqlPorColuna(std::string_view sql, std::string_view campo)
{
    // Positions found in the lowered copy are used to cut sql, so lower must keep the byte
    // positions unchanged.
    const std::string baixo = base::text::lower(sql);
    const std::size_t where = baixo.find("where");
    const std::size_t orderBy = baixo.find("order by");
    const std::size_t fimCabeca = where != std::string::npos ? where : orderBy;
    std::string texto(fimCabeca == std::string::npos ? sql : sql.substr(0, fimCabeca));

    std::string condicao;
    if (where != std::string::npos) {
        // 6 is the five letters of "where" plus one separator. The min covers a text ending right
        // after the word, where substr would otherwise throw std::out_of_range.
        const std::size_t inicio = std::min(sql.size(), where + 6);
        const std::size_t fim = orderBy != std::string::npos && orderBy > where ? orderBy : std::string::npos;
        condicao = base::text::trimControls(fim == std::string::npos ? semQuebraFinal(sql.substr(inicio))
                                                                     : sql.substr(inicio, fim > inicio ? fim - inicio : 0));
    }
    std::string ordemAntiga;
    if (orderBy != std::string::npos)
        ordemAntiga = std::string(semQuebraFinal(sql.substr(std::min(sql.size(), orderBy + 9))));

    if (!condicao.empty())
        texto += " where " + condicao;
    const std::string nome = NomeEntreAspas(campo);
    // This looks for the exact text written below, in its original case. A column sorted ASC
    // therefore gets DESC, and the next call finds no ASC text and writes ASC again.
    const bool ascendente = sql.find(" order by " + nome + " ASC /* ORDER ASC */") != std::string_view::npos;
    if (ordemAntiga != nome)
        texto += " order by " + nome + (ascendente ? " DESC /* ORDER DESC */" : " ASC /* ORDER ASC */");
    return texto;
}

} // namespace framework
