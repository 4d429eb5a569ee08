/*
 * Runs the remessa and retorno commands in the test's own process and compares the exit status,
 * both output streams and the files left on disk. Each test works in a PastaTemporaria of its own,
 * writes its input there or takes the shared sample, and calls executar with the arguments a user
 * would type. Status 0 means done, 1 that the content was refused, and 2 that the arguments
 * themselves were wrong. The remessa tests also hold that a refusal leaves no new file and keeps
 * an old one unchanged. The retorno tests feed in bank files built from line fixtures.
 */
#include "CobrancaDeTeste.h"
#include "RetornosDeTeste.h"

#include "ConsoleDeTeste.h"

#include "testsupport/Golden.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Several tests read this sample or append to it, so its three titles and its bank, 341, are part
// of what they expect. Changing it also means renewing the golden file.
const std::string amostra = std::string(KELVO_TEST_DATA) + "/bankslip/remessa-341.txt";

// Runs the sample twice, first with the default handling of a name that is too long and then with
// --estrito. The same 43-character name is cut with a warning in the first run and stops the
// second.
TEST(KelvoBoletoRemessa, TheSampleInputGivesTheGoldenRemittance)
{
    PastaTemporaria pasta;
    const std::string arquivo = pasta / "COBRANCA.REM";
    const Saida s = executar({"remessa", "--entrada", amostra, "--saida", arquivo});
    EXPECT_EQ(s.status, 0) << s.err;
    // Three titles give five lines because CNAB400 adds one header and one trailer to the single
    // line of each title. The paths and counts go to stdout, apart from the warnings.
    EXPECT_EQ(s.out, "arquivo=" + arquivo + "\nlayout=cnab400\nbanco=341\ntitulos=3\nlinhas=5\n");
    // Positions 235 to 264, both ends included, make 264 - 235 + 1 = 30 characters. Lengths are
    // counted in characters and not in bytes: the name has 43 characters but takes 46 bytes in
    // UTF-8, as é, á and í take two each. The status stays 0 with this warning.
    EXPECT_EQ(s.err, "aviso: Título 2 (nosso número 87654321): Sacado.Nome cortado em 30 caracteres (posições 235 a 264): "
                     "\"Comércio de Máquinas Agrícolas do Vale Ltda\"\n");
    EXPECT_TRUE(testsupport::fileMatchesGolden(arquivo, "bankslip/remessa-341.rem"));

    // Strict: the cut is refused and nothing is written.
    const std::string estrito = pasta / "ESTRITO.REM";
    // A file name of its own is needed here: the first run has already created COBRANCA.REM, so
    // its absence could not be checked.
    const Saida e = executar({"remessa", "--entrada", amostra, "--saida", estrito, "--estrito"});
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.out, "");
    EXPECT_NE(e.err.find("kelvo-boleto: Título 2 (nosso número 87654321): Sacado.Nome tem 43 caracteres e o campo, 30"),
              std::string::npos)
        << e.err;
    EXPECT_FALSE(std::filesystem::exists(estrito));
}

// Runs one input file three times, changing the options and then the input, to show that the
// layout comes from the command line, that cnab400 is used when no --layout is given, and where
// the columns of the CNAB240 lines fall.
TEST(KelvoBoletoRemessa, LayoutAndTestOptions)
{
    PastaTemporaria pasta;
    const std::string entrada = pasta / "entrada.txt";
    // The title is the last section and the text ends with a line break. The third run depends on
    // both, since it adds a key to the title just by appending a line.
    GravarArquivo(entrada, "[arquivo]\nNumeroArquivo=7\nDataArquivo=14/03/2025 10:30:05\n[cedente]\nNome=Kelvo Indústria e "
                           "Comércio SA\nTipoInscricao=tiPessoaJuridica\nNumeroCPFCGC=12345678000195\n"
                           "ContaBancaria.Banco.Codigo=104\nContaBancaria.CodigoAgencia=0057\n"
                           "ContaBancaria.DigitoAgencia=3\nContaBancaria.NumeroConta=12345\nContaBancaria.DigitoConta=6\n"
                           "CodigoCedente=123456\n[titulo]\nNossoNumero=12345678\nDataDocumento=01/03/2025\n"
                           "DataVencimento=10/03/2025\nValorDocumento=123,45\nCarteira=14\nSacado.Nome=Maria\n"
                           "Cedente.Nome=Outro Cedente\n");
    const std::string arquivo = pasta / "r.rem";
    const Saida s = executar({"remessa", "--entrada", entrada, "--saida", arquivo, "--layout", "cnab240", "--teste"});
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(s.out, "arquivo=" + arquivo + "\nlayout=cnab240\nbanco=104\ntitulos=1\nlinhas=6\n");
    const auto linhas = LinhasCrLf(LerArquivo(arquivo));
    // One title takes six CNAB240 lines: file header, batch header, segments P and Q, batch
    // trailer and file trailer. This has to be an ASSERT, because the lines below index into the
    // vector.
    ASSERT_EQ(linhas.size(), 6u);
    // substr counts from zero and the layout from one, so offset 191 is column 192 of the file
    // header.
    EXPECT_EQ(linhas[0].substr(191, 13), "REMESSA-TESTE");
    // A Cedente. key of a title overrides the file's beneficiary for that title.
    EXPECT_EQ(linhas[0].substr(72, 13), "OUTRO CEDENTE");

    // Leaves out --layout and --teste and writes over the file of the first run, which is allowed
    // as long as the target is not the input.
    const Saida q = executar({"remessa", "--entrada", entrada, "--saida", arquivo});
    ASSERT_EQ(q.status, 0) << q.err;
    EXPECT_NE(q.out.find("layout=cnab400\n"), std::string::npos);

    // The seu número of segment P (63-73) is a text: left-aligned and filled with blanks.
    GravarArquivo(entrada, LerArquivo(entrada) + "SeuNumero=NF-2001\n");
    const Saida p = executar({"remessa", "--entrada", entrada, "--saida", arquivo, "--layout", "cnab240"});
    ASSERT_EQ(p.status, 0) << p.err;
    const auto segmentos = LinhasCrLf(LerArquivo(arquivo));
    ASSERT_EQ(segmentos.size(), 6u);
    // Segment P is the third line, after the two headers, and its letter stands in column 14.
    // Checking it first makes sure that the next offsets are read from the right segment.
    EXPECT_EQ(segmentos[2].substr(13, 1), "P");
    // NF-2001 has seven characters, so four blanks fill the eleven columns.
    EXPECT_EQ(segmentos[2].substr(62, 11), "NF-2001    ");
}

// A layout or a test remittance that the bank's layout has not is refused naming the bank, and
// nothing is written: an existing file of that name stays as it was. The input is never the output.
TEST(KelvoBoletoRemessa, WhatTheBanksLayoutHasNotIsRefused)
{
    PastaTemporaria pasta;
    const std::string entrada104 = pasta / "entrada-104.txt";
    GravarArquivo(entrada104, "[cedente]\nNome=Kelvo\nTipoInscricao=tiPessoaJuridica\nNumeroCPFCGC=12345678000195\n"
                              "ContaBancaria.Banco.Codigo=104\nContaBancaria.CodigoAgencia=0057\n"
                              "ContaBancaria.NumeroConta=12345\nContaBancaria.DigitoConta=6\nCodigoCedente=123456\n"
                              "[titulo]\nNossoNumero=12345678\nDataDocumento=01/03/2025\nDataVencimento=10/03/2025\n"
                              "ValorDocumento=123,45\nCarteira=14\nSacado.Nome=Maria\n");
    const std::string arquivo = pasta / "r.rem";
    // Each case has an input of its own because the answer depends on bank and layout together:
    // 104 accepts --teste in cnab240, as LayoutAndTestOptions shows, but not in cnab400. The
    // second case gives no layout, and its message shows that the default one was judged.
    const struct {
        std::vector<std::string> opcoes;
        std::string entrada;
        std::string mensagem;
    } casos[] = {
        {{"--layout", "cnab240"}, amostra, "kelvo-boleto: O banco 341 não tem o leiaute CNAB240.\n"},
        {{"--teste"}, amostra,
         "kelvo-boleto: O banco 341 não tem remessa de teste no leiaute CNAB400: o arquivo seria igual a uma remessa real.\n"},
        {{"--layout", "cnab400", "--teste"}, entrada104,
         "kelvo-boleto: O banco 104 não tem remessa de teste no leiaute CNAB400: o arquivo seria igual a uma remessa real.\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        // The old content is put back before each case, so a case that wrote to the target cannot
        // upset the next one.
        GravarArquivo(arquivo, "anterior");
        std::vector<std::string> args = {"remessa", "--entrada", c.entrada, "--saida", arquivo};
        args.insert(args.end(), c.opcoes.begin(), c.opcoes.end());
        const Saida s = executar(args);
        EXPECT_EQ(s.status, 1);
        EXPECT_EQ(s.out, "");
        EXPECT_NE(s.err.find(c.mensagem), std::string::npos) << s.err;
        EXPECT_EQ(LerArquivo(arquivo), "anterior");
    }

    const std::string copia = pasta / "copia.txt";
    // The command is pointed at a copy because, if the refusal ever failed, the output would land
    // on the input and destroy the sample for the other tests.
    GravarArquivo(copia, LerArquivo(amostra));
    const std::string atalho = pasta / "atalho.txt";
    std::filesystem::create_symlink(copia, atalho);
    // The link has another name but leads to the same file, so comparing the two paths as text
    // would not be enough. The message repeats the name given as --saida, and the status is 2
    // because the fault is in the arguments.
    for (const std::string& saida : {copia, atalho}) {
        const Saida s = executar({"remessa", "--entrada", copia, "--saida", saida});
        EXPECT_EQ(s.status, 2) << saida;
        EXPECT_NE(s.err.find("kelvo-boleto: --entrada e --saida são o mesmo arquivo (" + saida + ")"), std::string::npos)
            << s.err;
        EXPECT_EQ(LerArquivo(copia), LerArquivo(amostra));
    }
}

// The titles are written as they are read: one refused after others were written leaves the
// target as it was, and nothing beside it.
TEST(KelvoBoletoRemessa, ATitleRefusedAfterOthersLeavesTheTargetAsItWas)
{
    PastaTemporaria pasta;
    const std::string entrada = pasta / "entrada.txt";
    // The fourth title has a nosso número of twelve digits, where bank 341 takes at most eight.
    // The three titles before it are good, so the refusal comes when part of the work is already
    // done.
    GravarArquivo(entrada, LerArquivo(amostra) + "[titulo]\nNossoNumero=123456789012\nDataVencimento=10/03/2025\n"
                                                 "ValorDocumento=1,00\nCarteira=109\n");
    const std::string arquivo = pasta / "COBRANCA.REM";
    GravarArquivo(arquivo, "anterior");
    const Saida s = executar({"remessa", "--entrada", entrada, "--saida", arquivo});
    EXPECT_EQ(s.status, 1);
    EXPECT_NE(s.err.find("Título 4 (nosso número 123456789012)"), std::string::npos) << s.err;
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(LerArquivo(arquivo), "anterior");
    // Counting the folder's entries also finds a partly written or temporary file under a name the
    // test does not know.
    int arquivos = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(std::filesystem::path(pasta / "")))
        ++arquivos;
    EXPECT_EQ(arquivos, 2); // the input and the target
}

TEST(KelvoBoletoRemessa, TheInputFileIsRefusedWithItsNameAndLine)
{
    PastaTemporaria pasta;
    const std::string base = "[cedente]\nNome=K\nContaBancaria.Banco.Codigo=341\n";
    const std::pair<std::string, std::string> casos[] = {
        {base + "[sacado]\n", ":4: seção desconhecida: [sacado]"},
        {"Nome=K\n", ":1: a chave Nome está fora de uma seção"},
        {base + "Apelido=K\n", ":4: chave desconhecida: Cedente.Apelido"},
        {base + "[titulo]\nNossoNumero=1\nValorDocumento=12.345,67\n",
         ":6: ValorDocumento: \"12.345,67\" não é um valor com vírgula decimal e até duas casas (1234,56)"},
        {base + "[titulo]\nDataVencimento=31/02/2025\n", ":5: DataVencimento: \"31/02/2025\" não é uma data"},
        {base + "[titulo]\nEspecieDocumento=edDuplicata\n", ":5: EspecieDocumento: \"edDuplicata\" não é um valor de"},
        {base + "[titulo]\nSacado.Endereco.CEP=013101000\n", ":5: "},
        {base + "[titulo]\nSacado.Nome=Jos\xE9\n", ":5: o texto não é UTF-8 válido (coluna 16)"},
        {"[arquivo]\nLayoutArquivo=laCNAB500\n" + base, ":2: LayoutArquivo: \"laCNAB500\" não é um valor de TLayoutArquivo"},
        {"[arquivo]\nSenha=1\n" + base, ":2: chave desconhecida na seção [arquivo]: Senha"},
        {base + "[cedente]\n", ":4: a seção [cedente] aparece mais de uma vez"},
        {base + "linha solta\n", ":4: a linha não é CHAVE=VALOR nem uma seção: linha solta"},
    };
    for (const auto& [texto, mensagem] : casos) {
        const std::string entrada = pasta / "entrada.txt";
        GravarArquivo(entrada, texto);
        const std::string arquivo = pasta / "r.rem";
        const Saida s = executar({"remessa", "--entrada", entrada, "--saida", arquivo});
        EXPECT_EQ(s.status, 1) << mensagem;
        EXPECT_NE(s.err.find("kelvo-boleto: " + entrada + mensagem), std::string::npos) << s.err;
        // No case writes r.rem, so the name can be used again in each round without removing
        // anything.
        EXPECT_FALSE(std::filesystem::exists(arquivo)) << mensagem;
    }
    // These fail with status 2 before any content matters. The file x is not created here, and a
    // missing file would give status 1 and another message, so a wrong --formato or --banco has to
    // be noticed first.
    const std::pair<std::vector<std::string>, std::string> usos[] = {
        {{"remessa", "--saida", "x"}, "falta a opção --entrada"},
        {{"remessa", "--entrada", amostra}, "falta a opção --saida"},
        {{"remessa", "--entrada", amostra, "--saida", "x", "--layout", "cnab500"}, "--layout: \"cnab500\" não é cnab240 nem cnab400"},
        {{"retorno"}, "falta o arquivo de retorno"},
        {{"retorno", "x", "--formato", "csv"}, "--formato: \"csv\" não é relatorio nem tsv"},
        {{"retorno", "x", "--banco", "34a"}, "--banco: \"34a\" não é um código de banco de três dígitos"},
    };
    for (const auto& [args, mensagem] : usos) {
        const Saida s = executar(args);
        EXPECT_EQ(s.status, 2) << mensagem;
        // The usage line that follows is the one of the command given, which is why args[0] ends
        // the expected text.
        EXPECT_NE(s.err.find("kelvo-boleto: " + mensagem + "\nUso: kelvo-boleto " + args[0]), std::string::npos) << s.err;
    }
}

// Reads each fixture twice, as tsv, compared in full, and as the default report, of which only the
// opening and the type of movement are checked.
TEST(KelvoBoletoRetorno, EachFixtureInBothFormats)
{
    PastaTemporaria pasta;
    // tsv holds the expected rows without the heading, and aviso the whole of stderr, empty where
    // no warning is due. Two tabs in a row stand for an empty column, such as a motivo or
    // data_credito the bank did not send.
    struct Caso {
        const char* nome;
        std::vector<std::string> linhas;
        std::string tsv;
        std::string aviso;
    } casos[] = {
        {"341", Retorno341(),
         "toRetornoRegistroConfirmado\t02\t\t12345678\tNF-1001/1\t109\tedDuplicataMercantil\t\t123,45\t2,50\t0,00\t0,00\t0,00\t0,00\t"
         "0,00\t0,00\t\tJOSE DA CONCEICAO ARAUJO\n"
         "toRetornoLiquidado\t06\t\t87654321\tNF-1002\t109\tedNotaPromissoria\t\t5,07\t1,00\t0,00\t0,00\t0,10\t0,00\t0,00\t0,00\t"
         "17/03/2025\tCOMERCIO DE MAQUINAS\n"
         "toRetornoRegistroRecusado\t03\t\t00000555\t3\t109\tedOutros\t\t98765,43\t2,50\t0,00\t0,00\t0,00\t0,00\t0,00\t0,00\t\t"
         "COOPERATIVA RURAL\n"
         "toRetornoOutrasOcorrencias\t99\t\t00000556\t4\t109\tedDuplicataServico\t\t1,00\t2,50\t0,00\t0,00\t0,00\t0,00\t0,00\t0,00"
         "\t\tMARIA\n",
         ""},
        {"104-cnab400", Retorno104Cnab400(),
         "toRetornoRegistroConfirmado\t01\t\t0012345670\tNF-0012345670\t14\tedRecibo\t\t123,45\t1,50\t0,00\t0,00\t0,00\t0,00"
         "\t0,00\t0,00\t\tSACADO 0012345670\n"
         "toRetornoLiquidado\t21\t\t0012345678\tNF-0012345678\t14\tedRecibo\t\t123,45\t1,50\t0,00\t0,00\t0,00\t0,00\t0,00\t0,00"
         "\t17/03/2025\tSACADO 0012345678\n"
         "toRetornoRegistroRecusado\t99\t048\t0087654321\tNF-0087654321\t14\tedRecibo\t\t5,07\t1,50\t0,00\t0,00\t0,00\t0,00\t0,00"
         "\t0,00\t\tSACADO 0087654321\n"
         "toRetornoOutrasOcorrencias\t50\t\t0000000555\tNF-0000000555\t14\tedRecibo\t\t1,00\t1,50\t0,00\t0,00\t0,00\t0,00\t"
         "0,00\t0,00\t\tSACADO 0000000555\n",
         ""},
        {"104-cnab240", Retorno240(),
         "toRetornoLiquidado\t06\tA1B2\t00000123450\tSEU450\t\tedRecibo\t10/03/2025\t123,45\t1,50\t0,00\t2,00\t0,50\t0,00\t0,07\t0,00"
         "\t17/03/2025\tJOSE DA CONCEICAO\n"
         "toRetornoRegistroConfirmado\t02\tA1B2\t00000123451\tSEU451\t\tedRecibo\t\t5,07\t1,50\t0,00\t0,00\t0,00\t0,00\t0,00\t0,00"
         "\t\tMARIA\n"
         "toRetornoRegistroRecusado\t03\tA1B2\t00000999999\tSEU999\t\tedRecibo\t31/12/2025\t100,00\t1,50\t0,00\t2,00\t0,00\t0,00\t"
         "0,07\t0,00\t\tCOOPERATIVA\n",
         "aviso: linha 6: segmento Y ignorado\n"},
    };
    // The eighteen names fix the column order for all three fixtures, so a new column has to be
    // added here and in each expected row.
    const std::string cabecalho = "tipo_ocorrencia\tocorrencia_original\tmotivo\tnosso_numero\tseu_numero\tcarteira\tespecie\t"
                                  "vencimento\tvalor_documento\tdespesa_cobranca\tabatimento\tdesconto\tmora_juros\t"
                                  "outros_creditos\toutras_despesas\tiof\tdata_credito\tsacado\n";
    for (const auto& c : casos) {
        const std::string arquivo = pasta / (std::string(c.nome) + ".ret");
        GravarArquivo(arquivo, JuntarCrLf(c.linhas));
        const Saida t = executar({"retorno", arquivo, "--formato", "tsv"});
        EXPECT_EQ(t.status, 0) << c.nome << t.err;
        EXPECT_EQ(t.out, cabecalho + c.tsv) << c.nome;
        // A segment that is not handled gives a warning, not an error: the CNAB240 fixture still
        // ends with status 0, and its three titles are all listed.
        EXPECT_EQ(t.err, c.aviso) << c.nome;
        const Saida r = executar({"retorno", arquivo});
        EXPECT_EQ(r.status, 0) << c.nome << r.err;
        EXPECT_TRUE(r.out.starts_with(std::string(80, '=') + "\n\nNome do arquivo  : " + arquivo + "\n")) << r.out;
        EXPECT_NE(r.out.find("Tipo de movimento: Retorno\n"), std::string::npos) << c.nome;
    }
}

// First insists on the bank and layout the file really has, which must be accepted, and then on
// wrong ones.
TEST(KelvoBoletoRetorno, ABankOrLayoutInsistedOnAndTheRefusals)
{
    PastaTemporaria pasta;
    const std::string r341 = pasta / "341.ret";
    GravarArquivo(r341, JuntarCrLf(Retorno341()));
    const std::string r240 = pasta / "240.ret";
    GravarArquivo(r240, JuntarCrLf(Retorno240()));
    EXPECT_EQ(executar({"retorno", r341, "--banco", "341", "--layout", "cnab400"}).status, 0);
    // The messages give both what the file is and what was asked for. In the last case the / of
    // the folder binds tighter than +, so the path is complete before it is joined to the text.
    const std::pair<std::vector<std::string>, std::string> casos[] = {
        {{"retorno", r341, "--banco", "653"}, "kelvo-boleto: Arquivo " + r341 + ", linha 1: Este não é um retorno de cobrança "
                                              "do banco 653 - Banco Indusval S. A. - Voiter (o arquivo é do banco 341)\n"},
        {{"retorno", r341, "--layout", "cnab240"}, "kelvo-boleto: Arquivo " + r341 + ", linha 1: o arquivo é cnab400 e foi pedido cnab240\n"},
        {{"retorno", r240, "--banco", "104", "--layout", "cnab400"},
         "kelvo-boleto: Arquivo " + r240 + ", linha 1: o arquivo é cnab240 e foi pedido cnab400\n"},
        {{"retorno", pasta / "nenhum.ret"}, "kelvo-boleto: O arquivo " + pasta / "nenhum.ret" + " não foi localizado\n"},
    };
    for (const auto& [args, erro] : casos) {
        const Saida s = executar(args);
        EXPECT_EQ(s.status, 1) << erro;
        // The comparison is with the whole of stderr, so no usage line may follow: the arguments
        // were well formed and only the file did not suit them.
        EXPECT_EQ(s.err, erro);
        EXPECT_EQ(s.out, "");
    }
}

} // namespace
