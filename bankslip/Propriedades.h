#pragma once
// The published properties of a collection title, one row per property path
// ("NossoNumero", "Cedente.ContaBancaria.CodigoAgencia", "Sacado.Endereco.CEP", ...), in their
// declaration order, each with its type, a reader and (unless read-only) a writer. Whatever
// reaches a title's properties by name goes through this table: the copy test, the console's
// --campo option, the remittance input. A property added to the model and left out here is
// therefore missed by all of them at once, and the copy test shows it.
//
// The text forms of the values: texts as they are; integers in decimal; booleans "True" and
// "False"; dates "dd/mm/aaaa" (also read as "aaaa-mm-dd"; an empty text is the unset date);
// amounts with a decimal comma and at most two decimals ("1234,56"; no sign, no point, no
// thousands separator); enumerations by the names of their values ("edDuplicataMercantil");
// instruction lines one per line of the text.

#include "bankslip/TbsTitulo.h"

#include "base/DateTime.h"
#include "base/Money.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bankslip {

enum class TipoPropriedade { Texto, Inteiro, Booleano, Data, Moeda, Enumeracao, Linhas };

// The value of a property; an enumeration holds its ordinal.
using ValorPropriedade = std::variant<std::string, int, bool, base::DateTime, base::Money, std::vector<std::string>>;

struct Propriedade {
    std::string caminho;
    TipoPropriedade tipo = TipoPropriedade::Texto;
    std::string_view nomeTipo; // "texto", "inteiro", ... or the enumeration's type name
    std::span<const std::string_view> valores; // the names of an enumeration's values
    std::function<ValorPropriedade(const TbsTitulo&)> ler;
    std::function<void(TbsTitulo&, const ValorPropriedade&)> escrever; // empty: read-only

    bool SomenteLeitura() const { return !escrever; }
};

const std::vector<Propriedade>& PropriedadesTitulo();

// The row of a path, or nullptr.
const Propriedade* ProcurarPropriedade(std::string_view caminho);

// The text form of a value of the property.
std::string ValorComoTexto(const Propriedade& propriedade, const ValorPropriedade& valor);

// Reads the text form of a value of the property; refuses a text that is not one, naming the path.
ValorPropriedade ValorDeTexto(const Propriedade& propriedade, std::string_view texto);

// The readings of the text forms; nullopt for a text that is not one. A date must be a real day
// written "dd/mm/aaaa" or "aaaa-mm-dd", without a time.
std::optional<base::DateTime> LerData(std::string_view texto);
std::optional<base::Money> LerValor(std::string_view texto);
std::optional<int> LerInteiro(std::string_view texto);

} // namespace bankslip
