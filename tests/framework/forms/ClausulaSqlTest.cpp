/*
 * Table tests for functions that rewrite a query held as a list of lines, in which comment markers
 * show where the filter and the ordering begin. Sorting replaces what follows the last ORDER BY
 * marker and searching replaces what lies between the two markers, so one can be repeated without
 * losing the other. The search side turns an operator word and a typed word into a comparison with
 * a bound parameter, which keeps the typed text out of the SQL.
 */
#include "framework/ClausulaSql.h"
#include "framework/PesquisaCondicao.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace framework;

namespace {
// Closes each line with a bar, so an empty list gives no text while a list with one empty line
// gives "|". The line-splitting test relies on that difference.
std::string joined(const LinhasSql& l)
{
    std::string s;
    for (const auto& x : l)
        s += x + "|";
    return s;
}
} // namespace

TEST(ClausulaSql, SortRulesReplaceOnlyTheOrderingAndAppendTheWhereMarkerAsTheirRuleSays)
{
    struct Case {
        const char* nome;
        LinhasSql antes;
        // Decides when a WHERE marker is added: SemOrderBy adds one if the ORDER BY marker is
        // absent, SemWhere if the WHERE marker is absent. They differ for a text with just the
        // WHERE marker, where the first rule leaves two of them.
        RegraMarcadorWhere regra;
        // Written between double quotes, with a quote inside the name doubled: X"Y becomes "X""Y".
        const char* campo;
        // Follows the quoted column after a blank, as in ORDER BY "C" DESC; an empty direction
        // leaves no trailing blank.
        const char* direcao;
        const char* depois;
    } cases[] = {
        {"no markers, detail rule", {"SELECT A FROM T"}, RegraMarcadorWhere::SemOrderBy, "A", "",
         "SELECT A FROM T|/* Clausula WHERE */|/* Clausula ORDER BY */|ORDER BY \"A\"|"},
        {"no markers, list rule", {"SELECT A FROM T"}, RegraMarcadorWhere::SemWhere, "A", "",
         "SELECT A FROM T|/* Clausula WHERE */|/* Clausula ORDER BY */|ORDER BY \"A\"|"},
        {"second click replaces the last two lines",
         {"SELECT A FROM T", "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"A\""},
         RegraMarcadorWhere::SemOrderBy, "B", "",
         "SELECT A FROM T|/* Clausula WHERE */|/* Clausula ORDER BY */|ORDER BY \"B\"|"},
        {"WHERE marker only: detail rule appends a second one",
         {"SELECT A FROM T", "/* Clausula WHERE */"}, RegraMarcadorWhere::SemOrderBy, "A", "",
         "SELECT A FROM T|/* Clausula WHERE */|/* Clausula WHERE */|/* Clausula ORDER BY */|ORDER BY \"A\"|"},
        {"WHERE marker only: list rule does not",
         {"SELECT A FROM T", "/* Clausula WHERE */"}, RegraMarcadorWhere::SemWhere, "A", "",
         "SELECT A FROM T|/* Clausula WHERE */|/* Clausula ORDER BY */|ORDER BY \"A\"|"},
        {"a filter before the ORDER BY marker stays",
         {"SELECT A FROM T", "/* Clausula WHERE */", "WHERE \"A\" = 1", "/* Clausula ORDER BY */", "ORDER BY \"A\""},
         RegraMarcadorWhere::SemOrderBy, "C", "DESC",
         "SELECT A FROM T|/* Clausula WHERE */|WHERE \"A\" = 1|/* Clausula ORDER BY */|ORDER BY \"C\" DESC|"},
        {"the last ORDER BY marker counts",
         {"SELECT * FROM (", "SELECT A FROM T /* Clausula ORDER BY */", ")", "/* Clausula ORDER BY */", "ORDER BY 1"},
         RegraMarcadorWhere::SemWhere, "A", "",
         "SELECT * FROM (|SELECT A FROM T /* Clausula ORDER BY */|)|/* Clausula WHERE */|/* Clausula ORDER BY */|ORDER BY \"A\"|"},
        {"a double quote in the name is doubled", {"SELECT 1 \"X\"\"Y\" FROM DUAL"}, RegraMarcadorWhere::SemOrderBy,
         "X\"Y", "",
         "SELECT 1 \"X\"\"Y\" FROM DUAL|/* Clausula WHERE */|/* Clausula ORDER BY */|ORDER BY \"X\"\"Y\"|"},
    };
    for (auto& c : cases) {
        // OrdenaPorCampo changes the list in place, so it gets a copy of the row's input.
        LinhasSql linhas = c.antes;
        OrdenaPorCampo(linhas, c.campo, c.regra, c.direcao);
        EXPECT_EQ(joined(linhas), c.depois) << c.nome;
    }
}

TEST(ClausulaSql, ConditionReplacesEverythingBetweenTheLastMarkers)
{
    struct Case {
        const char* nome;
        LinhasSql antes;
        // Goes in line by line as given, including blanks at either end of a line. The marker
        // lines themselves stay, so the next search finds them again.
        LinhasSql condicao;
        const char* depois;
    } cases[] = {
        {"first search", {"SELECT * FROM (", "X", ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */"},
         {"WHERE \"A\" LIKE :P"},
         "SELECT * FROM (|X|)|/* Clausula WHERE */|WHERE \"A\" LIKE :P|/* Clausula ORDER BY */|"},
        {"second search replaces the first, the ordering stays",
         {"S", "/* Clausula WHERE */", "WHERE \"A\" LIKE :P", "/* Clausula ORDER BY */", "ORDER BY \"B\""},
         {"WHERE \"B\" = :P"}, "S|/* Clausula WHERE */|WHERE \"B\" = :P|/* Clausula ORDER BY */|ORDER BY \"B\"|"},
        {"several condition lines", {"S", "/* Clausula WHERE */", "/* Clausula ORDER BY */"},
         {"WHERE 1 = 1", " AND \"ATIVO\" = 1 "},
         "S|/* Clausula WHERE */|WHERE 1 = 1| AND \"ATIVO\" = 1 |/* Clausula ORDER BY */|"},
    };
    for (auto& c : cases) {
        LinhasSql linhas = c.antes;
        SubstituiCondicao(linhas, c.condicao);
        EXPECT_EQ(joined(linhas), c.depois) << c.nome;
    }
}

TEST(ClausulaSql, ConditionRefusesATextWithoutBothMarkersInOrder)
{
    LinhasSql semWhere{"S", "/* Clausula ORDER BY */"};
    LinhasSql semOrder{"S", "/* Clausula WHERE */"};
    // Both markers are present but in reverse order, so there is no stretch between them to
    // replace.
    LinhasSql trocados{"S", "/* Clausula ORDER BY */", "/* Clausula WHERE */"};
    EXPECT_THROW(SubstituiCondicao(semWhere, {"WHERE 1=1"}), std::invalid_argument);
    EXPECT_THROW(SubstituiCondicao(semOrder, {"WHERE 1=1"}), std::invalid_argument);
    EXPECT_THROW(SubstituiCondicao(trocados, {"WHERE 1=1"}), std::invalid_argument);
    // The refused text still has its two lines: the check comes before any change.
    EXPECT_EQ(semWhere.size(), 2u);
}

TEST(ClausulaSql, SplitsTheCallersTextAtEveryKindOfLineBreak)
{
    // CR LF counts as one break; taken as two, it would leave an empty line between a and b.
    EXPECT_EQ(joined(LinhasDe("a\r\nb\nc\rd")), "a|b|c|d|");
    // An empty text gives one empty line, not an empty list.
    EXPECT_EQ(joined(LinhasDe("")), "|");
    // A break at the very end closes the last line and does not start another.
    EXPECT_EQ(joined(LinhasDe("x\n")), "x|");
}

TEST(PesquisaCondicao, EachOperatorWordGivesItsComparisonWithTheTrimmedWordBound)
{
    struct Case {
        const char* operador;
        const char* sql;
        const char* valor;
    } cases[] = {
        {"Contendo", "LIKE :PALAVRA_PESQUISA", "%ab c%"},
        {"Iniciado", "LIKE :PALAVRA_PESQUISA", "ab c%"},
        {"Finalizado", "LIKE :PALAVRA_PESQUISA", "%ab c"},
        {"=", "= :PALAVRA_PESQUISA", "ab c"},
        {"<", "< :PALAVRA_PESQUISA", "ab c"},
        {"<=", "<= :PALAVRA_PESQUISA", "ab c"},
        {">", "> :PALAVRA_PESQUISA", "ab c"},
        {">=", ">= :PALAVRA_PESQUISA", "ab c"},
        {"<>", "<> :PALAVRA_PESQUISA", "ab c"},
    };
    for (const auto& c : cases) {
        // Blanks and tabs at the ends go before the percent signs are put on, while the blank
        // inside stays: Contendo turns this word into "%ab c%".
        const Comparacao r = Predicado(c.operador, "  ab c \t");
        EXPECT_EQ(r.sql, c.sql) << c.operador;
        EXPECT_EQ(r.valor, c.valor) << c.operador;
    }
    // Operator words must match exactly, capitals included. Unknown ones throw instead of falling
    // back to some default comparison.
    EXPECT_THROW(Predicado("contendo", "x"), std::invalid_argument);
    EXPECT_THROW(Predicado("LIKE", "x"), std::invalid_argument);
}

TEST(PesquisaCondicao, CaseRuleShapesColumnAndWordAndAQuoteStaysInTheBoundValue)
{
    struct Case {
        // The rule is applied to column and word alike, since converting one side alone would miss
        // matches. The accented letter shows that the conversion reaches beyond plain ASCII.
        CasoPesquisa caso;
        const char* linha;
        const char* valor;
    } cases[] = {
        {CasoPesquisa::Maiusculas, "WHERE Upper(\"RAZAO_SOCIAL\") LIKE :PALAVRA_PESQUISA", "%D'ÁVILA%"},
        {CasoPesquisa::Minusculas, "WHERE Lower(\"RAZAO_SOCIAL\") LIKE :PALAVRA_PESQUISA", "%d'ávila%"},
        {CasoPesquisa::Identico, "WHERE \"RAZAO_SOCIAL\" LIKE :PALAVRA_PESQUISA", "%D'Ávila%"},
    };
    for (const auto& c : cases) {
        // The apostrophe stays single because the word travels as a bound value; doubling it would
        // search for two.
        const CondicaoPesquisa r = MontaCondicaoPesquisa("RAZAO_SOCIAL", c.caso, "Contendo", "D'Ávila");
        EXPECT_EQ(r.linha, c.linha);
        EXPECT_EQ(r.valor, c.valor);
    }
}
