#pragma once
// The items of the DIME's record 30 (quadro 09, the tax calculation) from the assessment's totals
// and the quadro-46 credit (DCIP), and the rule of every item line: an item is written only when
// its amount is above zero, so that of each balance only its positive side comes out.

#include "base/Money.h"

#include <optional>
#include <string_view>
#include <vector>

namespace declaracoes::dime {

struct Item {
    std::string_view codigo; // "010"
    base::Money valor;
};

// Every item of record 30 in the file's order (010, 040, 075, 050, 080, 120, 999, 140, 190, 998),
// with its amount whatever its sign; `saldoCredorTransportar` absent or zero gives 998 zero.
std::vector<Item> itensApuracao(base::Money debitos, base::Money creditos, base::Money dcip, base::Money impostoRecolher,
                                std::optional<base::Money> saldoCredorTransportar);

// Whether an item line is written: its amount, in the whole cents the line writes, above zero.
bool escreveItem(const Item& item);

} // namespace declaracoes::dime
