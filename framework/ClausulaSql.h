#pragma once
// The framework's rewriting of a query's SQL lines at its two markers: "/* Clausula WHERE */",
// where a search or filter condition goes, and "/* Clausula ORDER BY */", after which the sort
// order stands. Pure text work on the lines of a db::Query; the names spliced in are always
// field names of the query itself, written in double quotes; values never enter the text.

#include <string>
#include <string_view>
#include <vector>

namespace framework {

inline constexpr std::string_view MarcadorWhere = "/* Clausula WHERE */";
inline constexpr std::string_view MarcadorOrderBy = "/* Clausula ORDER BY */";

using LinhasSql = std::vector<std::string>;

// The index of the last line that contains `marcador`, or -1.
int UltimaLinhaCom(const LinhasSql& linhas, std::string_view marcador);

// A name in double quotes, an inner double quote doubled (the SQL rule for quoted names).
std::string NomeEntreAspas(std::string_view nome);

// When a sort by column appends the WHERE marker before the ORDER BY marker.
enum class RegraMarcadorWhere {
    // When the text had no ORDER BY marker line (consultation and detail grids).
    SemOrderBy,
    // When the text holds no WHERE marker anywhere (list grids).
    SemWhere,
};

// Sorts by one column: the last ORDER BY marker line and every line after it go; the WHERE marker
// is appended as `regra` says; then the ORDER BY marker and "ORDER BY <quoted name>" (followed by
// " <direcao>" when a direction is given) are appended.
void OrdenaPorCampo(LinhasSql& linhas, std::string_view campo, RegraMarcadorWhere regra,
                    std::string_view direcao = {});

// Replaces the condition between the markers: the last WHERE marker line and every line after it
// up to the last ORDER BY marker line are removed, and the WHERE marker followed by `condicao`
// (one line each) is put where the old marker stood. Both markers must be there, WHERE first;
// otherwise std::invalid_argument names what is missing.
void SubstituiCondicao(LinhasSql& linhas, const LinhasSql& condicao);

// The caller's SQL (any line breaks) split into lines.
LinhasSql LinhasDe(std::string_view texto);

} // namespace framework

namespace framework {

// The title-click sort of the oldest look-up dialog, on its whole SQL text: the text before the
// first "where" (or, without one, before the first "order by") is kept, the condition after that
// "where" follows as " where <condition>", and " order by <quoted name>" with " ASC /* ORDER ASC */"
// is added, or " DESC /* ORDER DESC */" when the text was already sorted ascending by that
// column, so that clicks alternate; when the old ordering was exactly the quoted name, no
// ordering is added. Words are found without regard to case.
std::string OrdenaSqlPorColuna(std::string_view sql, std::string_view campo);

} // namespace framework
