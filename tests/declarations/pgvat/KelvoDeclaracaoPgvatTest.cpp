// kelvo-declaracao --declaracao pgvat: the assessment's PGVAT file written without a screen, its
// purpose by --opcao codigo_finalidade, the doubtful participants on standard error, its refusals
// and exit status.

#include "PgvatFixture.h"
#include "declcheck/RecordFileChecker.h"

#include "tools/kelvo-declaracao/DeclaracaoConsole.h"

#include "framework/RotinasBanco.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

// Drives the console entry point in process against a database kept on file, because the tool
// receives its database as a path. The constructor builds the fixture's month, each call of run
// adds options to the same base command line, and the tests read the exit status, the two streams
// and the written file. Changes made through file.conn() between runs are what a later run meets.
class KelvoDeclaracaoPgvatTest : public ::testing::Test {
protected:
    KelvoDeclaracaoPgvatTest() : file(testdb::Options{.databaseName = {}, .onFile = true})
    {
        framework::CaminhoDllInscricao = KELVO_PASTA_DLL;
        pgvattest::montaMes(file.conn(), caminho);
    }
    ~KelvoDeclaracaoPgvatTest() override { framework::CaminhoDllInscricao.clear(); }

    // Extra arguments go after the fixed ones, so a test gives only what differs; the result is
    // the exit status.
    int run(std::vector<std::string> extra = {})
    {
        std::vector<std::string> a = {"--database", file.file(), "--apuracao", "100", "--declaracao", "pgvat",
                                      "--arquivo", caminho};
        a.insert(a.end(), extra.begin(), extra.end());
        // Both streams are emptied so that a test calling run several times sees only the last
        // run's messages.
        out.str({});
        err.str({});
        return tools::declaracaoConsoleMain(a, out, err);
    }

    // The order of the members matters: caminho is initialised from dir, and the constructor's
    // body needs both caminho and file.
    testdb::TempDir dir;
    std::string caminho = dir.file("pgvat.txt");
    testdb::TestDatabase file;
    std::ostringstream out, err;
};

TEST_F(KelvoDeclaracaoPgvatTest, WritesTheFileAndListsTheDoubtfulParticipants)
{
    ASSERT_EQ(run({"--opcao", "codigo_finalidade=2"}), 0) << err.str();
    // The count is that of the fixture's full month, so a note or participant added there changes
    // it.
    EXPECT_NE(out.str().find(caminho + ": 54 linhas"), std::string::npos) << out.str();
    EXPECT_EQ(testsupport::checkerPgvat(std::string(KELVO_TEST_DATA) + "/declaracoes/pgvat/registros.tsv").verifica(caminho),
              std::vector<std::string>());
    // Nineteen characters reach the end of the fourth field, where option 2 appears as 02.
    EXPECT_EQ(testsupport::conteudoArquivo(caminho).substr(0, 19), "0000|PRODCRED|01|02");
    EXPECT_NE(err.str().find("Inconsistências Inscrição Estadual: 22 Distribuidora Mineira Ltda, inscrição "),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("Processamento Concluído!"), std::string::npos) << err.str();
}

TEST_F(KelvoDeclaracaoPgvatTest, RefusesABadOptionAndAnOpenAssessment)
{
    // Both cases fail on the options alone, which gives status 2; the open assessment further down
    // gives status 1.
    const struct {
        std::vector<std::string> opcoes;
        const char* mensagem;
    } casos[] = {
        {{"--opcao", "codigo_finalidade=3"}, "A opção codigo_finalidade (cxRadioGroup1) aceita um destes valores: 1 2; não \"3\"."},
        {{"--opcao", "finalidade=1"}, "A declaração pgvat não tem a opção finalidade; a sua opção é: codigo_finalidade."},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(run(c.opcoes), 2) << c.mensagem;
        EXPECT_NE(err.str().find(c.mensagem), std::string::npos) << err.str();
    }
    EXPECT_FALSE(std::filesystem::exists(caminho));
    // Without a closing date the assessment counts as open, so the plain command line is now
    // refused.
    file.conn().execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_FECHAMENTO = NULL");
    EXPECT_EQ(run(), 1);
    EXPECT_NE(err.str().find("Atenção! Para gerar o Arquivo PGVAT é necessário que a Apuração ICMS"), std::string::npos)
        << err.str();
    EXPECT_FALSE(std::filesystem::exists(caminho));
}

} // namespace
