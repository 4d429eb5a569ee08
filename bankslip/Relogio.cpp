/*
 * Answers what day and moment it is from a single shared optional value: while that is set it
 * replaces the system clock for both readings.
 */
#include "bankslip/Relogio.h"

namespace bankslip {
namespace {

std::optional<base::DateTime>& diaFixo()
{
    static std::optional<base::DateTime> dia;
    return dia;
}

} // namespace

base::DateTime Hoje()
{
    return diaFixo() ? diaFixo()->date() : base::DateTime::now().date();
}

base::DateTime Agora()
{
    return diaFixo() ? *diaFixo() : base::DateTime::now();
}

void DefinirHoje(std::optional<base::DateTime> dia)
{
    diaFixo() = dia;
}

} // namespace bankslip
