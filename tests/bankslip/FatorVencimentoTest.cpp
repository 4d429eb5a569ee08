/*
 * Checks the four-digit due-date factor in both directions. One way turns a date into its factor,
 * which runs from 1000 to 9999 and then starts again, and refuses dates that have none. The other
 * way turns a factor back into a date; since a factor recurs every 9000 days, a reference date
 * picks the cycle.
 */
#include "bankslip/Erro.h"
#include "bankslip/FatorVencimento.h"

#include <gtest/gtest.h>

namespace {

using namespace bankslip;
using base::DateTime;

// Takes day, month, year, as the dates are written in the messages, and turns them round for
// fromParts.
DateTime dia(int d, int m, int a)
{
    return DateTime::fromParts(a, m, d);
}

TEST(FatorVencimento, StartsAgainAt1000Every9000Days)
{
    // The pairs sit on both sides of each restart: 21/02/2025 is 9999 and the next day is 1000.
    // 10/03/2025 is 16 days after that restart, hence 1016.
    const std::pair<DateTime, const char*> casos[] = {
        {dia(3, 7, 2000), "1000"},  {dia(4, 7, 2000), "1001"},  {dia(21, 2, 2025), "9999"},
        {dia(22, 2, 2025), "1000"}, {dia(23, 2, 2025), "1001"}, {dia(10, 3, 2025), "1016"},
        {dia(13, 10, 2049), "9999"}, {dia(14, 10, 2049), "1000"},
        {dia(10, 3, 2025).addMsecs(23 * 3600 * 1000), "1016"}, // the time of day is ignored
    };
    for (const auto& [data, fator] : casos)
        EXPECT_EQ(CalcularFatorVencimento(data), fator) << data.toBr();
}

TEST(FatorVencimento, RefusesAnUnsetDateAndOneBeforeThe1000thDay)
{
    // 02/07/2000 is one day short of the first valid date. An unset date has a message of its own
    // and must not be reported as an early one.
    const std::pair<DateTime, const char*> casos[] = {
        {DateTime(), "Título sem data de vencimento"},
        {dia(2, 7, 2000), "Data de vencimento anterior a 03/07/2000 não tem fator de vencimento"},
        {dia(7, 10, 1997), "Data de vencimento anterior a 03/07/2000 não tem fator de vencimento"},
        {dia(1, 1, 1990), "Data de vencimento anterior a 03/07/2000 não tem fator de vencimento"},
    };
    for (const auto& [data, mensagem] : casos) {
        try {
            CalcularFatorVencimento(data);
            ADD_FAILURE() << data.toBr();
        } catch (const ErroCobranca& e) {
            EXPECT_STREQ(e.what(), mensagem);
        }
    }
}

TEST(FatorVencimento, TheDateOfAFactorNearestToAReference)
{
    struct Caso {
        int fator;
        DateTime referencia;
        std::optional<DateTime> data;
    };
    // For 9999 seen from 01/01/2040 the candidates are 21/02/2025, almost 15 years back, and
    // 13/10/2049, under 10 years ahead, so the later one wins. Factor 500 lies below the repeating
    // range and counts from 07/10/1997 whatever the reference. Factors 0 and 10000 have no date.
    const Caso casos[] = {
        {1000, dia(1, 3, 2025), dia(22, 2, 2025)},
        {1000, dia(1, 1, 2001), dia(3, 7, 2000)},
        {9999, dia(1, 1, 2025), dia(21, 2, 2025)},
        {9999, dia(1, 1, 2040), dia(13, 10, 2049)},
        {1016, dia(1, 1, 2026), dia(10, 3, 2025)},
        {1016, dia(1, 1, 1990), dia(3, 7, 2000).addDays(16)},
        {500, dia(1, 1, 2030), dia(7, 10, 1997).addDays(500)},
        {0, dia(1, 1, 2025), std::nullopt},
        {10000, dia(1, 1, 2025), std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DataDoFatorVencimento(c.fator, c.referencia), c.data) << c.fator << " " << c.referencia.toBr();
}

} // namespace
