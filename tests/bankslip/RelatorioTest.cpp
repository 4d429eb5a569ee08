/*
 * Checks the text report of a collection component in three states: empty, filled in code with
 * three titles, and filled by reading a return file. The header of the empty report is compared
 * line by line; the longer reports are joined into one text and compared with golden files. In the
 * last two tests the banks are registered before the component is filled or reads its file.
 */
#include "CobrancaDeTeste.h"

#include "bankslip/TbsCobranca.h"

#include "testsupport/Golden.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace bankslip;

// Ends each line with LF, the last one included, so the golden files must end the same way.
std::string Texto(const std::vector<std::string>& linhas)
{
    std::string s;
    for (const auto& l : linhas)
        s += l + "\n";
    return s;
}

TEST(Relatorio, AnEmptyComponentGivesTheNineHeaderLines)
{
    TbsCobranca c;
    c.NomeArquivo = "cobranca.rem";
    const std::string igual(80, '=');
    // The values are the defaults of an unfilled component. Its date is zero, which prints as
    // 30/12/1899, day zero of the Delphi date type, and with no titles nothing follows the closing
    // rule.
    EXPECT_EQ(c.Relatorio(), (std::vector<std::string>{igual, "", "Nome do arquivo  : cobranca.rem", "Número do arquivo: 0",
                                                       "Data do arquivo  : 30/12/1899", "Layout do arquivo: CNAB400",
                                                       "Tipo de movimento: Retorno", "", igual}));
}

TEST(Relatorio, ThreeTitlesInTheModulesFixedForms)
{
    RegistrarBancos();
    TbsCobranca c;
    c.NomeArquivo = "cobranca.rem";
    c.TipoMovimento = tmRemessaTeste;
    c.LayoutArquivo = laCNAB240;
    // The three titles differ in type of payer and in what is filled in. The third has dates for
    // rebate and discount but no amounts for them, and neither a number nor a due date, so the
    // golden file also fixes how absent values are printed.
    PreencherCobranca(c, "341", {
        {{"NossoNumero", "12345678"}, {"SeuNumero", "NF-1001"}, {"Carteira", "109"}, {"NumeroDocumento", "1001"},
         {"DataDocumento", "01/03/2025"}, {"DataVencimento", "10/03/2025"}, {"ValorDocumento", "1234,56"},
         {"Cedente.ContaBancaria.ImprimirDigitoBoleto", "1"}, {"Sacado.TipoInscricao", "tiPessoaFisica"},
         {"Sacado.NumeroCPFCGC", "00012345678909"}, {"Sacado.Nome", "José da Silva"}, {"Sacado.Endereco.Rua", "Rua A"},
         {"Sacado.Endereco.Numero", "10"}, {"Sacado.Endereco.Bairro", "Centro"}, {"Sacado.Endereco.Cidade", "São Paulo"},
         {"Sacado.Endereco.Estado", "SP"}, {"Sacado.Endereco.CEP", "01310100"}, {"DataMoraJuros", "11/03/2025"},
         {"ValorMoraJuros", "0,41"}, {"DataDesconto", "05/03/2025"}, {"ValorDesconto", "12,34"},
         {"Instrucoes", "Não receber após o vencimento\nCobrar multa de 2%"}, {"DataProtesto", "20/03/2025"}},
        {{"TipoOcorrencia", "toRetornoLiquidado"}, {"NossoNumero", "87654321"}, {"DataVencimento", "02/04/2025"},
         {"DataCredito", "03/04/2025"}, {"ValorDocumento", "1000"}, {"ValorDespesaCobranca", "2,50"}, {"ValorAbatimento", "10"},
         {"DataAbatimento", "01/04/2025"}, {"ValorMoraJuros", "3,21"}, {"ValorOutrosCreditos", "1"},
         {"ValorOutrasDespesas", "0,50"}, {"ValorIOF", "0,38"}, {"DataBaixa", "30/06/2025"},
         {"Sacado.TipoInscricao", "tiPessoaJuridica"}, {"Sacado.NumeroCPFCGC", "11222333000181"},
         {"Sacado.Nome", "Comércio Ltda"}, {"MotivoRejeicaoComando", "A1"}},
        {{"TipoOcorrencia", "toRetornoLiquidadoPorConta"}, {"ValorDocumento", "5,07"}, {"DataAbatimento", "01/04/2025"},
         {"DataDesconto", "01/04/2025"}, {"Sacado.TipoInscricao", "tiOutro"}, {"Sacado.NumeroCPFCGC", "998877"},
         {"Sacado.Nome", "Cooperativa"}},
    });
    EXPECT_TRUE(testsupport::matchesGolden(Texto(c.Relatorio()), "bankslip/relatorio-titulos.txt"));
}

TEST(Relatorio, OfAReturnRead)
{
    RegistrarBancos();
    PastaTemporaria pasta;
    TbsCobranca c;
    c.NomeArquivo = pasta / "retorno.ret";
    // Each pair is a column counted from 1 and the text placed there in a 400-character record.
    // Amounts are in cents, so 0000000000507 stands for 5,07.
    std::vector<std::string> linhas = {
        Colocar(400, {{1, "02RETORNO01COBRANCA"}, {47, "KELVO INDUSTRIA E COMERCIO SA"}, {77, "341"}, {95, "140325"},
                      {109, "00007"}, {395, "000001"}}),
        Colocar(400, {{1, "102"}, {4, "12345678000195"}, {18, "0057"}, {24, "12345"}, {29, "6"}, {38, "NF-1002"},
                      {63, "87654321"}, {83, "109"}, {109, "06"}, {153, "0000000000507"}, {174, "02"}, {176, "0000000000100"},
                      {267, "0000000000010"}, {296, "170325"}, {325, "COMERCIO DE MAQUINAS"}, {395, "000002"}}),
        Colocar(400, {{1, "9"}, {395, "000003"}}),
    };
    GravarArquivo(c.NomeArquivo, JuntarCrLf(linhas));
    // The report is meaningful only after a successful read, so a failure stops the test here.
    ASSERT_TRUE(c.LerRetorno());
    auto relatorio = c.Relatorio();
    // Index 2 is the third header line, after the rule and the blank line.
    relatorio[2] = "Nome do arquivo  : retorno.ret"; // the scratch folder differs from run to run
    EXPECT_TRUE(testsupport::matchesGolden(Texto(relatorio), "bankslip/relatorio-retorno-341.txt"));
}

} // namespace
