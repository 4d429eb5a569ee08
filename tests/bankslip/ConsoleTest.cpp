/*
 * Checks the codigo and valida commands against the worked examples of ExemplosBoleto, each of
 * which carries its options and the code, free field and line they must give. codigo goes from
 * options to barcode and line, and valida goes back from either of these to bank, due date and
 * value. Most runs stay in the test's process through executar, and the last test starts the built
 * program through a shell. A refused value ends with status 1 and a wrong use of the options with
 * status 2, both with nothing on stdout.
 */
#include "ExemplosBoleto.h"

#include "ConsoleDeTeste.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// The extra options go behind the example's own, and the later one counts when an option comes
// twice. A case can therefore spoil one value, such as --valor, and leave the rest of the title
// good.
std::vector<std::string> codigoDe(const ExemploBoleto& e, std::vector<std::string> extra = {})
{
    std::vector<std::string> args{"codigo"};
    args.insert(args.end(), e.opcoes.begin(), e.opcoes.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// Looked up with at(), which throws for an unknown key, so an example for a further bank needs an
// entry here and in the two maps of the valida test.
const std::map<std::string, std::string> nomes = {
    {"341", "Banco Itaú S.A."}, {"104", "Caixa Econ. Federal"}, {"237", "BRADESCO S.A."},
    {"001", "Banco do Brasil SA"}, {"756", "SICOOB"}};

TEST(KelvoBoleto, CodigoOnTheWorkedExamples)
{
    for (const auto& e : ExemplosBoleto()) {
        const Saida s = executar(codigoDe(e));
        EXPECT_EQ(s.status, 0) << e.banco << s.err;
        EXPECT_EQ(s.err, "");
        const std::string codigo = e.codigoBarras;
        // The whole output is compared, so the order of the lines counts as well. The factor is
        // cut from positions 6 to 9 of the barcode, after bank, currency and general check digit.
        EXPECT_EQ(s.out, "banco=" + std::string(e.banco) + "\nnome_banco=" + nomes.at(e.banco) + "\nnosso_numero_dv="
                             + e.digito + "\nfator=" + codigo.substr(5, 4) + "\ncampo_livre=" + e.campoLivre
                             + "\ncodigo_barras=" + codigo + "\nlinha_digitavel=" + SoDigitosDaLinha(e.linhaFormatada)
                             + "\nlinha_formatada=" + e.linhaFormatada + "\n");
    }
    const Saida p = executar(codigoDe(ExemplosBoleto()[0], {"--padrao"}));
    const auto pos = p.out.find("padrao_barras=");
    ASSERT_NE(pos, std::string::npos);
    // The pattern is the last line of the output, so everything from its name to the end is the
    // name, 227 characters and the closing line break, which is the + 1.
    EXPECT_EQ(p.out.size() - pos, std::string("padrao_barras=").size() + 227 + 1);
}

TEST(KelvoBoleto, ValidaReadsALineOrABarcodeBackIntoTheSameTitle)
{
    // Due dates and values as valida must print them. It works them out from the factor and the
    // cents in the code, not from the options of the example.
    const std::map<std::string, std::string> vencimentos = {
        {"341", "10/03/2025"}, {"104", "15/01/2026"}, {"237", "22/02/2025"}, {"001", "31/12/2025"}, {"756", "30/06/2025"}};
    const std::map<std::string, std::string> valores = {
        {"341", "123,45"}, {"104", "1500,00"}, {"237", "1,00"}, {"001", "999,99"}, {"756", "250,50"}};
    for (const auto& e : ExemplosBoleto()) {
        const std::string codigo = e.codigoBarras;
        // Shared by the three forms of input, since only the entrada= line may differ between
        // them. substr(4, 1) is the general check digit, the fifth digit of the barcode.
        const std::string comum = "banco=" + std::string(e.banco) + "\nmoeda=9\ndv_geral=" + codigo.substr(4, 1) + "\nfator="
                                  + codigo.substr(5, 4) + "\nvencimento=" + vencimentos.at(e.banco) + "\nvalor="
                                  + valores.at(e.banco) + "\ncampo_livre=" + e.campoLivre + "\ncodigo_barras=" + codigo
                                  + "\nlinha_digitavel=" + SoDigitosDaLinha(e.linhaFormatada) + "\nlinha_formatada="
                                  + e.linhaFormatada + "\n";
        for (const auto& [entrada, tipo] : {std::pair{std::string(e.linhaFormatada), "linha_digitavel"},
                                            {SoDigitosDaLinha(e.linhaFormatada), "linha_digitavel"},
                                            {codigo, "codigo_barras"}}) {
            // A fixed today keeps the result the same on whatever day the tests run, because the
            // same factor stands for more than one date.
            const Saida s = executar({"valida", entrada, "--hoje", "2025-01-01"});
            EXPECT_EQ(s.status, 0) << entrada << s.err;
            EXPECT_EQ(s.out, "entrada=" + std::string(tipo) + "\n" + comum) << entrada;
        }
    }
    // The line as five arguments; a factor nearest to another today.
    const Saida s = executar({"valida", "23791.23405", "90000.000019", "23001.234501", "7", "10000000000100", "--hoje",
                              "01/01/2001"});
    EXPECT_EQ(s.status, 0) << s.err;
    // The last argument holds factor 1000 and 0000000100 cents. Factor 1000 stands for 03/07/2000
    // and again for 22/02/2025, and with today set to 01/01/2001 the first is nearer. The date is
    // given here as day/month/year, while the loop above uses the year-first form.
    EXPECT_NE(s.out.find("\nvencimento=03/07/2000\n"), std::string::npos) << s.out;
    // Positions 6 to 9 and the ten digits after them are all zero. That is a valid slip without
    // due date or fixed value, not an error, and it needs no --hoje because there is no date to
    // choose.
    const Saida z = executar({"valida", "34199000000000000001091234567800057123457000"});
    EXPECT_EQ(z.status, 0) << z.err;
    EXPECT_NE(z.out.find("\nfator=0000\nvencimento=sem vencimento\nvalor=0,00\n"), std::string::npos) << z.out;
}

TEST(KelvoBoleto, AWrongDigitNamesTheFieldAndBothDigits)
{
    const std::string linha = SoDigitosDaLinha(ExemplosBoleto()[0].linhaFormatada);
    // Raises one digit by one, with 9 becoming 0, so the result always differs from the original
    // and is still a digit.
    const auto trocar = [](std::string t, std::size_t pos) {
        t[pos] = t[pos] == '9' ? '0' : static_cast<char>(t[pos] + 1);
        return t;
    };
    // Offsets in the 47 digits without dots: field 1 takes 0 to 9 and fields 2 and 3 take eleven
    // digits each, so their check digits stand at 9, 20 and 31, with the general one at 32. Only
    // the check digit is changed, so the expected one is still the original: 3 was there and 4 is
    // reported.
    const std::pair<std::size_t, std::string> casos[] = {
        {9, "kelvo-boleto: Campo 1: dígito verificador 3 esperado, 4 informado\n"},
        {20, "kelvo-boleto: Campo 2: dígito verificador 6 esperado, 7 informado\n"},
        {31, "kelvo-boleto: Campo 3: dígito verificador 1 esperado, 2 informado\n"},
        {32, "kelvo-boleto: Campo 4 (dígito geral): dígito verificador 1 esperado, 2 informado\n"},
    };
    for (const auto& [pos, mensagem] : casos) {
        const Saida s = executar({"valida", trocar(linha, pos)});
        EXPECT_EQ(s.status, 1);
        EXPECT_EQ(s.out, "");
        EXPECT_EQ(s.err, mensagem);
    }
    // In the barcode the general digit is at offset 4, which the message counts from one as
    // position 5.
    const Saida b = executar({"valida", trocar(ExemplosBoleto()[0].codigoBarras, 4)});
    EXPECT_EQ(b.status, 1);
    EXPECT_EQ(b.err, "kelvo-boleto: Dígito geral (posição 5): dígito verificador 1 esperado, 2 informado\n");
}

TEST(KelvoBoleto, ValidaRefusesWhatIsNoCollectionCode)
{
    const std::string linha = SoDigitosDaLinha(ExemplosBoleto()[0].linhaFormatada);
    // Each text is the good line with its start altered. The first loses a digit and has 46; the
    // last turns the currency digit from 9 to 0. Replacing the 3 by 8, or that 9 by 0, also upsets
    // the check digit of field 1, yet the message must say what kind of code it is.
    const std::pair<std::string, std::string> casos[] = {
        {linha.substr(1), "Informe 44 dígitos (código de barras) ou 47 (linha digitável); foram informados 46"},
        {"3419A" + linha.substr(5), "tem caracteres que não são dígitos, pontos nem espaços"},
        {"3419-" + linha.substr(5), "tem caracteres que não são dígitos, pontos nem espaços"},
        {"8" + linha.substr(1), "Linha de arrecadação (começa com 8): não é um boleto de cobrança"},
        {"3410" + linha.substr(4), "Moeda 0: um boleto de cobrança é em reais (moeda 9)"},
    };
    for (const auto& [texto, mensagem] : casos) {
        const Saida s = executar({"valida", texto});
        EXPECT_EQ(s.status, 1) << texto;
        EXPECT_NE(s.err.find(mensagem), std::string::npos) << s.err;
        EXPECT_EQ(s.out, "");
    }
}

TEST(KelvoBoleto, ValuesThatDoNotParseAreRefusedNamingTheOption)
{
    const auto& e = ExemplosBoleto()[0];
    // The faults lie in the values and not in the options: a day that does not exist, a thousands
    // point, three decimals, a minus sign, a point for the comma. Writing to a read-only property
    // belongs here with status 1, while a property that does not exist is a usage error.
    const std::pair<std::vector<std::string>, std::string> casos[] = {
        {{"--vencimento", "31/02/2025"}, "--vencimento: DataVencimento: \"31/02/2025\" não é uma data"},
        {{"--vencimento", "10/03/2025 10:00"}, "--vencimento: DataVencimento: \"10/03/2025 10:00\" não é uma data"},
        {{"--vencimento", "2025-3-10"}, "--vencimento:"},
        {{"--valor", "1.234,56"}, "--valor: ValorDocumento: \"1.234,56\" não é um valor"},
        {{"--valor", "12,345"}, "--valor: ValorDocumento: \"12,345\" não é um valor"},
        {{"--valor", "-1,00"}, "--valor:"},
        {{"--valor", "1234.5"}, "--valor:"},
        {{"--cobranca-registrada", "x"}, "--cobranca-registrada: CobrancaRegistrada: \"x\" não é um número inteiro"},
        {{"--hoje", "amanhã"}, "--hoje: \"amanhã\" não é uma data"},
        {{"--campo", "EspecieDocumento=edNada"}, "--campo EspecieDocumento: EspecieDocumento: \"edNada\" não é um valor de TEspecieDocumento"},
        {{"--campo", "Sacado.Endereco.CEP=013101001"}, "CEP \"013101001\" tem mais de 8 caracteres"},
        {{"--campo", "Cedente.ContaBancaria.Banco.Nome=X"}, "é somente leitura"},
        {{"--nosso-numero", "123456789"}, "Nosso número 123456789 tem mais de 8 dígitos para o banco 341"},
        {{"--banco", "999"}, "Os boletos para o banco 999 não estão disponíveis"},
    };
    for (const auto& [extra, mensagem] : casos) {
        const Saida s = executar(codigoDe(e, extra));
        EXPECT_EQ(s.status, 1) << mensagem;
        EXPECT_NE(s.err.find(mensagem), std::string::npos) << s.err;
        // One line break means one message and no usage text after it.
        EXPECT_EQ(std::count(s.err.begin(), s.err.end(), '\n'), 1) << s.err;
        EXPECT_EQ(s.out, "");
    }
}

TEST(KelvoBoleto, CampoSetsAnyPublishedProperty)
{
    const auto& e = ExemplosBoleto()[2]; // 237
    // Gives --campo both with a separate value and joined by =. In the 25 digits expected, 7654321
    // from --cedente fills places 18 to 24. The CEP is accepted with its hyphen, and the value
    // with blanks and accents arrives as one argument.
    const Saida s = executar(codigoDe(e, {"--campo", "Cedente.ContaBancaria.BancoCorrespondente=707", "--cedente", "7654321",
                                          "--campo", "EspecieDocumento=edDuplicataMercantil", "--campo",
                                          "Sacado.Endereco.CEP=01310-100", "--campo=Sacado.NumeroCPFCGC=123.456.789-01",
                                          "--campo", "Instrucoes=Não receber após o vencimento"}));
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_NE(s.out.find("campo_livre=1234090000000012376543210\n"), std::string::npos) << s.out;
    // --cedente-7 is a switch without a value, so the option after it is read as usual; the seven
    // digits of the code then open the free field.
    const Saida c = executar(codigoDe(ExemplosBoleto()[1], {"--cedente-7", "--cedente", "7654321"}));
    EXPECT_NE(c.out.find("campo_livre=7654321000100040000000013"), std::string::npos) << c.out << c.err;
}

TEST(KelvoBoleto, UsageErrorsExitWithTwoAndTheUsageLine)
{
    const auto& e = ExemplosBoleto()[0];
    std::vector<std::string> semValor = codigoDe(e);
    // The option has to be the very last argument, or the next one would be taken as its value.
    semValor.push_back("--carteira");
    // Most cases add one fault to a complete command, so the message can only come from that
    // fault. --banc shows that a shortened name is not accepted, and --padrao=1 that a switch
    // refuses a value.
    const std::pair<std::vector<std::string>, std::string> casos[] = {
        {{}, "Falta o comando: codigo, valida, remessa, retorno, pdf ou imagem."},
        {{"gerar"}, "O comando gerar não existe."},
        {codigoDe(e, {"--banc", "1"}), "A opção --banc não existe."},
        {semValor, "A opção --carteira precisa de um valor."},
        {{"codigo", "--banco", "341", "--nosso-numero", "1", "--valor", "1"}, "falta a opção --vencimento"},
        {{"codigo", "--nosso-numero", "1", "--vencimento", "10/03/2025", "--valor", "1"}, "falta a opção --banco"},
        {codigoDe(e, {"--campo", "Cedente.Inexistente=1"}), "--campo: o título não tem a propriedade Cedente.Inexistente"},
        {codigoDe(e, {"--campo", "NossoNumero"}), "--campo pede CAMINHO=VALOR"},
        {codigoDe(e, {"--padrao=1"}), "A opção --padrao não leva valor."},
        {codigoDe(e, {"avulso"}), "A opção avulso não existe."},
        {{"valida"}, "valida pede o código de barras ou a linha digitável"},
        {{"valida", e.codigoBarras, "--depressa"}, "A opção --depressa não existe."},
        {{"valida", e.codigoBarras, "--hoje"}, "A opção --hoje precisa de um valor."},
    };
    for (const auto& [args, mensagem] : casos) {
        const Saida s = executar(args);
        EXPECT_EQ(s.status, 2) << mensagem;
        EXPECT_NE(s.err.find("kelvo-boleto: " + mensagem), std::string::npos) << s.err;
        // The same usage text is expected for valida and for a missing command, so it has to
        // contain the codigo line in these cases too.
        EXPECT_NE(s.err.find("\nUso: kelvo-boleto codigo"), std::string::npos) << s.err;
        EXPECT_EQ(s.out, "");
    }
    // Help that was asked for is a success and goes to stdout, unlike the usage text after an
    // error.
    const Saida ajuda = executar({"--help"});
    EXPECT_EQ(ajuda.status, 0);
    EXPECT_NE(ajuda.out.find("kelvo-boleto valida TEXTO"), std::string::npos);
}

TEST(KelvoBoleto, TheBuiltProgramSpeaksThroughItsStreamsAndStatus)
{
    const auto& e = ExemplosBoleto()[0];
    std::string comando = KELVO_BOLETO;
    // Single quotes keep blanks in an argument away from the shell. This works as long as no
    // option of the example contains a single quote itself.
    for (const auto& a : codigoDe(e))
        comando += " '" + a + "'";
    // Appends to saida what the command writes to stdout, with stderr thrown away, and returns its
    // exit status, or -1 if it did not end by itself. pclose gives a wait status, which has to be
    // unpacked before it can be compared with 0 or 2.
    const auto rodar = [](const std::string& c, std::string& saida) {
        FILE* p = popen((c + " 2>/dev/null").c_str(), "r");
        std::array<char, 512> buf{};
        while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p))
            saida.append(buf.data(), n);
        const int status = pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string saida;
    EXPECT_EQ(rodar(comando, saida), 0);
    EXPECT_NE(saida.find("codigo_barras=" + std::string(e.codigoBarras) + "\n"), std::string::npos) << saida;
    std::string nada;
    // The missing options must reach the shell as status 2, with stdout left empty so that a
    // script reading it gets nothing.
    EXPECT_EQ(rodar(std::string(KELVO_BOLETO) + " codigo --banco 341", nada), 2);
    EXPECT_EQ(nada, "");
}

} // namespace
