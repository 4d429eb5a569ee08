// kelvo-declaracao --declaracao sintegra: the assessment's Sintegra file written without a screen,
// its options by the form's control names, its refusals and exit status.

#include "SintegraFixture.h"
#include "declcheck/RecordFileChecker.h"

#include "tools/kelvo-declaracao/DeclaracaoConsole.h"

#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Each test gets its own folder and its own database, filled once by montaMes. The members depend
// on their order: caminho is built from dir, so dir must stay declared before it.
class KelvoDeclaracaoSintegraTest : public ::testing::Test {
protected:
    // The database is kept on disk because the command is given it as a path, through file.file()
    // after --database.
    KelvoDeclaracaoSintegraTest() : file(testdb::Options{.databaseName = {}, .onFile = true})
    {
        sintegratest::montaMes(file.conn());
    }

    // Both streams are emptied first, so a test that runs the command twice, as with assessments
    // 100 and 104, judges each run by its own messages.
    int run(std::vector<std::string> args)
    {
        out.str({});
        err.str({});
        return tools::declaracaoConsoleMain(args, out, err);
    }
    // The extra options are appended after the fixed ones. Every run in a test names the same
    // caminho, so faltas and tipos must be read before the next run.
    std::vector<std::string> sintegra(const char* apuracao, std::vector<std::string> extra = {})
    {
        std::vector<std::string> a = {"--database", file.file(), "--apuracao", apuracao, "--declaracao", "sintegra",
                                      "--arquivo", caminho};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
    std::vector<std::string> faltas()
    {
        return testsupport::checkerSintegra(std::string(KELVO_TEST_DATA) + "/declaracoes/sintegra/registros.tsv")
            .verifica(caminho);
    }
    // The file's record types, each between blanks.
    std::string tipos()
    {
        // The blanks make a search match a whole type. Types 10 and 11 give " 10  11 ", where " 01
        // " is not found, while a plain "1011" would contain "01".
        std::string r;
        for (const std::string& t : sintegratest::tiposDoArquivo(caminho))
            r += " " + t + " ";
        return r;
    }

    testdb::TempDir dir;
    std::string caminho = dir.file("sintegra.txt");
    testdb::TestDatabase file;
    std::ostringstream out, err;
};

TEST_F(KelvoDeclaracaoSintegraTest, WritesTheAssessmentsFileThatPassesTheChecker)
{
    // The base date goes with CheckBox2: without it the inventory is refused, as the last case of
    // RefusesWhatItCannotWrite shows.
    EXPECT_EQ(run(sintegra("100", {"--opcao", "CheckBox1=1", "--opcao", "CheckBox2=1", "--opcao",
                                   "Edit_Data_Base=2024-01-31"})),
              0)
        << err.str();
    EXPECT_NE(out.str().find(caminho + ": "), std::string::npos) << out.str();
    // The closing message goes to standard error on success too, so text there does not mean a
    // failure; the exit status does.
    EXPECT_EQ(err.str(), "Processamento Concluído!\n");
    EXPECT_EQ(faltas(), std::vector<std::string>());
    for (const char* t : {"10", "11", "50", "51", "53", "54", "61", "70", "71", "74", "75", "76", "77", "85", "90"})
        EXPECT_NE(tipos().find(std::string(" ") + t + " "), std::string::npos) << t << tipos();
    // The list comes from the purchase item whose CFOP montaMes sets to NULL. It is written beside
    // the file, and the run still ends with status 0.
    EXPECT_TRUE(fs::exists(dir.file("Inconsistência Registro54.txt")));
}

TEST_F(KelvoDeclaracaoSintegraTest, TheGrfRunAndTheMatoGrossoDoSulCompany)
{
    EXPECT_EQ(run(sintegra("100", {"--opcao", "CheckBox3=1"})), 0) << err.str();
    EXPECT_EQ(faltas(), std::vector<std::string>());
    for (const char* t : {"88C", "88D", "88E", "88T"})
        EXPECT_NE(tipos().find(std::string(" ") + t + " "), std::string::npos) << t << tipos();
    // No option is passed here: the record 88 types below come from company 4's own data.
    EXPECT_EQ(run(sintegra("104")), 0) << err.str();
    EXPECT_EQ(faltas(), std::vector<std::string>());
    for (const char* t : {"8801", "8802", "88ST", "88EC", "88SF"})
        EXPECT_NE(tipos().find(std::string(" ") + t + " "), std::string::npos) << t << tipos();
}

TEST_F(KelvoDeclaracaoSintegraTest, RefusesWhatItCannotWrite)
{
    // Status 2 stands for an option whose name or value is not accepted, status 1 for accepted
    // options that the run cannot carry out.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string message; // a part of standard error
    } cases[] = {
        {"an unknown option name", sintegra("100", {"--opcao", "PRESSA=1"}), 2, "kelvo-declaracao: A declaração sintegra não tem a opção PRESSA;"},
        {"a file type outside E, S, A", sintegra("100", {"--opcao", "tpArquivo=X"}), 2, "tpArquivo"},
        {"a date not YYYY-MM-DD", sintegra("100", {"--opcao", "Edit_Data_Base=31/01/2024"}), 2, "Edit_Data_Base"},
        {"a box neither 0 nor 1", sintegra("100", {"--opcao", "CheckBox1=S"}), 2, "CheckBox1"},
        {"an assessment that does not exist", sintegra("7"), 1, "Não existe a apuração 7."},
        {"a state that is none", sintegra("100", {"--opcao", "Edit1=XX"}), 1, "UF inválida: XX."},
        {"no base date for the inventory", sintegra("100", {"--opcao", "CheckBox2=1"}), 1,
         "Informe a Data Base do inventário."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.args), c.status);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        // The folder is new for the test and shared by its cases, so this check holds only while
        // no case in the table succeeds.
        EXPECT_FALSE(fs::exists(caminho));
    }
}

} // namespace
