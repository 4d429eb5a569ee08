/*
 * Converts between a due date and its four-digit factor by counting whole days from a base date.
 * Both directions go through diaSerial, so the time of day drops out of each difference.
 */
#include "bankslip/FatorVencimento.h"

#include "bankslip/Erro.h"

#include <cstdint>
#include <cstdlib>

namespace bankslip {
namespace {

constexpr std::int64_t msPorDia = 86400000LL;
constexpr int primeiroFator = 1000;
constexpr int ciclo = 9000;

std::int64_t diaSerial(base::DateTime d)
{
    const std::int64_t ms = d.msecs();
    // Rounds down for negative counts too, where plain division would round toward zero: -1 ms
    // gives day -1, not day 0.
    return ms >= 0 ? ms / msPorDia : -((-ms + msPorDia - 1) / msPorDia);
}

} // namespace

base::DateTime DataBaseFatorVencimento()
{
    return base::DateTime::fromParts(1997, 10, 7);
}

std::string CalcularFatorVencimento(base::DateTime vencimento)
{
    if (vencimento.msecs() == 0)
        Falhar("Título sem data de vencimento", {});
    const std::int64_t dias = diaSerial(vencimento) - diaSerial(DataBaseFatorVencimento());
    if (dias < primeiroFator)
        Falhar("Data de vencimento anterior a 03/07/2000 não tem fator de vencimento", {});
    // 10000 days give (10000 - 1000) % 9000 + 1000 = 1000.
    const int fator = static_cast<int>((dias - primeiroFator) % ciclo) + primeiroFator;
    return std::to_string(fator);
}

std::optional<base::DateTime> DataDoFatorVencimento(int fator, base::DateTime referencia)
{
    if (fator <= 0 || fator > 9999)
        return std::nullopt;
    const base::DateTime base = DataBaseFatorVencimento();
    if (fator < primeiroFator)
        return base.addDays(fator);
    const std::int64_t alvo = diaSerial(referencia) - diaSerial(base);
    // The cycle k whose day fator + 9000 k lies nearest to the reference (never before k = 0).
    std::int64_t k = alvo > fator ? (alvo - fator) / ciclo : 0;
    std::int64_t melhor = fator + k * ciclo;
    const std::int64_t seguinte = melhor + ciclo;
    // melhor is the last repeat up to the reference, or k = 0 when there is none, so only the next
    // one can be nearer; a tie keeps the earlier date.
    if (std::llabs(seguinte - alvo) < std::llabs(melhor - alvo))
        melhor = seguinte;
    return base.addDays(melhor);
}

} // namespace bankslip
