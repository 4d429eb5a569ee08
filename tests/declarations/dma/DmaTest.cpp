// Bahia's DMA: the file of a small month (golden, and the record file checker), a month without
// exits, the values it refuses with the target left as it was, and the console.

#include "DmaFixture.h"
#include "declcheck/RecordFileChecker.h"

#include "declarations/common/Registro.h"
#include "declarations/dma/GeracaoDma.h"
#include "declarations/dma/TF_ExportacaoDMA.h"
#include "tools/kelvo-declaracao/DeclaracaoConsole.h"

#include "base/DateTime.h"
#include "testdb/TestDatabase.h"
#include "testsupport/DialogScript.h"
#include "testsupport/Golden.h"

#include <QString>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

// The same table drives both the splitting of a file into its lines and the check of their
// contents, so the order tests and the checker runs read one layout.
const std::string kTabelaDma = std::string(KELVO_TEST_DATA) + "/declaracoes/dma/registros.tsv";

// The record types of a file, in their order, one per line.
std::string tipos(const std::string& caminho)
{
    // The result ends with a blank after the last type, which is why the expected strings below
    // end with one too. Record 13 also shows the character at offset 16, so its lines read "13S"
    // and "13E" and their order can be told. A line of type 13 shorter than 16 characters would
    // throw out of substr.
    std::string r;
    for (const testsupport::LinhaLida& l : testsupport::checkerDma(kTabelaDma).linhas(caminho))
        r += l.texto.substr(0, 2) + (l.texto.substr(0, 2) == "13" ? l.texto.substr(16, 1) : "") + " ";
    return r;
}

// Google Test builds a new fixture object for each test, so each TEST_F has its own directory,
// database and month, and may change rows without undoing it.
class DmaTest : public ::testing::Test {
protected:
    void SetUp() override { e = dmatest::montaMes(t.conn(), dir.file("dma.txt")); }

    // The result of the run goes to the dialogs' shared instance, so a test that expects a
    // successful run sets up its DialogScript before calling this.
    framework::GeracaoArquivo::Resultado gera()
    {
        return declaracoes::dma::geraArquivoDma(t.conn(), e, ui::Dialogs::instance());
    }

    testdb::TempDir dir;
    testdb::TestDatabase t;
    declaracoes::dma::Entradas e;
};

TEST_F(DmaTest, TheMonthsFilePassesTheChecker)
{
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
    const auto r = gera();
    EXPECT_EQ(r.caminho, e.arquivo);
    EXPECT_TRUE(testsupport::fileMatchesGolden(r.caminho, "declaracoes/dma/mes.txt"));
    EXPECT_EQ(testsupport::checkerDma(kTabelaDma).verifica(r.caminho), std::vector<std::string>());
    // Two establishments of one registration; the imports and the participant without state are no
    // state of records 08 and 09; exits' record 13 before the entries'.
    EXPECT_EQ(tipos(r.caminho), "00 01 01 08 08 09 09 10 10 10 10 10 11 11 11 11 11 13S 13E 14 15 16 17 17 21 22 99 ");
}

// The form keeps the month of the period's start and the trimmed path, and reports the file.
TEST_F(DmaTest, TheFormWritesTheMonthOfThePeriodsStart)
{
    // The path goes in with two blanks before it and one after, so the comparison with e.arquivo
    // below holds only if the form trims both ends. The period's last day is given as well, but
    // year and month are taken from the first.
    declaracoes::dma::TF_ExportacaoDMA f(nullptr, 1, 100, base::DateTime::fromParts(2024, 1, 1),
                                         base::DateTime::fromParts(2024, 1, 31), QString::fromStdString("  " + e.arquivo + " "));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("DMA"));
    EXPECT_EQ(f.v_Ano, 2024);
    EXPECT_EQ(f.v_Mes, 1);
    EXPECT_EQ(f.v_caminhoArquivo.toStdString(), e.arquivo);
    EXPECT_FALSE(f.ArquivoGerado());
    {
        // The inner scope confines the script to the successful run; the refused run further down
        // has no message scripted.
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        f.GerarArquivo();
    }
    EXPECT_TRUE(f.ArquivoGerado());
    EXPECT_TRUE(testsupport::fileMatchesGolden(e.arquivo, "declaracoes/dma/mes.txt"));

    // A refused run reports no file.
    t.conn().execute("DELETE FROM KELVO_FIS.CONFIGURACAO_EXERCICIO");
    // The flag is still true from the first run here, so the check after this line shows that a
    // refused run resets it, not just that it was never set.
    EXPECT_THROW(f.GerarArquivo(), declaracoes::RecusaDeclaracao);
    EXPECT_FALSE(f.ArquivoGerado());
}

TEST(DmaSemSaidas, AMonthWithoutExitsWritesNoExitRecordsButTheAssessments)
{
    testdb::TempDir dir;
    testdb::TestDatabase t;
    // With false as the last argument the month is built without its exits. Against the full month
    // the nine lines of types 09 (2), 11 (5), 13S (1) and 16 (1) fall away, so 27 lines become 18,
    // while 14 and 15 stay.
    const auto e = dmatest::montaMes(t.conn(), dir.file("dma.txt"), false);
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
    const auto r = declaracoes::dma::geraArquivoDma(t.conn(), e, ui::Dialogs::instance());
    EXPECT_EQ(tipos(r.caminho), "00 01 01 08 08 10 10 10 10 10 13E 14 15 17 17 21 22 99 ");
    EXPECT_EQ(testsupport::checkerDma(kTabelaDma).verifica(r.caminho), std::vector<std::string>());
}

// Each value the file cannot carry is refused with what it stands for; the file already at the
// target stays as it was.
TEST_F(DmaTest, WhatTheFileCannotCarryIsRefusedAndTheTargetStays)
{
    struct Caso {
        // Shown by SCOPED_TRACE when a case fails, as the loop runs them under one test name.
        const char* nome;
        // Spoils one value of a month that is otherwise complete, so that the refusal can only
        // come from that value.
        std::function<void(db::Connection&)> prepara;
        // Looked up as a part of the exception's text, so a case may give just the beginning, as
        // the phone and the negative amount do. Positions are inclusive: 9 to 16 is 16 - 9 + 1 = 8
        // digits, one too few for 123456789.
        const char* mensagem;
    } casos[] = {
        {"no configuration", [](db::Connection& c) { c.execute("DELETE FROM KELVO_FIS.CONFIGURACAO_EXERCICIO"); },
         "DMA: a empresa 1 não tem configuração de exercício para o mês 01/2024."},
        {"postcode without city",
         [](db::Connection& c) { c.execute("UPDATE KELVO_FIS.EMPRESA SET CEP = '99999999' WHERE CODIGO_EMPRESA = 3"); },
         "DMA, registro 01: o CEP \"99999999\" do estabelecimento 3 não leva a nenhuma cidade."},
        {"nine-digit registration",
         [](db::Connection& c) { c.execute("UPDATE KELVO_FIS.EMPRESA SET INSCRICAO_ESTADUAL = '123456789'"); },
         "DMA, registro 01, campo \"INSCRICAO_ESTADUAL\": o valor 123456789 tem 9 algarismos e o campo cabe 8 "
         "(posições 9 a 16) (estabelecimento 1)"},
        {"CPF over 11 digits",
         [](db::Connection& c) { c.execute("UPDATE KELVO_FIS.CONFIGURACAO_EXERCICIO SET CONTADOR_CPF = '1234567890123'"); },
         "DMA, registro 00, campo \"CPF_RESPONSAVEL\": o valor 1234567890123 tem 13 algarismos e o campo cabe 11 "
         "(posições 9 a 19) (empresa 1)"},
        {"office postcode of 7 digits",
         [](db::Connection& c) { c.execute("UPDATE KELVO_FIS.CONFIGURACAO_EXERCICIO SET CEP_ESCRITORIO_CONTABIL = '4002000'"); },
         "DMA, registro 22, campo CEP_CONTABILISTA: o CEP \"4002000\" do escritório contábil não tem 8 dígitos."},
        {"phone over 16 digits",
         [](db::Connection& c) {
             // The number has 19 digits, three more than the 16 that the case's name gives as the
             // limit.
             c.execute("UPDATE KELVO_FIS.CONFIGURACAO_EXERCICIO SET FONE_ESCRITORIO_CONTABIL = '5571333344441234567'");
         },
         "DMA, registro 22, campo \"TELEFONE_CONTABILISTA\""},
        {"negative amount", [](db::Connection& c) { c.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET VALOR_SAIDA = -1"); },
         "DMA, registro 14, campo \"TRIBUTADO_SAIDA\""},
    };
    // A new directory and database for each case keep one case's update from causing the next
    // one's refusal.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        testdb::TempDir d;
        testdb::TestDatabase db;
        auto en = dmatest::montaMes(db.conn(), d.file("dma.txt"));
        caso.prepara(db.conn());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the generator touches the same path.
        std::ofstream(en.arquivo) << "anterior";
        try {
            declaracoes::dma::geraArquivoDma(db.conn(), en, ui::Dialogs::instance());
            // ADD_FAILURE does not leave the test, so the target's content is still compared after
            // a run that was not refused. Only RecusaDeclaracao is caught; another exception type
            // fails the test by escaping.
            ADD_FAILURE() << "not refused";
        } catch (const declaracoes::RecusaDeclaracao& r) {
            EXPECT_NE(std::string(r.what()).find(caso.mensagem), std::string::npos) << r.what();
        }
        EXPECT_EQ(testsupport::conteudoArquivo(en.arquivo), "anterior");
    }
}

TEST(KelvoDeclaracaoDma, WritesTheAssessmentsFileAndRefusesOptions)
{
    testdb::TempDir dir;
    // The console is handed a database by name in its arguments, so this one has to lie on disk
    // where it can be opened a second time.
    testdb::TestDatabase file(testdb::Options{.databaseName = {}, .onFile = true});
    const std::string caminho = dir.file("dma.txt");
    // The returned inputs are dropped on purpose: the console gets just the assessment's number,
    // 100, and has to find company and period by itself.
    dmatest::montaMes(file.conn(), caminho);
    std::ostringstream out, err;
    std::vector<std::string> args = {"--database", file.file(), "--apuracao", "100", "--declaracao", "dma", "--arquivo", caminho};
    EXPECT_EQ(tools::declaracaoConsoleMain(args, out, err), 0) << err.str();
    // 27 is the number of lines of the full month, the same sequence of types that
    // TheMonthsFilePassesTheChecker spells out.
    EXPECT_NE(out.str().find(caminho + ": 27 linhas"), std::string::npos) << out.str();
    EXPECT_EQ(testsupport::checkerDma(kTabelaDma).verifica(caminho), std::vector<std::string>());

    args.push_back("--opcao");
    args.push_back("CheckBox2=1");
    // Both streams are emptied so that the search below sees the second run's text alone.
    out.str({});
    err.str({});
    EXPECT_EQ(tools::declaracaoConsoleMain(args, out, err), 2);
    EXPECT_NE(err.str().find("A declaração dma não tem opções."), std::string::npos) << err.str();

    // An open assessment: the dispatch's message, nothing written, exit 1.
    file.conn().execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_FECHAMENTO = NULL");
    // Cutting back to eight arguments removes the option pair added above, and index 7 is then the
    // value of --arquivo. A new path is needed because dma.txt already exists from the first run
    // and would hide whether this one wrote anything.
    args.resize(8);
    args[7] = dir.file("aberta.txt");
    EXPECT_EQ(tools::declaracaoConsoleMain(args, out, err), 1);
    EXPECT_NE(err.str().find("Para gerar o Arquivo DMA"), std::string::npos) << err.str();
    EXPECT_EQ(testsupport::conteudoArquivo(args[7]), "");
}

} // namespace
