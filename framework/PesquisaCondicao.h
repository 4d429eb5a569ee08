#pragma once
// The search condition of the look-up dialogs: the chosen column (one of the query's own field
// names, in double quotes), compared under the chosen case rule with the search word through the
// chosen operator. The word is never written into the SQL: it travels as the bound text parameter
// ParametroPesquisa, so a quote or a percent sign in it changes no SQL.

#include <string>
#include <string_view>

namespace framework {

inline constexpr std::string_view ParametroPesquisa = "PALAVRA_PESQUISA";

// "&Maiúsculas", "Mi&núsculas", "&Idêntico".
enum class CasoPesquisa { Maiusculas, Minusculas, Identico };

struct Comparacao {
    std::string sql;   // e.g. "LIKE :PALAVRA_PESQUISA"
    std::string valor; // the text to bind, e.g. "%ABC%"
};

// The comparison for one operator word of the dialogs' operator list ("Iniciado", "Finalizado",
// "Contendo", "=", "<", "<=", ">", ">=", "<>") with the trimmed word; any other word raises
// std::invalid_argument naming it.
Comparacao Predicado(std::string_view operador, std::string_view valor);

struct CondicaoPesquisa {
    std::string linha; // "WHERE Upper(\"NOME\") LIKE :PALAVRA_PESQUISA"
    std::string valor;
};

// The WHERE line of a search: the column expression and the word follow the case rule
// (Upper of the column with the word in capitals, Lower with it in small letters, or both as
// they are), then the comparison that Predicado gives.
CondicaoPesquisa MontaCondicaoPesquisa(std::string_view campo, CasoPesquisa caso, std::string_view operador,
                                       std::string_view palavra);

// Blanks and control characters removed at both ends.
std::string Apara(std::string_view texto);

} // namespace framework
