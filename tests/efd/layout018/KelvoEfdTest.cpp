// kelvo-efd as support staff use it: the file of an assessment written without a screen, the
// layout chosen by the period, the writer's messages on standard error and the exit status.

#include "layout018/Layout018Fixture.h"

#include "tools/kelvo-efd/EfdConsole.h"

#include "testsupport/Golden.h"

#include <sstream>

namespace {

// Runs the console's entry point in process, with an argument list for the command line and string
// streams for its output. A test builds a company month on an on-disk database, passes that
// database's path to run(), then judges the exit status, the captured text and the file in the
// fixture's temporary folder. The month the builder returns must be stored in the fixture, because
// findings() takes the period it checks against from there. Status 0 goes with a written file, 2
// with a refused command line and 1 with the other refusals and failures.
class KelvoEfdTest : public efdtest::Layout018Fixture {
protected:
    // The console opens its database by the path given in --database, so this one has to live on
    // disk; the fixture's own base_ is not what these runs read.
    KelvoEfdTest() : file(testdb::Options{.databaseName = {}, .onFile = true}) {}

    int run(std::vector<std::string> args)
    {
        // Both streams are emptied first, so that a test with several runs compares the text of
        // the latest one alone; several expectations match err as a whole.
        out.str({});
        err.str({});
        return tools::efdConsoleMain(args, out, err);
    }

    testdb::TestDatabase file;
    std::ostringstream out, err;
};

TEST_F(KelvoEfdTest, WritesTheAssessmentsFileInTheLayoutOfItsPeriod)
{
    month = efdtest::buildF0(file.conn());
    efdtest::addF0E(file.conn(), month);
    // An inconsistency does not change the status: the run still ends with 0, and the report goes
    // to standard error, leaving standard output for the line about the written file.
    EXPECT_EQ(run({"--database", file.file(), "--apuracao", "100", "--arquivo", path()}), 0) << err.str();
    // The material without NCM is reported, after the file is written and without a question.
    EXPECT_EQ(err.str(), "Inconsistências encontradas (título, código, nome, detalhe, UF, quantidade):\n"
                         "Inconsistências NCM\t900\tFarinha de trigo\t\t\t1\n"
                         "Processamento Concluído!\n");
    EXPECT_NE(out.str().find("(leiaute 018)"), std::string::npos) << out.str();
    const std::string bytes = efdtest::readBytes(path());
    EXPECT_EQ(findings(bytes), "");
    // The same golden file serves the writer's own test of this month, so the console has to give
    // the same bytes as a direct run.
    EXPECT_TRUE(efdtest::matchesEfdGolden(bytes, "efd/018/F0E.txt"));
}

TEST_F(KelvoEfdTest, RefusesWhatItCannotWrite)
{
    // March 2025 falls under layout 019, which the last case needs. The cases before it are
    // refused for their own reasons, whatever the period.
    month = efdtest::buildF0(file.conn(), 2025, 3);
    // A path inside the temporary folder that nothing creates; it serves as the database of one
    // case and is looked for again after each run.
    const std::string missing = dir.filePath(QStringLiteral("nada.db")).toStdString();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        // 2 for a command line that cannot be accepted, 1 when the options are well formed but the
        // database, the assessment or the layout stops the run.
        int status;
        std::string message; // part of standard error
    } cases[] = {
        {"no options", {}, 2, "kelvo-efd: Falta a opção --database. Veja kelvo-efd --help.\n"},
        {"an assessment that is not a number", {"--database", file.file(), "--apuracao", "x", "--arquivo", path()}, 2,
         "kelvo-efd: A apuração x não é um número positivo."},
        {"an unknown option", {"--database", file.file(), "--apuracao", "100", "--arquivo", path(), "--pressa"}, 2,
         "kelvo-efd: A opção --pressa não existe."},
        {"an option without its value", {"--database", file.file(), "--arquivo", path(), "--apuracao"}, 2,
         "kelvo-efd: A opção --apuracao precisa de um valor."},
        {"a database that does not exist", {"--database", missing, "--apuracao", "100", "--arquivo", path()}, 1,
         "kelvo-efd: O banco de dados " + missing + " não existe.\n"},
        {"an assessment that does not exist", {"--database", file.file(), "--apuracao", "7", "--arquivo", path()}, 1,
         "Não existe a apuração 7."},
        {"a period whose layout is not written yet", {"--database", file.file(), "--apuracao", "100", "--arquivo", path()}, 1,
         "O leiaute 019 da EFD ICMS/IPI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.args), c.status);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_FALSE(std::filesystem::exists(path()));
        // Naming a database that does not exist must not create an empty one as a side effect of
        // opening it.
        EXPECT_FALSE(std::filesystem::exists(missing));
    }
}

TEST_F(KelvoEfdTest, AnOpenMonthIsRefusedUnlessADraftIsAskedFor)
{
    month = efdtest::buildF0(file.conn());
    efdtest::addF0E(file.conn(), month);
    // Without a closing date the assessment counts as open; this is the one thing that separates
    // this month from the one written successfully in the first test.
    file.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_FECHAMENTO = NULL WHERE ID_APURACAO_ICMS = 100");
    EXPECT_EQ(run({"--database", file.file(), "--apuracao", "100", "--arquivo", path()}), 1);
    EXPECT_EQ(err.str(), "Erro: A apuração 100 não está fechada: feche a apuração antes de gerar o arquivo, ou gere um "
                         "rascunho com --rascunho.\n");
    EXPECT_FALSE(std::filesystem::exists(path()));

    EXPECT_EQ(run({"--database", file.file(), "--apuracao", "100", "--arquivo", path(), "--rascunho"}), 0) << err.str();
    std::filesystem::path rascunho = path();
    // The suffix goes between stem and extension: efd.txt becomes efd-RASCUNHO.txt in the same
    // folder.
    rascunho.replace_filename(rascunho.stem().string() + "-RASCUNHO" + rascunho.extension().string());
    EXPECT_FALSE(std::filesystem::exists(path())) << "the draft never takes the declaration's name";
    EXPECT_TRUE(std::filesystem::exists(rascunho));
    EXPECT_NE(out.str().find("-RASCUNHO"), std::string::npos) << out.str();
    // A draft differs in name and not in form: its content passes the same check as a declaration.
    EXPECT_EQ(findings(efdtest::readBytes(rascunho.string())), "");
}

TEST_F(KelvoEfdTest, AFailedRunSaysWhyAndLeavesNoFile)
{
    month = efdtest::buildF0(file.conn());
    // The company's postcode is looked up in this table, so emptying it makes the run fail
    // although the options and the month are in order.
    file.execute("DELETE FROM KELVO_FIN.CEP");
    EXPECT_EQ(run({"--database", file.file(), "--apuracao", "100", "--arquivo", path()}), 1);
    EXPECT_EQ(err.str(), "Erro: Não existe cidade cadastrada para o CEP 01001000 da empresa! Verifique o cadastro da "
                         "empresa.\nErro ao tentar gerar o arquivo!\n");
    EXPECT_FALSE(std::filesystem::exists(path()));
    // The folder falta does not exist. The postcodes are still missing at this point, yet the
    // messages must name the target that cannot be written.
    EXPECT_EQ(run({"--database", file.file(), "--apuracao", "100", "--arquivo", dir.filePath(QStringLiteral("falta/efd.txt")).toStdString()}), 1);
    EXPECT_NE(err.str().find("falta/efd.txt"), std::string::npos) << err.str();
}

TEST_F(KelvoEfdTest, TheInventoryByItsOptions)
{
    month = efdtest::buildF3(file.conn());
    const std::vector<std::string> base = {"--database", file.file(), "--apuracao", "100", "--arquivo", path()};
    // Returns a copy of the base arguments with more appended; base stays as it is, so one run's
    // options never reach the next.
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = base;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // The form's defaults with block H: the stock at the period's end at the product's cost.
    ASSERT_EQ(run(with({"--bloco-h"})), 0) << err.str();
    std::string bytes = efdtest::readBytes(path());
    EXPECT_EQ(findings(bytes), "");
    EXPECT_TRUE(efdtest::matchesEfdGolden(bytes, "efd/018/F3.txt"));
    // The price table by its number (50), as the form's edit takes it.
    ASSERT_EQ(run(with({"--bloco-h", "--valor-unitario", "2", "--tabela-preco", "50"})), 0) << err.str();
    bytes = efdtest::readBytes(path());
    // The total follows from the table's price: 15,000 units at 9,900000 give 148,50.
    EXPECT_NE(bytes.find("|H010|PA1|CX|15,000|9,900000|148,50|0||||148,50|"), std::string::npos) << bytes;
    // Without block H the file has no inventory.
    ASSERT_EQ(run(base), 0) << err.str();
    EXPECT_EQ(efdtest::readBytes(path()).find("|H010|"), std::string::npos);

    struct Case {
        const char* what;
        std::vector<std::string> more;
        // A missing table number gives 1 and not 2, like an unknown table, while a bad value or an
        // option that needs --bloco-h is refused as a command line error.
        int status;
        const char* message;
    } cases[] = {
        {"a basis out of range", {"--bloco-h", "--valor-unitario", "4"}, 2, "--valor-unitario pede 0, 1, 2 ou 3"},
        {"a date that is not one", {"--bloco-h", "--data-base", "31/01/2024"}, 2, "--data-base pede uma data AAAA-MM-DD"},
        {"an inventory option without block H", {"--valor-unitario", "1"}, 2, "valem só com --bloco-h"},
        {"the price table without its number", {"--bloco-h", "--valor-unitario", "2"}, 1, "--valor-unitario 2 pede --tabela-preco"},
        {"a price table no one registered", {"--bloco-h", "--valor-unitario", "2", "--tabela-preco", "7"}, 1,
         "Tabela de Preço não cadastrada ou está cancelada!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The runs above left a file here, and so the check for its absence needs it gone first.
        // Removing a path that does not exist is no error.
        std::filesystem::remove(path());
        EXPECT_EQ(run(with(c.more)), c.status);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_FALSE(std::filesystem::exists(path()));
    }
}

TEST_F(KelvoEfdTest, TheFileIsRecordedAsTheButtonRecordsItButNotADraft)
{
    month = efdtest::buildF0(file.conn());
    const std::vector<std::string> args = {"--database", file.file(), "--apuracao", "100", "--arquivo", path()};
    // Condenses the record to "user|size of the stored file", with "-" for a null user, so that
    // "-|0" means nothing was recorded.
    const auto stamp = [&] {
        const db::Value usuario = file.scalar("SELECT USUARIO_GERACAO_EFD FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = 100");
        const db::Value arquivo = file.scalar("SELECT ARQUIVO_EFD_FISCAL FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = 100");
        return (usuario.isNull() ? std::string("-") : usuario.toString()) + "|" + std::to_string(arquivo.toString().size());
    };
    EXPECT_EQ(stamp(), "-|0");
    ASSERT_EQ(run(args), 0) << err.str();
    const std::string bytes = efdtest::readBytes(path());
    // The user is the one of the database session, and the stored file is compared by its length
    // with the file on disk, not byte by byte.
    EXPECT_EQ(stamp(), file.scalar("SELECT USER FROM DUAL").toString() + "|" + std::to_string(bytes.size()));
    EXPECT_FALSE(file.scalar("SELECT DATA_GERACAO_EFD FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = 100").isNull());

    // A draft is no declaration: nothing recorded.
    file.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET USUARIO_GERACAO_EFD = NULL, ARQUIVO_EFD_FISCAL = NULL, "
                 "DATA_FECHAMENTO = NULL");
    std::vector<std::string> rascunho = args;
    rascunho.push_back("--rascunho");
    ASSERT_EQ(run(rascunho), 0) << err.str();
    EXPECT_EQ(stamp(), "-|0");
}

} // namespace
