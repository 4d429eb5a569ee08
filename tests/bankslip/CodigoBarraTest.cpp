/*
 * Checks the way from a title to its printed barcode. CodigoBarra() turns a title into a
 * TbsCobCodBar, whose 44 digits then give the typed line, the bar pattern and the image. Titles
 * come from tituloCom with just the listed values, or from TituloDeTeste when a test changes only
 * a few. Refused input is compared by its whole message, and the clock is fixed only where the
 * year matters.
 */
#include "ExemplosBoleto.h"
#include "TituloDeTeste.h"

#include "bankslip/ClasseBanco.h"
#include "bankslip/Erro.h"
#include "bankslip/Relogio.h"
#include "bankslip/TbsCobCodBar.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace bankslip;

// A title with only the given values.
TituloTeste tituloCom(const char* banco, const std::vector<std::pair<const char*, const char*>>& entradas)
{
    // Runs again for each title, so repeating the registration has to be harmless.
    RegistrarBancos();
    TituloTeste t;
    DefinirPropriedade(t, "Cedente.ContaBancaria.Banco.Codigo", banco);
    for (const auto& [caminho, valor] : entradas)
        DefinirPropriedade(t, caminho, valor);
    return t;
}

TEST(CodigoBarra, TheWorkedExamples)
{
    for (const auto& e : ExemplosBoleto()) {
        SCOPED_TRACE(e.banco);
        auto t = tituloCom(e.banco, e.entradas);
        EXPECT_EQ(t.CalcularDigitoNossoNumero(), e.digito);
        const TbsCobCodBar codigo = t.CodigoBarra();
        EXPECT_EQ(codigo.Codigo, e.codigoBarras);
        // The free field runs from offset 19 to the end: 44 - 19 = 25 digits.
        EXPECT_EQ(codigo.Codigo.substr(19), e.campoLivre);
        EXPECT_EQ(codigo.LinhaDigitavel(), e.linhaFormatada);
        EXPECT_EQ(codigo.LinhaDigitavelDigitos(), SoDigitosDaLinha(e.linhaFormatada));
    }
}

// The digit is 11 minus the remainder of the modulo 11 sum, so the remainders 0, 1 and 10 give 11,
// 10 and 1. The first two do not fit in one digit and become 1 as well.
TEST(CodigoBarra, TheGeneralDigitIsOneForTheRemaindersZeroOneAndTen)
{
    // The 341 example with the values whose 43 digits leave the remainders 0, 1 and 10.
    for (const char* valor : {"0,03", "0,07", "0,15"}) {
        auto t = tituloCom("341", {{"Cedente.ContaBancaria.CodigoAgencia", "0057"}, {"Cedente.ContaBancaria.NumeroConta", "12345"},
                                   {"Carteira", "109"}, {"NossoNumero", "12345678"}, {"DataVencimento", "10/03/2025"},
                                   {"ValorDocumento", valor}});
        EXPECT_EQ(t.CodigoBarra().Codigo.substr(4, 1), "1") << valor;
    }
}

TEST(CodigoBarra, ChaveAsbaceIsTheFreeFieldOfABank021TitleAndEmptyForAnyOther)
{
    auto t021 = TituloDeTeste("021", {});
    const std::string codigo = t021.CodigoBarra().Codigo;
    EXPECT_EQ(t021.ChaveASBACE, codigo.substr(19, 25));
    auto t341 = TituloDeTeste("341", {});
    // CodigoBarra() writes this field as a side effect. The old value shows that it is cleared for
    // another bank, not merely left empty.
    t341.ChaveASBACE = "de antes";
    t341.CodigoBarra();
    EXPECT_EQ(t341.ChaveASBACE, "");
}

TEST(CodigoBarra, AFractionOfACentavoIsRoundedOnceHalfAwayFromZero)
{
    // The amount takes ten digits in centavos from offset 9. 1,005 is 100.5 centavos and goes up
    // to 101; 1,0049 is 100.49 and stays at 100, while rounding first to 1,005 and then again
    // would wrongly give 101.
    const std::pair<const char*, const char*> casos[] = {
        {"1,005", "0000000101"}, {"1,0049", "0000000100"}, {"99999999,99", "9999999999"}, {"0", "0000000000"}};
    for (const auto& [valor, campo] : casos) {
        auto t = TituloDeTeste("341", {});
        t.ValorDocumento = base::Money::fromText(valor, ',');
        EXPECT_EQ(t.CodigoBarra().Codigo.substr(9, 10), campo) << valor;
    }
}

TEST(CodigoBarra, TheYearInABank237NossoNumeroWithCorrespondent422IsTheDocumentsYear)
{
    const auto codigoEm = [](int ano, const char* dataDocumento) {
        DefinirHoje(base::DateTime::fromParts(ano, 6, 1));
        auto t = TituloDeTeste("237", {{"Cedente.ContaBancaria.BancoCorrespondente", "422"}, {"DataDocumento", dataDocumento}});
        const std::string c = t.CodigoBarra().Codigo;
        // Releases the fixed date, so that later tests do not run in this year.
        DefinirHoje(std::nullopt);
        return c;
    };
    // The whole codes are compared, so with a document date nothing in them may follow the clock.
    // The year is the two digits at offset 25, 24 for a 2024 document; the last two checks take it
    // from the clock instead.
    EXPECT_EQ(codigoEm(2026, "15/02/2024"), codigoEm(2027, "15/02/2024"));
    EXPECT_EQ(codigoEm(2026, "15/02/2024").substr(25, 2), "24");
    EXPECT_EQ(codigoEm(2026, "").substr(25, 2), "26");
    EXPECT_EQ(codigoEm(2027, "").substr(25, 2), "27");
}

TEST(CodigoBarra, RefusalsNameWhatIsWrongAndChangeNothing)
{
    struct Caso {
        const char* banco;
        std::vector<std::pair<const char*, const char*>> entradas;
        // Runs on the finished title, for a value that is set directly and not through a text
        // entry, such as the negative amount.
        std::function<void(TbsTitulo&)> ajuste;
        const char* mensagem;
    };
    const auto nada = [](TbsTitulo&) {};
    // Several cases sit just past a limit: the day before the first date with a factor, one
    // centavo above the largest ten-digit amount, and a NossoNumero one digit longer than its bank
    // takes, such as 9 digits for the 8 of bank 341.
    const Caso casos[] = {
        {"341", {{"DataVencimento", ""}}, nada, "Título sem data de vencimento"},
        {"341", {{"DataVencimento", "02/07/2000"}}, nada,
         "Data de vencimento anterior a 03/07/2000 não tem fator de vencimento"},
        {"341", {}, [](TbsTitulo& t) { t.ValorDocumento = base::Money::fromCents(-1); },
         "Valor do título negativo (-0,01): o código de barras não leva valores negativos"},
        {"341", {{"ValorDocumento", "100000000,00"}}, nada,
         "Valor do título 100.000.000,00 não cabe no código de barras: o máximo é 99.999.999,99"},
        {"341", {{"NossoNumero", "123456789"}}, nada, "Nosso número 123456789 tem mais de 8 dígitos para o banco 341"},
        {"021", {{"NossoNumero", "123456789"}}, nada, "Nosso número 123456789 tem mais de 8 dígitos para o banco 021"},
        {"104", {{"NossoNumero", "123456789012345678"}}, nada,
         "Nosso número 123456789012345678 tem mais de 17 dígitos para o banco 104"},
        {"237", {{"NossoNumero", "123456789012"}}, nada, "Nosso número 123456789012 tem mais de 11 dígitos para o banco 237"},
        {"399", {{"CobrancaRegistrada", "0"}, {"NossoNumero", "12345678901234567"}}, nada,
         "Nosso número 12345678901234567 tem mais de 16 dígitos para o banco 399"},
        {"341", {{"NossoNumero", "12-45"}}, nada, "Banco 341: NossoNumero \"12-45\" não é numérico"},
        {"341", {{"Cedente.ContaBancaria.CodigoAgencia", "12A4"}}, nada,
         "Banco 341: Cedente.ContaBancaria.CodigoAgencia \"12A4\" não é numérico"},
        {"237", {{"Cedente.ContaBancaria.NumeroConta", "1234X"}}, nada,
         "Banco 237: Cedente.ContaBancaria.NumeroConta \"1234X\" não é numérico"},
        {"399", {{"Cedente.ContaBancaria.DigitoConta", "6"}}, nada,
         "Banco 399: o dígito da conta \"6\" tem 1 caracteres; o campo livre pede 2 (ou 1 com o correspondente 637 e a "
         "conta de 6 dígitos)"},
    };
    for (const auto& c : casos) {
        auto t = TituloDeTeste(c.banco, c.entradas);
        c.ajuste(t);
        // A refused call must leave the old key in place, so CodigoBarra() may not touch the field
        // before its checks have passed.
        t.ChaveASBACE = "de antes";
        EXPECT_EQ(MensagemDe([&] { t.CodigoBarra(); }), c.mensagem) << c.banco;
        EXPECT_EQ(t.ChaveASBACE, "de antes");
    }
    // Leading zeros beyond the width are no digits lost.
    auto t = TituloDeTeste("341", {{"NossoNumero", "0000012345678"}});
    EXPECT_EQ(t.CodigoBarra().Codigo.substr(22, 8), "12345678");
}

// A handler whose free field is short: the barcode refuses it, naming the bank.
struct TbsBanco996 {
    static std::string GetCampoLivreCodigoBarra(const TbsTitulo&) { return "123"; }
};

TEST(CodigoBarra, AFreeFieldThatIsNotTwentyFiveDigitsIsRefused)
{
    // Nothing here takes the class out of the registry again, so code 996 stays bound to this
    // handler for the rest of the run.
    RegistrarClasse(DescreverClasse<TbsBanco996>("TbsBanco996"));
    TbsTitulo t;
    t.Cedente.ContaBancaria.Banco.SetCodigo("996");
    // Without a due date the title would be refused for that reason and the free field would not
    // be what is tested.
    t.DataVencimento = base::DateTime::fromParts(2025, 3, 10);
    EXPECT_EQ(MensagemDe([&] { t.CodigoBarra(); }), "O campo livre do banco 996 tem de ter 25 dígitos; o banco deu \"123\"");
}

// The 54 characters are 47 digits, 3 dots and 4 blanks.
TEST(LinhaDigitavel, FiftyFourCharactersWithTheDotsAndBlanksInPlace)
{
    const TbsCobCodBar c(ExemplosBoleto()[0].codigoBarras);
    const std::string linha = c.LinhaDigitavel();
    // An assertion that stops the test, because the loop below indexes up to the 54th character.
    ASSERT_EQ(linha.size(), 54u);
    for (std::size_t posicao = 1; posicao <= 54; ++posicao) {
        const char esperado = posicao == 6 || posicao == 18 || posicao == 31                      ? '.'
                              : posicao == 12 || posicao == 25 || posicao == 38 || posicao == 40 ? ' '
                                                                                                 : 'd';
        const char real = linha[posicao - 1];
        EXPECT_EQ(esperado == 'd' ? (real >= '0' && real <= '9' ? 'd' : real) : real, esperado) << posicao;
    }
    EXPECT_EQ(MensagemDe([] { TbsCobCodBar(std::string(43, '1')).LinhaDigitavel(); }),
              "A linha digitável pede um código de barras de 44 dígitos; \"" + std::string(43, '1') + "\" tem 43 caracteres");
    EXPECT_THROW(TbsCobCodBar(std::string(45, '1')).LinhaDigitavelDigitos(), ErroCobranca);
    // The length is right here, 43 digits and a letter, so it is the letter that has to be
    // refused.
    EXPECT_THROW(TbsCobCodBar(std::string(43, '1') + "A").LinhaDigitavel(), ErroCobranca);
}

TEST(MontarBarras, InterleavedTwoOfFive)
{
    // Digits go in pairs, the first in the bars and the second in the spaces, between the start
    // 0000 and the stop 100. An odd count gets a leading zero, so 123 equals 0123. Input that is
    // not numeric returns the text "Erro" and does not throw, unlike LinhaDigitavel().
    const std::pair<std::string, std::string> casos[] = {
        {"12", "0000" "1001000011" "100"},
        {"123", TbsCobCodBar("0123").MontarBarras()},
        {"", "0000100"},
        {"1A", "Erro"},
        {"-1", "Erro"},
    };
    for (const auto& [codigo, barras] : casos)
        EXPECT_EQ(TbsCobCodBar(codigo).MontarBarras(), barras) << codigo;
    // 0 = 00110 and 1 = 10001 interleave to 0100101001; 2 = 01001 and 3 = 11000 to 0111000010.
    EXPECT_EQ(TbsCobCodBar("0123").MontarBarras(), "0000" "0100101001" "0111000010" "100");
    // 44 digits are 22 pairs of 10 elements: 220, plus 4 for the start and 3 for the stop.
    EXPECT_EQ(TbsCobCodBar(ExemplosBoleto()[0].codigoBarras).MontarBarras().size(), 227u);
}

// One character per pixel column: "B" black, "W" white.
std::string colunas(const QImage& imagem)
{
    std::string c;
    for (int x = 0; x < imagem.width(); ++x)
        c += imagem.pixelColor(x, 0) == QColor(Qt::black) ? 'B' : 'W';
    // Row 0 gave the pattern and the other rows must repeat it. A mismatch is returned as text, so
    // the caller's comparison fails and shows the column.
    for (int y = 1; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            if ((imagem.pixelColor(x, y) == QColor(Qt::black)) != (c[static_cast<std::size_t>(x)] == 'B'))
                return "column " + std::to_string(x) + " is not one colour";
    return c;
}

TEST(Imagem, OnePixelPerNarrowAndThreePerWideElementFiftyHigh)
{
    const QImage doze = TbsCobCodBar("12").Imagem();
    EXPECT_EQ(doze.height(), 50);
    // Elements alternate black and white from a black start, 0 being one pixel and 1 three: 0000
    // gives BWBW and the stop 100 gives BBBWB.
    EXPECT_EQ(colunas(doze), "BWBWBBBWBWWWBWBWBBBWWWBBBWB");
    const QImage vazio = TbsCobCodBar("").Imagem();
    EXPECT_EQ(vazio.height(), 50);
    EXPECT_EQ(colunas(vazio), "BWBWBBBWB");
    const QImage erro = TbsCobCodBar("12X").Imagem();
    EXPECT_EQ(erro.width(), 0);
    EXPECT_TRUE(erro.isNull());
    // Each digit has two wide and three narrow elements, 2 * 3 + 3 = 9 pixels, so a pair takes 18.
    // With 4 for the start and 5 for the stop the width is 405.
    EXPECT_EQ(TbsCobCodBar(ExemplosBoleto()[0].codigoBarras).Imagem().width(), 4 + 22 * 18 + 5);
}

} // namespace
