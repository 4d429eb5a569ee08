#pragma once
// Writing a declaration's record from a query row: the query returns typed values (numbers,
// dates, texts) in columns named as the record's fields, and the record layout writes widths,
// zeros and implied decimals. A value the layout does not take is refused as
//   "<declaração>, registro <tipo>, campo <coluna>: <motivo> (<referência>)"
// the layout's name giving the declaration and the record type ("Nova GIA, registro CR05") and
// the reference naming what the row stands for ("empresa 1", "CFOP 5102", "DIPAM 23").

#include "textfile/RecordLayout.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace base {
class Money;
}

namespace db {
class Statement;
class Value;
} // namespace db

namespace declaracoes {

// A value or a row that the declaration does not take; nothing more is written.
class RecusaDeclaracao : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A column's value as a field value: null, integer, number, date or text, as the query typed it.
textfile::FieldValue valorCampo(const db::Value& valor);

// A column of the statement's current row by its name, in any case (the engines fold unquoted
// names); a statement without it is a fault of its SQL file (std::logic_error).
db::Value coluna(const db::Statement& consulta, std::string_view nome);

// An amount of a query as Money (a null counts 0).
base::Money dinheiro(const db::Value& valor);

// The columns of a statement that are named as the fields of a layout (in any case: the engines
// fold unquoted names), matched once per run.
class ColunasRegistro {
public:
    ColunasRegistro(const textfile::RecordLayout& layout, const db::Statement& consulta);
    // The record with the current row's values of those columns (the other fields stay empty).
    void preenche(textfile::Record& registro, const db::Statement& consulta) const;

private:
    std::vector<std::pair<int, std::string>> colunas_; // column index, field name
};

// The line of the record; a refusal raises RecusaDeclaracao with the reference after the layout's
// message.
std::string linha(const textfile::Record& registro, std::string_view referencia);

} // namespace declaracoes
