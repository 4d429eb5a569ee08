#pragma once
// The criterion of the list filter, as the user sees and edits it in the filter dialog's memo,
// read against a closed grammar and rebuilt as a WHERE condition of fixed text with every value
// a bound parameter:
//
//   criterion  := or
//   or         := and { OR and }
//   and        := not { AND not }
//   not        := NOT not | "(" or ")" | predicate
//   predicate  := field ( comparison literal | [NOT] LIKE text | [NOT] BETWEEN literal AND literal
//                        | IS [NOT] NULL )
//   comparison := "=" | "<>" | "<" | "<=" | ">" | ">="
//   field      := a field name of the list query, in double quotes or bare, in any case
//   literal    := text | number | TO_DATE(text, 'DD-MM-YYYY')
//   text       := a text in single quotes, '' for a quote
//
// Each literal converts to its field's type (a date field takes a dd/mm/yyyy date, a numeric
// field a number, a text field a text or a number) and becomes the parameter FILTRO_<n>. Anything
// else (an unknown field, a function, a sub-query, a second statement, a comment, an unterminated
// text, a value of the wrong type) raises CriterioInvalido with the reason.

#include "db/Field.h"
#include "db/Value.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace entrycat {

class CriterioInvalido : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CampoFiltro {
    std::string nome;
    db::FieldType tipo = db::FieldType::Unknown;
};

struct CondicaoFiltro {
    std::string sql; // empty for a blank criterion
    std::vector<std::pair<std::string, db::Value>> parametros;
};

// The parameters are named FILTRO_<primeiro>, FILTRO_<primeiro + 1>, ...
CondicaoFiltro InterpretaCriterio(std::string_view criterio, const std::vector<CampoFiltro>& campos,
                                  int primeiro = 1);

inline constexpr std::string_view PrefixoParametroFiltro = "FILTRO_";

} // namespace entrycat
