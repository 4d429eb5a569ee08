#pragma once
// The registers of the PGVAT producer-credit file (layout "01"), as data: per register its code
// and its fields in file order, each with the form its value is written in. A line is the fields
// joined by "|", without a separator before the first or after the last, each value as the query
// gives it (not trimmed: a field of one blank stays one blank); the writer writes the typed values
// of dates, periods and amounts itself:
//
//   Texto       the value's text; a number in the module's plain form, null empty;
//   Data        a date "DDMMYYYY"; null one blank (the layout's empty date);
//   Periodo     a date's month "MMYYYY";
//   Valor       an amount cut (not rounded) to two decimals with a decimal comma ("0,00",
//               "1234,56", "-0,50"); null one blank;
//   Quantidade  as Valor, but null empty (the services carry no quantity);
//   Serie       the series filled with blanks on the left to 3; a longer one is refused;
//   Numero      the document number; one of more than 9 characters is refused.
//
// A refusal is a declaracoes::RecusaDeclaracao naming the register, the field and the value.

#include "framework/LinhaRegistro.h"

#include <string>
#include <string_view>
#include <vector>

namespace db {
class Value;
}

namespace efd {
class Row;
}

namespace declaracoes::pgvat {

enum class Forma { Texto, Data, Periodo, Valor, Quantidade, Serie, Numero };

struct CampoPgvat {
    const char* nome;
    Forma forma;
};

struct RegistroPgvat {
    const char* codigo;
    std::vector<CampoPgvat> campos;
    int quantidade() const { return static_cast<int>(campos.size()); }
};

// Every register of the file, the closing lines (0990, 5990, 9990, 9999) included, in file order.
const std::vector<RegistroPgvat>& registrosPgvat();
// The register of that code; raises std::logic_error for an unknown one.
const RegistroPgvat& registroPgvat(std::string_view codigo);

// The text of a value in the field's form.
std::string textoCampo(const RegistroPgvat& registro, const CampoPgvat& campo, const db::Value& valor);

// The current row of a register's query as the line writer reads it: its first fields in their
// forms (the columns after them are the run's, never written).
class LinhaPgvat final : public framework::LinhaRegistro {
public:
    LinhaPgvat(const RegistroPgvat& registro, const efd::Row& linha) : registro_(registro), linha_(linha) {}

    int colunas() const override;
    std::string_view texto(int coluna, std::string& espaco) const override;
    [[noreturn]] void semColuna(int coluna) const override;

private:
    const RegistroPgvat& registro_;
    const efd::Row& linha_;
};

} // namespace declaracoes::pgvat
