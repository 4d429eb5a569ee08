// kelvo-declaracao: the GIA of an assessment written without a screen through the dispatch's
// routine, its refusals on standard error and its exit status.

#include "GiaSpFixture.h"
#include "declcheck/RecordFileChecker.h"

#include "tools/kelvo-declaracao/DeclaracaoConsole.h"

#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Runs the console's main routine in the test's own process, with string streams in place of
// standard output and standard error. The inputs returned by montaMesSp are dropped, because the
// console is told the assessment and the path by its arguments.
class KelvoDeclaracaoTest : public ::testing::Test {
protected:
    // The database is kept on file because the console receives it by name, through --database.
    KelvoDeclaracaoTest() : file(testdb::Options{.databaseName = {}, .onFile = true})
    {
        giatest::montaMesSp(file.conn(), caminho);
    }

    // Both streams are emptied first, so a test that calls this several times sees only the output
    // of the last run. The result is the exit status.
    int run(std::vector<std::string> args)
    {
        out.str({});
        err.str({});
        return tools::declaracaoConsoleMain(args, out, err);
    }
    // The arguments of a valid run on assessment 100; `extra` goes at the end, so a case can add
    // one good or bad option to an otherwise complete command.
    std::vector<std::string> gia(std::vector<std::string> extra = {})
    {
        std::vector<std::string> a = {"--database", file.file(), "--apuracao", "100", "--declaracao", "gia", "--arquivo", caminho};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }

    // The order matters: `caminho` is initialized from `dir`, and the constructor's body uses
    // `caminho` and `file`, so `dir` must stay first.
    testdb::TempDir dir;
    std::string caminho = dir.file("gia.txt");
    testdb::TestDatabase file;
    std::ostringstream out, err;
};

TEST_F(KelvoDeclaracaoTest, WritesTheAssessmentsGiaThatPassesTheChecker)
{
    EXPECT_EQ(run(gia({"--opcao", "TipoGia_Codigo=3"})), 0) << err.str();
    EXPECT_NE(out.str().find(caminho + ": 24 linhas"), std::string::npos) << out.str();
    // The closing message that a dialog would show goes to standard error, which leaves standard
    // output for the path and the number of lines.
    EXPECT_EQ(err.str(), "Processamento Concluído!\n");
    EXPECT_EQ(testsupport::checkerGiaSp(std::string(KELVO_TEST_DATA) + "/declaracoes/gia-sp/registros.tsv").verifica(caminho),
              std::vector<std::string>());
}

TEST_F(KelvoDeclaracaoTest, RefusesWhatItCannotWrite)
{
    // The closing date is not given, so assessment 102, for February 2024, is open; the case of
    // the open assessment below asks for it.
    file.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL) "
                 "VALUES (102, 1, 'P', :i, :f)",
                 {{"i", db::Value(base::DateTime::fromParts(2024, 2, 1))}, {"f", db::Value(base::DateTime::fromParts(2024, 2, 29))}});
    // The status tells two kinds of refusal apart: 2 when the declaration or its options are wrong
    // on the command line, and 1 when the command is understood but the run is refused or fails. A
    // blank path belongs to the second kind.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string message; // a part of standard error
    } cases[] = {
        {"no declaration", {"--database", file.file(), "--apuracao", "100", "--arquivo", caminho}, 2,
         "kelvo-declaracao: Falta a opção --declaracao. Veja kelvo-declaracao --help.\n"},
        {"another declaration", {"--database", file.file(), "--apuracao", "100", "--declaracao", "gnre", "--arquivo", caminho}, 2,
         "kelvo-declaracao: A declaração \"gnre\" não existe; este programa grava: gia, sintegra, dma, dime, dief, pgvat."},
        {"an unknown option name", gia({"--opcao", "PRESSA=1"}), 2, "A declaração gia não tem a opção PRESSA; as suas opções são: TipoGia_Codigo"},
        {"a value outside the control's", gia({"--opcao", "TipoGia_Codigo=2"}), 2,
         "A opção TipoGia_Codigo (ComboBox_tipo) aceita um destes valores: 1 3; não \"2\"."},
        {"an option without its value", gia({"--opcao", "TipoGia_Codigo"}), 2, "A opção --opcao pede NOME=VALOR, não \"TipoGia_Codigo\"."},
        {"an assessment that does not exist",
         {"--database", file.file(), "--apuracao", "7", "--declaracao", "gia", "--arquivo", caminho}, 1,
         "Erro: Não existe a apuração 7.\n"},
        {"an open assessment", {"--database", file.file(), "--apuracao", "102", "--declaracao", "gia", "--arquivo", caminho}, 1,
         "Atenção! Para gerar o Arquivo GIA é necessário que a Apuração ICMS para este período esteja Fechada!"},
        {"a blank path", {"--database", file.file(), "--apuracao", "100", "--declaracao", "gia", "--arquivo", "  "}, 1,
         "Por favor especifique o caminho do arquivo antes de continuar."},
        {"a missing folder", {"--database", file.file(), "--apuracao", "100", "--declaracao", "gia", "--arquivo", dir.file("falta/g.txt")}, 1,
         dir.file("falta/g.txt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.args), c.status);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        // No case may create the usual target, and all share the same folder, so a file left by
        // one would also fail the cases after it.
        EXPECT_FALSE(fs::exists(caminho));
    }
}

TEST_F(KelvoDeclaracaoTest, ARefusedValueSaysWhyAndLeavesTheFileAsItWas)
{
    // Thirteen digits do not fit the 12 of the IE field, so the refusal comes from the value while
    // the command line itself is good.
    file.execute("UPDATE KELVO_FIS.EMPRESA SET INSCRICAO_ESTADUAL = '1100424901145' WHERE CODIGO_EMPRESA = 1");
    std::ofstream(caminho) << "anterior";
    EXPECT_EQ(run(gia()), 1);
    EXPECT_NE(err.str().find("Erro: Erro na geração do arquivo!!!\r\rNova GIA, registro CR05, campo \"IE\""), std::string::npos)
        << err.str();
    std::ifstream in(caminho);
    std::string s;
    // The old content is a single line without a line end, so reading one line is enough to
    // compare it.
    std::getline(in, s);
    EXPECT_EQ(s, "anterior");
}

} // namespace
