/*
 * Derives the item amounts by plain sums and differences of the totals and leaves negative ones in
 * the list; escreveItem() then tells for each item whether it becomes a line.
 */
#include "declarations/dime/ItensApuracao.h"

namespace declaracoes::dime {

std::vector<Item> itensApuracao(base::Money debitos, base::Money creditos, base::Money dcip, base::Money impostoRecolher,
                                std::optional<base::Money> saldoCredorTransportar)
{
    // With debits 100, credits 130 and dcip 20 this is 50, while item 120 becomes -50 and is not
    // written.
    const base::Money saldoCredor = creditos + dcip - debitos;
    const bool semSaldo = !saldoCredorTransportar || saldoCredorTransportar->isZero();
    return {
        {"010", debitos},
        {"040", debitos},
        {"075", dcip},
        {"050", creditos},
        {"080", creditos + dcip},
        {"120", debitos - dcip - creditos},
        {"999", impostoRecolher - dcip},
        {"140", saldoCredor},
        {"190", saldoCredor},
        {"998", semSaldo ? base::Money() : *saldoCredorTransportar + dcip},
    };
}

bool escreveItem(const Item& item)
{
    return item.valor.cents() > 0; // the amount as the line writes it, in whole cents
}

} // namespace declaracoes::dime
