#pragma once
// The SQL of the list filter: the WHERE clause built from the criteria rows at the marker
// "/* Clausula WHERE */" of a list's SQL, with every typed value passed as a bound parameter.
//
// The list's SQL is cut at the last line holding "/* Clausula ORDER BY */" (that line and the
// ones after it are the ordering part, kept apart) and then at the last line holding
// "/* Clausula WHERE */" (that line and the ones after it, an earlier filter among them, are
// dropped). The clause lines follow: the marker, "WHERE ", then one line per criterion:
// connector ("OR" for "OU", "AND" otherwise; none on the first), the column name in double
// quotes, the operator and its parameters.

#include "db/Field.h"
#include "db/Value.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace framework {

struct CriterioFiltro {
    std::string conector; // "E" or "OU"
    std::string campo;    // a column of the list query
    std::string operador; // one of the twelve words of FiltroSql::operadores()
    std::string valor1;
    std::string valor2;
};

// A value typed into a date column that is no "dd/mm/yyyy" date; the dialog tells the user and
// stops with nothing changed.
class DataInvalida : public std::runtime_error {
public:
    explicit DataInvalida(const std::string& valor)
        : std::runtime_error("Data Inválida!\n\rFormato válido : DD/MM/AAAA"), valor_(valor)
    {
    }
    const std::string& valor() const { return valor_; }

private:
    std::string valor_;
};

struct FiltroMontado {
    std::vector<std::string> sql;     // the list's SQL up to and with the new clause
    std::vector<std::string> orderBy; // the ordering part, from its marker on
    std::vector<std::pair<std::string, db::Value>> parametros; // the criterion values, by name
    bool temCriterio = false;
    // False when a value does not convert to its column's type, a column is not one of the
    // query's or an operator is unknown: the test of the filter fails.
    bool valido = true;

    // The SQL of the test open: no rows, but every name and type checked by the database.
    std::vector<std::string> sqlTeste() const;
    // The list's new SQL: the clause, then the ordering part.
    std::vector<std::string> sqlFinal() const;
};

class FiltroSql {
public:
    // Criterion parameters are named with this prefix, so they never meet the list's own.
    static constexpr std::string_view prefixoParametro = "FILTRO_";

    // The type of a column of the list query, or nullopt when the query has no such column.
    using TipoCampo = std::function<std::optional<db::FieldType>(std::string_view campo)>;

    // Raises DataInvalida for a date column whose value is no date.
    static FiltroMontado monta(const std::vector<std::string>& sqlLista, const std::vector<CriterioFiltro>& criterios,
                               const TipoCampo& tipoCampo);

    // The twelve operator words, in the order of the dialog's sorted list.
    static const std::vector<std::string>& operadores();
    // The SQL operator of a word ("CONTENDO" -> "LIKE"); empty for an unknown word.
    static std::string operadorSql(std::string_view palavra);
    static bool parametroDoFiltro(std::string_view nome);
};

} // namespace framework
