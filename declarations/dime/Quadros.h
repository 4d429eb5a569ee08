#pragma once
// The quadros of the DIME that no table of the database holds, as the dialog's grids and the
// console's --quadros file give them: the payments of quadro 12, the special-regime credits of
// quadro 46, the purchases per municipality of quadro 47 and the five quadros of the annual
// complement (80 to 84) with the lists that name their items. An empty cell counts as 0.
//
// Each value has the width its record gives it (origin 1, revenue code 4, class 5, agreement 15,
// identification 15, origin of quadro 46 2, municipality 5, item 3): the grids take no more
// digits, and the run refuses a longer value with the quadro and the row.

#include "base/Money.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace declaracoes::dime {

// Quadro 12: a payment; its due date as typed, DD/MM/YYYY.
struct Pagamento {
    std::int64_t origem = 0;
    std::int64_t codigoReceita = 0;
    std::string data;
    base::Money valor;
    std::int64_t classe = 0;
    std::int64_t acordo = 0;
};

// Quadro 46: a credit of a special regime.
struct CreditoRegimeEspecial {
    std::int64_t identificacao = 0;
    base::Money valor;
    std::int64_t origem = 0;
};

// Quadro 47: the purchases from one municipality.
struct CompraMunicipio {
    std::int64_t municipio = 0;
    base::Money valor;
};

// Quadros 80 to 84: an item and its content.
struct ItemAnual {
    std::int64_t item = 0;
    base::Money conteudo;
};

inline constexpr int kPrimeiroQuadroAnual = 80;
inline constexpr int kQuadrosAnuais = 5;

struct Quadros {
    std::vector<Pagamento> quadro12;
    std::vector<CreditoRegimeEspecial> quadro46;
    std::vector<CompraMunicipio> quadro47;
    std::array<std::vector<ItemAnual>, kQuadrosAnuais> anuais; // 80 to 84

    std::vector<ItemAnual>& anual(int quadro) { return anuais.at(static_cast<std::size_t>(quadro - kPrimeiroQuadroAnual)); }
    const std::vector<ItemAnual>& anual(int quadro) const
    {
        return anuais.at(static_cast<std::size_t>(quadro - kPrimeiroQuadroAnual));
    }
    bool anuaisVazios() const;
};

// An item of an annual quadro's list: its code and its description.
struct ItemDaLista {
    int item;
    const char* descricao;
};

// The items of annual quadro `quadro` (80 to 84) in the list's order; empty for another quadro.
const std::vector<ItemDaLista>& itensDoQuadroAnual(int quadro);
// The description of an item of the quadro's list; empty when the list does not name it.
std::string_view descricaoDoItem(int quadro, std::int64_t item);

// A line of a --quadros file that does not parse: the message names the file, the line and the
// column (from 1).
class ErroArquivoQuadros : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The quadros of a tab-separated file: one row per line, the quadro number first and then the
// quadro's columns (12: origin, revenue code, due date DD/MM/YYYY, value, class, agreement; 46:
// identification, value, origin; 47: municipality, purchase value; 80 to 84: item, content),
// numbers in digits and amounts with a decimal point; blank lines are skipped. `nome` names the
// file in the messages.
Quadros leArquivoQuadros(std::istream& entrada, const std::string& nome);

} // namespace declaracoes::dime
