/*
 * Checks how FiltroSql::monta turns SQL lines and filter criteria into new SQL text, bound
 * parameters and a validity flag. Each criterion is given as connector, column, operator, first
 * value and second value, and a callback supplies the type of a column by name. The tests compare
 * the resulting line lists and parameters, first for one criterion, then for several, and then for
 * statements that already hold a filter or an ordering. Date text that cannot be read raises
 * DataInvalida, while the other unusable inputs in the tables clear valido.
 */
#include "framework/FiltroSql.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using framework::CriterioFiltro;
using framework::FiltroSql;

// The lookup knows just these columns, so a name such as SEM_COLUNA or an empty one yields nullopt
// and stands for an unknown column.
const std::map<std::string, db::FieldType> campos = {
    {"NOME", db::FieldType::String},
    {"CODIGO", db::FieldType::Integer},
    {"VALOR", db::FieldType::Float},
    {"DATA", db::FieldType::DateTime},
};

FiltroSql::TipoCampo tipos()
{
    return [](std::string_view campo) -> std::optional<db::FieldType> {
        // The map compares std::string keys and has no transparent comparator, so the view must be
        // copied into a string for the search.
        auto it = campos.find(std::string(campo));
        if (it == campos.end())
            return std::nullopt;
        return it->second;
    };
}

// An unfiltered statement that ends in the marker. In the result, index 0 is the SELECT, 1 the
// marker, 2 the "WHERE " line, and criteria start at index 3.
const std::vector<std::string> lista = {"SELECT CODIGO, NOME, VALOR, DATA FROM T", "/* Clausula WHERE */"};

// One operator with its input and expected output. valores holds the bound values in placeholder
// order and stays empty when the operator binds nothing.
struct OperadorCase {
    const char* operador;
    const char* campo;
    const char* valor1;
    const char* valor2;
    const char* linha;
    std::vector<db::Value> valores;
};

// GoogleTest accepts only letters, digits and underscores in a parameter name, so "MAIOR IGUAL" on
// VALOR is named MAIORIGUAL_VALOR. The column part keeps the two DENTRO rows apart, since names
// must be unique.
std::string semEspaco(std::string s)
{
    // std::remove only moves the kept characters forward and returns their new end; erase then
    // cuts off the leftover tail.
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

class FiltroOperadores : public ::testing::TestWithParam<OperadorCase> {};

TEST_P(FiltroOperadores, EachWordBecomesItsOperatorWithBoundValues)
{
    const auto& c = GetParam();
    const auto m = FiltroSql::monta(lista, {{"E", c.campo, c.operador, c.valor1, c.valor2}}, tipos());
    EXPECT_TRUE(m.valido);
    // An ASSERT, because the lines below index up to sql[3] and would read past the end of a
    // shorter vector.
    ASSERT_EQ(m.sql.size(), 4u);
    EXPECT_EQ(m.sql[1], "/* Clausula WHERE */");
    EXPECT_EQ(m.sql[2], "WHERE ");
    EXPECT_EQ(m.sql[3], c.linha);
    ASSERT_EQ(m.parametros.size(), c.valores.size());
    for (std::size_t i = 0; i < c.valores.size(); ++i) {
        // Parameters count from 1 while the vector counts from 0, so parametros[0] belongs to
        // :FILTRO_1.
        EXPECT_EQ(m.parametros[i].first, "FILTRO_" + std::to_string(i + 1));
        EXPECT_EQ(m.parametros[i].second, c.valores[i]) << i << ": " << m.parametros[i].second.toString();
    }
}

// The table writes these dates day first, as 31/01/2024 and 29/02/2024; the second exists because
// 2024 is a leap year.
const base::DateTime d1 = base::DateTime::fromParts(2024, 1, 31);
const base::DateTime d2 = base::DateTime::fromParts(2024, 2, 29);

// Blanks around values are dropped: " ana " binds as %ana%, and " 1, 2 ,3" gives three integers
// with one placeholder each. A decimal comma is understood, so "1,5" binds as 1.5. NULO never
// looks at its value, which is why "ignored" passes on a date column.
INSTANTIATE_TEST_SUITE_P(
    Table, FiltroOperadores,
    ::testing::Values(
        OperadorCase{"CONTENDO", "NOME", " ana ", "", "\"NOME\" LIKE :FILTRO_1", {db::Value("%ana%")}},
        OperadorCase{"INICIADO", "NOME", "An", "", "\"NOME\" LIKE :FILTRO_1", {db::Value("An%")}},
        OperadorCase{"FINALIZADO", "NOME", "na", "", "\"NOME\" LIKE :FILTRO_1", {db::Value("%na")}},
        OperadorCase{"IGUAL", "CODIGO", "7", "", "\"CODIGO\" = :FILTRO_1", {db::Value(std::int64_t{7})}},
        OperadorCase{"DIFERENTE", "CODIGO", "7", "", "\"CODIGO\" <> :FILTRO_1", {db::Value(std::int64_t{7})}},
        OperadorCase{"MAIOR", "VALOR", "1,5", "", "\"VALOR\" > :FILTRO_1", {db::Value(1.5)}},
        OperadorCase{"MAIOR IGUAL", "VALOR", "-2", "", "\"VALOR\" >= :FILTRO_1", {db::Value(-2.0)}},
        OperadorCase{"MENOR", "DATA", "31/01/2024", "", "\"DATA\" < :FILTRO_1", {db::Value(d1)}},
        OperadorCase{"MENOR IGUAL", "DATA", "29/02/2024", "", "\"DATA\" <= :FILTRO_1", {db::Value(d2)}},
        OperadorCase{"ENTRE", "DATA", "31/01/2024", " 29/02/2024 ", "\"DATA\" BETWEEN :FILTRO_1 AND :FILTRO_2",
                     {db::Value(d1), db::Value(d2)}},
        OperadorCase{"DENTRO", "CODIGO", " 1, 2 ,3", "", "\"CODIGO\" IN (:FILTRO_1, :FILTRO_2, :FILTRO_3)",
                     {db::Value(std::int64_t{1}), db::Value(std::int64_t{2}), db::Value(std::int64_t{3})}},
        OperadorCase{"DENTRO", "NOME", "A,B", "", "\"NOME\" IN (:FILTRO_1, :FILTRO_2)", {db::Value("A"), db::Value("B")}},
        OperadorCase{"NULO", "DATA", "ignored", "", "\"DATA\" IS NULL", {}}),
    [](const auto& info) { return semEspaco(info.param.operador) + "_" + info.param.campo; });

// The leading OU leaves no trace in the text, and the empty connector of the last criterion counts
// as AND.
TEST(FiltroSql, SecondCriterionJoinsWithOrForOuAndTheFirstConnectorIsIgnored)
{
    const auto m = FiltroSql::monta(lista,
                                    {{"OU", "NOME", "IGUAL", "A", ""}, {"OU", "CODIGO", "IGUAL", "1", ""},
                                     {"E", "CODIGO", "IGUAL", "2", ""}, {"", "CODIGO", "NULO", "", ""}},
                                    tipos());
    // Three leading lines (SELECT, marker, "WHERE ") plus one line for each of the four criteria.
    ASSERT_EQ(m.sql.size(), 7u);
    EXPECT_EQ(m.sql[3], "\"NOME\" = :FILTRO_1");
    EXPECT_EQ(m.sql[4], "OR \"CODIGO\" = :FILTRO_2");
    EXPECT_EQ(m.sql[5], "AND \"CODIGO\" = :FILTRO_3");
    // IS NULL takes no placeholder, so the numbering stops at FILTRO_3 although there are four
    // criteria.
    EXPECT_EQ(m.sql[6], "AND \"CODIGO\" IS NULL");
}

TEST(FiltroSql, DropsTheEarlierFilterAndKeepsTheOrderingApart)
{
    const std::vector<std::string> filtrada = {"SELECT * FROM T", "/* Clausula WHERE */", "WHERE ",
                                               "\"NOME\" = :FILTRO_1", "/* Clausula ORDER BY */",
                                               "ORDER BY \"NOME\""};
    // The old condition on NOME goes away completely and numbering starts again at FILTRO_1, so a
    // statement can be filtered repeatedly without piling up conditions.
    const auto m = FiltroSql::monta(filtrada, {{"E", "CODIGO", "MAIOR", "3", ""}}, tipos());
    EXPECT_EQ(m.sql, (std::vector<std::string>{"SELECT * FROM T", "/* Clausula WHERE */", "WHERE ",
                                               "\"CODIGO\" > :FILTRO_1"}));
    EXPECT_EQ(m.orderBy, (std::vector<std::string>{"/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
    // The test statement ends in a condition that is never true, so it can be run without
    // returning rows; the ordering is not its last line.
    EXPECT_EQ(m.sqlTeste().back(), "AND 1 = 0");
    EXPECT_EQ(m.sqlFinal().back(), "ORDER BY \"NOME\"");
    // Four lines up to the criterion plus the two ordering lines, which sqlFinal puts back at the
    // end.
    EXPECT_EQ(m.sqlFinal().size(), 6u);
}

TEST(FiltroSql, NoCriteriaRemovesTheFilterAndTheMarker)
{
    const std::vector<std::string> filtrada = {"SELECT * FROM T", "/* Clausula WHERE */", "WHERE ",
                                               "\"NOME\" = :FILTRO_1", "/* Clausula ORDER BY */", "ORDER BY 1"};
    const auto m = FiltroSql::monta(filtrada, {}, tipos());
    EXPECT_FALSE(m.temCriterio);
    // With no criterion there is no WHERE to extend, so the false condition has to bring its own
    // instead of starting with AND.
    EXPECT_EQ(m.sqlTeste(), (std::vector<std::string>{"SELECT * FROM T", "WHERE 1 = 0"}));
    EXPECT_EQ(m.sqlFinal(), (std::vector<std::string>{"SELECT * FROM T", "/* Clausula ORDER BY */", "ORDER BY 1"}));
    // The next filter appends its clause before the ordering part.
    const auto proximo = FiltroSql::monta(m.sqlFinal(), {{"E", "NOME", "IGUAL", "X", ""}}, tipos());
    // The input has lost its WHERE marker by now, so monta must insert both the marker and the
    // clause ahead of the ORDER BY marker.
    EXPECT_EQ(proximo.sqlFinal(), (std::vector<std::string>{"SELECT * FROM T", "/* Clausula WHERE */", "WHERE ",
                                                           "\"NOME\" = :FILTRO_1", "/* Clausula ORDER BY */",
                                                           "ORDER BY 1"}));
}

// The value carries quotes and SQL words. It must reach the parameter unchanged and leave no piece
// in the statement, where only :FILTRO_1 stands for it.
TEST(FiltroSql, ValuesNeverEnterTheText)
{
    const auto m = FiltroSql::monta(lista, {{"E", "NOME", "IGUAL", "x' OR '1'='1", ""}}, tipos());
    for (const auto& l : m.sqlFinal())
        EXPECT_EQ(l.find("x'"), std::string::npos) << l;
    EXPECT_EQ(m.parametros.at(0).second, db::Value("x' OR '1'='1"));
}

TEST(FiltroSql, ColumnNamesAreQuotedWithInnerQuotesDoubled)
{
    // This callback accepts every name as a string column, because A"B is not among the known
    // columns and would otherwise count as unknown.
    const auto m = FiltroSql::monta(lista, {{"E", "A\"B", "IGUAL", "1", ""}},
                                    [](std::string_view) { return std::optional(db::FieldType::String); });
    EXPECT_EQ(m.sql.back(), "\"A\"\"B\" = :FILTRO_1");
}

struct DataCase {
    const char* operador;
    const char* valor1;
    const char* valor2;
};

class FiltroDataInvalida : public ::testing::TestWithParam<DataCase> {};

// The first criterion is valid, so the exception must come from the date criterion after it.
TEST_P(FiltroDataInvalida, DateColumnRefusesTextThatIsNoDate)
{
    const auto& c = GetParam();
    EXPECT_THROW(FiltroSql::monta(lista, {{"E", "NOME", "IGUAL", "ok", ""}, {"E", "DATA", c.operador, c.valor1, c.valor2}}, tipos()),
                 framework::DataInvalida);
}

// The text-matching operators refuse even a well-formed date such as 01/01/2024. 31/02/2024 has
// the right shape but is no calendar day. ENTRE also checks its second value, and DENTRO checks
// each item, so "x" after a good date is enough to throw.
INSTANTIATE_TEST_SUITE_P(Table, FiltroDataInvalida,
                         ::testing::Values(DataCase{"INICIADO", "01/01/2024", ""}, DataCase{"FINALIZADO", "2024", ""},
                                           DataCase{"CONTENDO", "01/01/2024", ""}, DataCase{"IGUAL", "31/02/2024", ""},
                                           DataCase{"IGUAL", "", ""}, DataCase{"ENTRE", "01/01/2024", "amanhã"},
                                           DataCase{"DENTRO", "01/01/2024, x", ""}));

TEST(FiltroSql, DateErrorMessageIsTheDialogText)
{
    try {
        FiltroSql::monta(lista, {{"E", "DATA", "IGUAL", "x", ""}}, tipos());
        // Reached only when monta returns without throwing.
        FAIL();
    } catch (const framework::DataInvalida& e) {
        // Compared byte by byte, including the accented letters and the line break, which is \n
        // followed by \r.
        EXPECT_STREQ(e.what(), "Data Inválida!\n\rFormato válido : DD/MM/AAAA");
    }
}

struct InvalidoCase {
    const char* campo;
    const char* operador;
    const char* valor1;
};

class FiltroInvalido : public ::testing::TestWithParam<InvalidoCase> {};

// These inputs must come back as an invalid result instead of an exception, unlike bad dates.
TEST_P(FiltroInvalido, ValueOrColumnThatDoesNotFitFailsTheTest)
{
    const auto& c = GetParam();
    const auto m = FiltroSql::monta(lista, {{"E", c.campo, c.operador, c.valor1, ""}}, tipos());
    EXPECT_FALSE(m.valido);
}

// "1,5" is refused for an integer column, and "1,,2" splits into 1, an empty item and 2, where the
// empty item is no number. The last three rows fail for an unknown column, an unknown operator
// word and an empty column name.
INSTANTIATE_TEST_SUITE_P(Table, FiltroInvalido,
                         ::testing::Values(InvalidoCase{"CODIGO", "IGUAL", "abc"}, InvalidoCase{"CODIGO", "IGUAL", "1,5"},
                                           InvalidoCase{"CODIGO", "INICIADO", "1"}, InvalidoCase{"VALOR", "IGUAL", ""},
                                           InvalidoCase{"VALOR", "DENTRO", "1,,2"}, InvalidoCase{"SEM_COLUNA", "IGUAL", "1"},
                                           InvalidoCase{"NOME", "PARECIDO", "1"}, InvalidoCase{"", "IGUAL", "1"}));

// These are as many words as the operator table above uses, so a new operator needs a row there
// and a new count here.
TEST(FiltroSql, TwelveOperatorWordsInSortedOrder)
{
    const auto& ops = FiltroSql::operadores();
    ASSERT_EQ(ops.size(), 12u);
    EXPECT_TRUE(std::is_sorted(ops.begin(), ops.end()));
    // The prefix is recognised in lower case too, while a parameter that belongs to the statement
    // itself, like EMPRESA, is not taken for a filter's.
    EXPECT_TRUE(FiltroSql::parametroDoFiltro("filtro_3"));
    EXPECT_FALSE(FiltroSql::parametroDoFiltro("EMPRESA"));
}

} // namespace
