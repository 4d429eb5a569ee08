/*
 * Checks the check-digit routines for bank slips against tables of inputs and the digits they must
 * give. Each row wraps one call in a lambda, so routines with different parameters go through one
 * loop and a failure prints the row's label. Further tests cover the two-step routine that can
 * rewrite its first digit through a reference, the refusal of text with a non-digit, and the
 * length limit of the fixed-weight routine.
 */
#include "bankslip/Digitos.h"
#include "bankslip/Erro.h"
#include "bankslip/bancos/Bancos.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace bankslip;

struct CasoDigito {
    const char* rotina;
    // The call is deferred, so it runs inside the loop and not while the table is being built.
    std::function<std::string()> calcula;
    std::string esperado;
};

TEST(Digitos, EachRoutineOnTheCasesOfItsRule)
{
    // Modulo 10 doubles every second digit from the right and adds the digits of each product:
    // 261533 gives 6 + 3 + 1 + 1 + 3 + 2 = 16, and 10 - 6 = 4. Modulo 11 on 237 gives 7 * 2 + 3 *
    // 3 + 2 * 4 = 31, remainder 9, and 11 - 9 = 2. The variant parts from it at remainder 0: 014
    // sums to 11 and gives 1 there, 0 in the plain routine. A last argument of true returns the
    // bare remainder, which can be 10.
    const CasoDigito casos[] = {
        {"M10 261533", [] { return CalcularModulo10("261533"); }, "4"},
        {"M10 0000000", [] { return CalcularModulo10("0000000"); }, "0"},
        {"M10 vazio", [] { return CalcularModulo10(""); }, "0"},
        {"M10 8", [] { return CalcularModulo10("8"); }, "3"}, // 16 counts 1 + 6
        {"M11 237", [] { return CalcularModulo11("237", 9, false); }, "2"},
        {"M11 341", [] { return CalcularModulo11("341", 9, false); }, "7"},
        {"M11 104 (resto 1)", [] { return CalcularModulo11("104", 9, false); }, "0"},
        {"M11 0005 resto", [] { return CalcularModulo11("0005", 7, true); }, "10"},
        {"M11 vazio", [] { return CalcularModulo11("", 9, false); }, "0"},
        {"M11 vazio resto", [] { return CalcularModulo11("", 9, true); }, "0"},
        // Weight 2 follows weight 7: 1 * 2 at the tenth digit from the right.
        {"M11 peso 7 volta a 2", [] { return CalcularModulo11("1000000", 7, true); }, "2"},
        {"M11B9 237", [] { return CalcularModulo11Base9("237"); }, "2"},
        {"M11B9 vazio", [] { return CalcularModulo11Base9(""); }, "0"},
        {"M11V 014", [] { return CalcularModulo11Variante("014", 9, false); }, "1"},
        {"M11 014", [] { return CalcularModulo11("014", 9, false); }, "0"},
        {"M11V 104 (resto 1)", [] { return CalcularModulo11Variante("104", 9, false); }, "0"},
        {"M11V 237", [] { return CalcularModulo11Variante("237", 9, false); }, "2"},
        {"M11V vazio", [] { return CalcularModulo11Variante("", 9, false); }, "1"},
        {"M11V 0005 resto", [] { return CalcularModulo11Variante("0005", 7, true); }, "10"},
        {"1973 vazio", [] { return CalcularModulo10Pesos1973(""); }, "0"},
        {"1973 soma 0", [] { return CalcularModulo10Pesos1973("900000000000000000000"); }, "0"},
        {"1973 soma 3", [] { return CalcularModulo10Pesos1973("03"); }, "3"},
        {"1973 soma 63", [] { return CalcularModulo10Pesos1973("0070"); }, "3"}, // 7 * 9
        {"1973 21 dígitos", [] { return CalcularModulo10Pesos1973("111111111111111111111"); }, "0"}, // the weights add up to 100,
        {"Sicoob", [] { return TbsBanco756::CalcularDigitoSicoob("4321", "0000001234", "21"); }, "6"},
        {"Sicoob ajustado", [] { return TbsBanco756::CalcularDigitoSicoob("1", "1", "1"); }, "0"},
        {"ASBACE", [] { return TbsBanco021::CalcularDuploDigitoAsbace("12345678"); }, "25"},
        // The first remainder is 1 with d1 = 9: d1 becomes 0.
        {"ASBACE 9 vira 0", [] { return TbsBanco021::CalcularDuploDigitoAsbace("55300029750498413026547"); }, "06"},
        {"ASBACE 0 vira 1", [] { return TbsBanco021::CalcularDuploDigitoAsbace("64266575472404307001970"); }, "18"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.calcula(), c.esperado) << c.rotina;
}

TEST(Digitos, AsbaceFirstDigitAloneAndItsOneTimeIncrement)
{
    EXPECT_EQ(TbsBanco021::CalcularDigito1Asbace("55300029750498413026547"), 9);
    int d1 = 9;
    // d1 goes in as 9 and comes back as 0, because the step up to 10 wraps round. The second
    // digit, 6, belongs to the new d1, so a caller must read d1 after this call, not before.
    EXPECT_EQ(TbsBanco021::CalcularDigito2Asbace("55300029750498413026547", d1), 6);
    EXPECT_EQ(d1, 0);
    d1 = 2;
    EXPECT_EQ(TbsBanco021::CalcularDigito2Asbace("12345678", d1), 5);
    EXPECT_EQ(d1, 2);
}

TEST(Digitos, ANonDigitIsRefusedByEveryRoutineAndNothingChanges)
{
    const std::function<void()> rotinas[] = {
        [] { CalcularModulo10("12A4"); },
        [] { CalcularModulo11("12 4", 9, false); },
        [] { CalcularModulo11("-124", 9, true); },
        [] { CalcularModulo11Base9("1.24"); },
        [] { CalcularModulo11Variante("12a4", 9, false); },
        [] { CalcularModulo10Pesos1973("0123x"); },
        [] { TbsBanco756::CalcularDigitoSicoob("43-1", "1", "1"); },
        [] { TbsBanco021::CalcularDigito1Asbace("1234567X"); },
        [] { TbsBanco021::CalcularDuploDigitoAsbace("1234567X"); },
    };
    for (const auto& r : rotinas) {
        try {
            r();
            ADD_FAILURE() << "a non-digit was accepted";
        } catch (const ErroCobranca& e) {
            // Only a fragment is compared, since each routine quotes a different text and
            // character.
            EXPECT_NE(std::string(e.what()).find("não é um dígito"), std::string::npos) << e.what();
        }
    }
    int d1 = 4;
    // The refusal must come before d1 is written, so the caller's digit survives a failed call.
    EXPECT_THROW(TbsBanco021::CalcularDigito2Asbace("12#45", d1), ErroCobranca);
    EXPECT_EQ(d1, 4);
    // The loop above already fails if this input is accepted, so this block only pins the full
    // wording.
    try {
        CalcularModulo10("12A4");
    } catch (const ErroCobranca& e) {
        EXPECT_STREQ(e.what(), "\"12A4\" não é um número: \"A\" não é um dígito");
    }
}

TEST(Digitos, TheFixedWeightsStopAtTwentyOneDigits)
{
    // Twenty-one digits pass in the table above; one more has no weight and must raise an error,
    // not be cut.
    EXPECT_THROW(CalcularModulo10Pesos1973(std::string(22, '1')), ErroCobranca);
}

} // namespace
