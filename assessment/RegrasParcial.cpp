/*
 * Checks a partial period against its principal and returns at the first broken rule, so the order
 * of the tests decides which message appears.
 */
#include "assessment/RegrasParcial.h"

namespace assessment {

std::optional<QString> periodoParcialInvalido(const base::DateTime& principalInicio, const base::DateTime& principalFim,
                                              const base::DateTime& inicio, const base::DateTime& fim)
{
    // Only the days are compared, and both limits belong to the period.
    const auto pi = principalInicio.date();
    const auto pf = principalFim.date();
    const auto i = inicio.date();
    const auto f = fim.date();
    auto dentro = [&](const base::DateTime& d) { return pi.msecs() <= d.msecs() && d.msecs() <= pf.msecs(); };
    if (!dentro(i) || !dentro(f))
        return QStringLiteral("Não é permitido informar um período que não esteja dentro do período da Apuração "
                              "Principal! Por favor, verifique!");
    if (i.msecs() == pi.msecs() && f.msecs() == pf.msecs())
        return QStringLiteral("Não é permitido informar um período parcial que seja igual ao da Apuração Principal! "
                              "Por favor, verifique!");
    // With a principal from 1 to 31, a partial from 20 to 10 passes both earlier tests and stops
    // here; a single day is accepted.
    if (f.msecs() < i.msecs())
        return QStringLiteral("Período Inválido! Data Inicial maior que a Data Final! Por favor, verifique!");
    return std::nullopt;
}

} // namespace assessment
