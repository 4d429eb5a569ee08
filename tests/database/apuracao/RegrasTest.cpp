// The rules of the note builder, each against a line computed by hand.

#include "NotasDeJunho.h"

#include "database/demo/Documentos.h"
#include "database/demo/NotaBuilder.h"
#include "database/demo/Regras.h"

#include <gtest/gtest.h>

namespace {

using namespace database::demo;
using namespace database::demo::regras;

// The rate depends on both states and the origin of the goods. Inside a state its internal rate
// applies; between states it is 12, or 7 from SP or PR to the states tested with that rate. ES to
// BA stays at 12, so ES does not count as such a sender.
TEST(Regras, InterstateRateByStatesAndOrigin)
{
    // Origins 1, 2 and 8 bring an interstate sale down to 4, even where 7 would apply, as from SP
    // to BA. Origin 5 leaves the 12 in place, and a destination of EX gives 0.
    struct Case {
        const char* de;
        const char* para;
        int origem;
        double aliquota;
    } cases[] = {
        {"SP", "SP", 0, 18},   {"RJ", "RJ", 0, 20},   {"SP", "RJ", 0, 12},  {"SP", "MG", 0, 12}, {"SP", "PR", 0, 12},
        {"SP", "BA", 0, 7},    {"SP", "ES", 0, 7},    {"PR", "GO", 0, 7},   {"ES", "BA", 0, 12}, {"BA", "SP", 0, 12},
        {"MS", "SP", 0, 12},   {"SP", "BA", 1, 4},    {"SP", "RJ", 2, 4},   {"SP", "RJ", 8, 4},  {"SP", "RJ", 5, 12},
        {"SP", "EX", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(aliquotaOperacao(c.de, c.para, c.origem), c.aliquota) << c.de << " -> " << c.para << " origin " << c.origem;
}

// The doubles are compared exactly, so each function has to round to the cent by decimal value and
// return the double nearest to it. An error in the last bit would fail here.
TEST(Regras, AmountsOfALine)
{
    const Acessorios a{.desconto = 10, .frete = 25.5, .seguro = 4.5, .outras = 3};
    // 3 x 19.99 = 59.97, exactly, as the decimal value.
    EXPECT_EQ(totalItem(3, 19.99), 59.97);
    // A product held as a double slightly under 1.015 would round to 1.01, so the rounding must
    // not work on the raw binary value.
    EXPECT_EQ(totalItem(7, 0.145), 1.02); // 1.015 rounds half away from zero
    // 0.1 + 0.2 is 0.30 (0.30000000000000004 in doubles), and compares equal to it.
    EXPECT_EQ(valorContabil(0.1, {.frete = 0.2}, 0, 0), 0.3);
    EXPECT_EQ(valorContabil(0.1, {.frete = 0.2}, 0, 0), baseIpi(0.3, {}));
    // 1000 - 10 + 25.5 + 4.5 + 3 + IPI 50 + ST 80.25
    EXPECT_EQ(valorContabil(1000, a, 50, 80.25), 1153.25);
    // Base: 1000 - 10 + 25.5 + 4.5 + 3 = 1023; with the IPI for a final consumer 1073.
    EXPECT_EQ(baseIcms(1000, a, 50, false, "00", 0), 1023);
    EXPECT_EQ(baseIcms(1000, a, 50, true, "00", 0), 1073);
    // The last argument is an optional output for the amount taken off the base; the calls above
    // leave it out.
    double reducao = 0;
    // CST 20 with 33.33 % off: 1023 x 0.6667 = 682.0341 -> 682.03, 340.97 taken off.
    EXPECT_EQ(baseIcms(1000, a, 50, false, "020", 33.33, &reducao), 682.03);
    // The two parts add up to the full base again: 682.03 + 340.97 = 1023.
    EXPECT_EQ(reducao, 340.97);
    // The variable still holds 340.97 from the call before, so the 0 expected next shows that the
    // function resets it when nothing is reduced.
    EXPECT_EQ(baseIcms(1000, a, 0, false, "00", 33.33, &reducao), 1023) << "CST 00 keeps its base";
    EXPECT_EQ(reducao, 0);
    EXPECT_EQ(imposto(682.03, 18), 122.77); // 122.7654
    EXPECT_EQ(imposto(0.25, 18), 0.05);     // 0.045 rounds up
    // The same accessories enter as in the ICMS base: 1000 - 10 + 25.5 + 4.5 + 3.
    EXPECT_EQ(baseIpi(1000, a), 1023);
}

TEST(Regras, CfopClasses)
{
    EXPECT_TRUE(saidaComIpi(5101));
    EXPECT_TRUE(saidaComIpi(6101));
    EXPECT_FALSE(saidaComIpi(5102));
    EXPECT_TRUE(entradaCreditaIpi(2101));
    EXPECT_FALSE(entradaCreditaIpi(1102));
    // These entries give no ICMS credit whatever rate applies, which the line tests below rely on
    // for 2556 and 1403.
    for (int cfop : {1556, 2556, 1407, 2407, 1551, 2551, 1403, 2403})
        EXPECT_TRUE(entradaSemCreditoIcms(cfop)) << cfop;
    for (int cfop : {1101, 1102, 2102, 1352, 1253, 1202})
        EXPECT_FALSE(entradaSemCreditoIcms(cfop)) << cfop;
    // The lists sit on the edges of the ranges: 1204 is in and 1205 out, 1410 is in and 1409 out.
    // A return of a sale is an entry, so the exits 5202 and 6202 do not qualify.
    for (int cfop : {1201, 1202, 1203, 1204, 1410, 1411, 2201, 2204, 2410, 2411})
        EXPECT_TRUE(devolucaoDeVenda(cfop)) << cfop;
    for (int cfop : {1205, 1409, 5202, 6202, 1102})
        EXPECT_FALSE(devolucaoDeVenda(cfop)) << cfop;
}

TEST(Regras, SubstitutionBaseAndTax)
{
    // Interstate SP -> MG at 12 %, MG internal 18 %, MVA 70 %:
    // (1.70 x 0.88 / 0.82) - 1 = 0.824390... -> 82.4390 %.
    EXPECT_EQ(mvaAjustada(70, 12, 18), 82.439);
    // With equal rates the factor (1 - 0.18) / (1 - 0.18) is 1, so nothing is adjusted.
    EXPECT_EQ(mvaAjustada(70, 18, 18), 70) << "inside the state the MVA stays";
    // The large insurance makes a mistake visible: counted in, it would raise the base from 1819
    // to 1987.30.
    const Acessorios a{.desconto = 20, .frete = 30, .seguro = 99, .outras = 10};
    // (1000 + 50 + 30 + 10 - 20) x 1.7 = 1819; insurance stays out.
    EXPECT_EQ(baseSt(1000, a, 50, 70), 1819);
    // 1819 x 18 % = 327.42, less own ICMS 180 = 147.42.
    EXPECT_EQ(valorSt(1819, 18, 180), 147.42);
    // 100 x 18 % is 18, and less the 180 of own ICMS that would be -162, which is cut off at 0.
    EXPECT_EQ(valorSt(100, 18, 180), 0) << "never below zero";
}

TEST(Regras, DifferentialRateAndItsShares)
{
    // 1000 x (20 - 12) % = 80.
    EXPECT_EQ(diferencial(1000, 20, 12), 80);
    // An internal rate below the interstate one would give -60; the differential stops at 0.
    EXPECT_EQ(diferencial(1000, 12, 18), 0);
    // The destination's share grows by a fifth each year from 2016 and stays whole from 2019 on.
    EXPECT_EQ(parcelaDestino(2016), 0.4);
    EXPECT_EQ(parcelaDestino(2017), 0.6);
    EXPECT_EQ(parcelaDestino(2018), 0.8);
    EXPECT_EQ(parcelaDestino(2019), 1.0);
    EXPECT_EQ(parcelaDestino(2024), 1.0);
}

TEST(NotaBuilder, InternalSaleWithIpiAndPresumedCredit)
{
    Nota n = notaSaida(1, "SP", 10, "SP", junho(3));
    Item i{.quantidade = 100, .valorUnitario = 24.90, .cfop = 5101, .aliquotaIpi = 5, .aliquotaCreditoPresumido = 2.5};
    const Linha l = calculaLinha(n, i);
    EXPECT_EQ(l.totalItem, 2490);
    EXPECT_EQ(l.baseIpi, 2490);
    EXPECT_EQ(l.valorIpi, 124.5);
    EXPECT_EQ(l.aliquotaIcms, 18);
    EXPECT_EQ(l.baseIcms, 2490) << "a contributor's base leaves the IPI out";
    EXPECT_EQ(l.valorIcms, 448.2);
    EXPECT_EQ(l.valorContabil, 2614.5);
    EXPECT_EQ(l.outras, 124.5) << "what lies beyond the base: the IPI";
    EXPECT_EQ(l.baseCreditoPresumido, 2490);
    EXPECT_EQ(l.valorCreditoPresumido, 62.25);
}

TEST(NotaBuilder, SaleToANonContributorInAnotherState)
{
    Nota n = notaSaida(1, "SP", 10, "RJ", junho(3));
    // Final consumer and non-contributor together describe the buyer for whom the difference to
    // the destination's internal rate is due.
    n.consumidorFinal = true;
    n.indIeDest = 9;
    Item i{.quantidade = 2, .valorUnitario = 17.80, .cfop = 6108};
    const Linha l = calculaLinha(n, i);
    EXPECT_EQ(l.aliquotaIcms, 12);
    EXPECT_EQ(l.valorIcms, 4.27); // 35.60 x 12 % = 4.272
    EXPECT_EQ(l.baseDestino, 35.6);
    EXPECT_EQ(l.aliquotaInternaDestino, 20);
    EXPECT_EQ(l.difalDestino, 2.85); // 35.60 x 8 % = 2.848
    EXPECT_EQ(l.difalRemetente, 0);
    EXPECT_EQ(l.aliquotaFcp, 2);
    EXPECT_EQ(l.fcpDestino, 0.71); // 0.712
    // The same note dated in 2017 splits the differential: 2.848 x 60 % = 1.7088 for the
    // destination and 2.848 x 40 % = 1.1392 for the sender. The share therefore follows the issue
    // date of the note.
    n.emissao = base::DateTime::fromParts(2017, 3, 1);
    const Linha antiga = calculaLinha(n, i);
    EXPECT_EQ(antiga.difalDestino, 1.71); // 60 % of 2.848
    EXPECT_EQ(antiga.difalRemetente, 1.14);
}

TEST(NotaBuilder, InterstateSaleUnderSubstitution)
{
    Nota n = notaSaida(1, "SP", 10, "MG", junho(3));
    Item i{.quantidade = 120, .valorUnitario = 8.90, .cfop = 6403, .cst = "10", .mva = 70};
    const Linha l = calculaLinha(n, i);
    // 1068 at 12 % = 128.16; ST base 1068 x 1.82439 = 1948.45; x 18 % = 350.72 - 128.16 = 222.56.
    EXPECT_EQ(l.valorIcms, 128.16);
    EXPECT_EQ(l.mvaSt, 82.439);
    EXPECT_EQ(l.baseSt, 1948.45);
    EXPECT_EQ(l.aliquotaSt, 18);
    EXPECT_EQ(l.valorSt, 222.56);
    // The substituted tax is added to the price, 1068 + 222.56. The own ICMS of 128.16 is part of
    // the 1068 and is not added again.
    EXPECT_EQ(l.valorContabil, 1290.56);
    EXPECT_EQ(l.outras, 222.56);
}

TEST(NotaBuilder, EntriesCreditByCfopAndCategory)
{
    Nota n = notaEntrada(1, "SP", 20, "MG", junho(5));
    // 10 x 310 = 3100, and 9.75 % of it is 302.25. The next item changes nothing but the CFOP, so
    // any difference in the result comes from that code.
    Item insumo{.quantidade = 10, .valorUnitario = 310, .cfop = 2101, .aliquotaIpi = 9.75};
    Linha l = calculaLinha(n, insumo);
    EXPECT_EQ(l.valorIpi, 302.25) << "inputs of production credit the IPI";
    EXPECT_EQ(l.valorIcms, 372); // 3100 x 12 %
    EXPECT_EQ(l.valorContabil, 3402.25);
    EXPECT_EQ(l.outras, 302.25);

    Item revenda = insumo;
    revenda.cfop = 2102;
    l = calculaLinha(n, revenda);
    EXPECT_EQ(l.valorIpi, 0);
    EXPECT_EQ(l.ipiOutras, 302.25) << "the IPI of resale goods goes to outras";
    EXPECT_EQ(l.valorIcms, 372);

    // The 12 % from MG is not credited, so the whole 399 goes to outras. The buyer in SP owes the
    // difference instead: 399 x 6 % = 23.94.
    Item consumo{.quantidade = 10, .valorUnitario = 39.90, .cfop = 2556};
    l = calculaLinha(n, consumo);
    EXPECT_EQ(l.valorIcms, 0) << "use and consumption credits nothing";
    EXPECT_EQ(l.baseIcms, 0);
    EXPECT_EQ(l.outras, 399);
    EXPECT_EQ(l.diferencialAliquota, 6); // SP 18 - 12
    EXPECT_EQ(l.baseDiferencial, 399);
    EXPECT_EQ(l.valorDiferencial, 23.94);

    // CFOP 1102 does give credit by itself, so the zero expected here can come only from
    // creditaIcms.
    Nota semCredito = notaEntrada(1, "SP", 20, "SP", junho(5));
    semCredito.creditaIcms = false;
    l = calculaLinha(semCredito, Item{.quantidade = 1, .valorUnitario = 100, .cfop = 1102});
    EXPECT_EQ(l.valorIcms, 0) << "a category that credits nothing";
    EXPECT_EQ(l.outras, 100);
}

TEST(NotaBuilder, PurchaseUnderSubstitutionGivesTheSubstitutedTax)
{
    Nota n = notaEntrada(1, "SP", 20, "SP", junho(5));
    Item i{.quantidade = 100, .valorUnitario = 10, .cfop = 1403, .cst = "60", .mva = 70};
    const Linha l = calculaLinha(n, i);
    // 1000 x 1.7 = 1700 x 18 % = 306 - 180 = 126.
    EXPECT_EQ(l.stSubstituido, 126);
    // The tax of an entry already under substitution is kept in stSubstituido, not in valorSt, but
    // it still raises the accounting value: 1000 + 126.
    EXPECT_EQ(l.valorSt, 0);
    EXPECT_EQ(l.valorIcms, 0);
    EXPECT_EQ(l.valorContabil, 1126);
    EXPECT_EQ(l.outras, 1126);
}

TEST(NotaBuilder, ExemptAndExportLines)
{
    Nota suframa = notaSaida(1, "SP", 10, "AM", junho(7));
    // 300 x 7.35 = 2205 is exempt, yet the tax given up is still worked out at the SP to AM rate
    // of 7 %: 154.35.
    Item i{.quantidade = 300, .valorUnitario = 7.35, .cfop = 6109, .cst = "40", .motivoDesoneracao = "7"};
    Linha l = calculaLinha(suframa, i);
    EXPECT_EQ(l.valorIcms, 0);
    EXPECT_EQ(l.isentas, 2205);
    EXPECT_EQ(l.baseDesoneracao, 2205);
    EXPECT_EQ(l.aliquotaDesoneracao, 7);
    EXPECT_EQ(l.valorDesoneracao, 154.35);

    Nota exporta = notaSaida(1, "SP", 11, "EX", junho(7));
    // With CST 41 the 22000 land in outras, where CST 40 above put the amount in isentas.
    l = calculaLinha(exporta, Item{.quantidade = 1000, .valorUnitario = 22, .cfop = 7101, .cst = "41"});
    EXPECT_EQ(l.valorIcms, 0);
    EXPECT_EQ(l.isentas, 0);
    EXPECT_EQ(l.outras, 22000) << "exports go to outras";
}

TEST(NotaBuilder, UndueDebitAndFundersul)
{
    Nota n = notaSaida(4, "MS", 10, "MS", junho(7));
    // 30 x 2150 = 64500. The flag makes the reversal equal to the full debit, and the fund's
    // amount goes by quantity and not by value: 30 x 7.5 = 225.
    Item i{.unidade = "T", .quantidade = 30, .valorUnitario = 2150, .cfop = 5102, .estornaDebitoIndevido = true,
           .fundersulPorTonelada = 7.5};
    const Linha l = calculaLinha(n, i);
    EXPECT_EQ(l.valorIcms, 10965); // 64500 x 17 %
    EXPECT_EQ(l.estornoDebitoIndevido, 10965);
    EXPECT_EQ(l.fundersul, 225);
}

TEST(Documentos, CheckDigits)
{
    EXPECT_EQ(cnpj("11222333", 1), "11222333000181");
    EXPECT_EQ(cpf("111444777"), "11144477735");
    EXPECT_TRUE(cnpjValido("11222333000181"));
    EXPECT_FALSE(cnpjValido("11222333000182"));
    // Repeated digits satisfy the check-digit arithmetic, as a sum of 0 gives check digits of 0,
    // so they need a refusal of their own. The same holds for the CPF of eleven ones below.
    EXPECT_FALSE(cnpjValido("00000000000000"));
    EXPECT_FALSE(cnpjValido("1122233300018"));
    EXPECT_TRUE(cpfValido("11144477735"));
    EXPECT_FALSE(cpfValido("11144477736"));
    EXPECT_FALSE(cpfValido("11111111111"));
}

TEST(Documentos, AccessKeyOfAnNfe)
{
    Nota n = notaSaida(1, "SP", 10, "SP", junho(3));
    n.cnpjEmitente = "11222333000181";
    n.numero = 1234;
    const std::string chave = chaveAcesso(n, 56789);
    // This has to stop the test on failure, since the code below indexes the key up to position
    // 43.
    ASSERT_EQ(chave.size(), 44u);
    // The parts are 35 for SP, 2406 for the month, the CNPJ, model 55, series 001, the number
    // padded to nine digits, 1 for the form of issue and the code padded to eight.
    EXPECT_EQ(chave.substr(0, 43), "3524061122233300018155001000001234100056789");
    // Modulo 11 over the 43 digits, weights 2..9 from the right.
    int soma = 0, peso = 2;
    for (int k = 42; k >= 0; --k) {
        soma += (chave[k] - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0.
    const int dv = soma % 11 < 2 ? 0 : 11 - soma % 11;
    EXPECT_EQ(chave[43] - '0', dv);
}

} // namespace
