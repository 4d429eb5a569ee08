// The outcomes of a run as one table: for each case the messages in order, the error that reaches
// the caller (or a silent abort), what the target holds afterwards and that no temporary file is
// left beside it.

#include "EngineFixture.h"

#include "db/SqlError.h"
#include "textfile/FileError.h"
#include "ui/Abort.h"

#include <QDir>

#include <filesystem>
#include <functional>

using namespace efd;

namespace {

// Puts one small layout through success and through failures at its checks, its query and its
// target path, then compares the error, the dialogs and the folder with what the table row
// expects. The fixture's constructor fills the tables so that both checks pass and the query
// succeeds; a case breaks one of these by changing rows, not the layout. Since the cases share one
// database and one folder, the loop restores the rows and the target before it arranges the next
// case. Two further tests cover a path left unset and a repeated run.
constexpr const char* kSemConfiguracao =
    "Não existe Configuração do Exercício cadastrada para o Ano relativo ao período selecionado! ";

class RunOutcomeTest : public efdtest::EngineFixture {
protected:
    RunOutcomeTest()
    {
        exec("CREATE TABLE KELVO.EFD_CFG (ANO NUMBER(4))");
        exec("CREATE TABLE KELVO.EFD_EMP (CEP VARCHAR2(8))");
        exec("CREATE TABLE KELVO.EFD_CIDADE (CEP VARCHAR2(8), IBGE NUMBER(7))");
        exec("CREATE TABLE KELVO.EFD_LINHA (N NUMBER(9))");
        exec("CREATE TABLE KELVO.EFD_FALHA (F NUMBER(9))");
        exec("INSERT INTO KELVO.EFD_CFG VALUES (2024)");
        exec("INSERT INTO KELVO.EFD_EMP VALUES ('01001000')");
        exec("INSERT INTO KELVO.EFD_CIDADE VALUES ('01001000', 3550308)");
        for (int n = 1; n <= 5; ++n)
            exec("INSERT INTO KELVO.EFD_LINHA VALUES (" + std::to_string(n) + ")");

        // A row here means the year is configured. The Config0100 step names no refusal mode, and
        // the default stops the run when no row comes back, so deleting the 2024 row is enough to
        // trigger it.
        files->file("R", "Q_Cfg", "SELECT ANO FROM KELVO.EFD_CFG WHERE ANO = 2024");
        // Works the other way round: a row comes back only when the company's postcode has no
        // city, which is why its step passes WhenRow. That row's CEP fills {CEP} in the message.
        files->file("R", "Q_Cep",
                    "SELECT e.CEP FROM KELVO.EFD_EMP e WHERE NOT EXISTS "
                    "(SELECT 1 FROM KELVO.EFD_CIDADE c WHERE c.CEP = e.CEP)");
        // MAX(F) over the empty EFD_FALHA is NULL, so the comparison is not true and V is simply
        // N. Once the table holds 3, the row with N = 3 reaches TO_NUMBER('x') and the database
        // raises an error, after both checks have passed.
        files->file("R", "Q_Linha",
                    "SELECT '0150' REG, CASE WHEN N = (SELECT MAX(F) FROM KELVO.EFD_FALHA) THEN TO_NUMBER('x') "
                    "ELSE N END V FROM KELVO.EFD_LINHA ORDER BY N");
        registry->add("R", "", [](LayoutBuilder& b) {
            b.options().keysCleared = {2};
            b.step(efdtest::clearKeysStep());
            b.step(checkStep("Config0100", node("cfg", "Q_Cfg", 1).prepass(), kSemConfiguracao));
            b.step(checkStep("Cidade0000", node("cep", "Q_Cep", 1).prepass(),
                             "Não existe cidade cadastrada para o CEP {CEP} da empresa! Verifique o cadastro da empresa.",
                             Step::Refuse::WhenRow));
            b.step(blockStep(blockOf('0', {}, {node("0150", "Q_Linha", 2)})));
            for (Step& s : efdtest::closingSteps())
                b.step(s);
        });
    }

    // Files of the folder other than the target.
    std::vector<std::string> leftovers(const std::string& target) const
    {
        // Paths are compared as strings, so the target must be spelt as the iterator spells it, or
        // it would be listed as a leftover itself.
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.path().toStdString()))
            if (e.path().string() != target)
                out.push_back(e.path().filename().string());
        return out;
    }
};

enum class Raised { Nothing, Abort, SqlError, FileError };
enum class Target { Absent, Untouched, Written };

TEST_F(RunOutcomeTest, EachOutcomeWithItsMessagesAndTheTargetLeftSound)
{
    const std::string missingFolder = dir.filePath(QStringLiteral("falta/efd.txt")).toStdString();
    struct Case {
        const char* what;
        std::function<void(RunOutcomeTest&)> arrange;
        bool existing;       // a file stands at the target before the run
        std::string target;  // empty: the fixture's path
        std::vector<QString> errors, informations;
        Raised raised;
        Target after;
    } cases[] = {
        {"success", {}, false, {}, {}, {QStringLiteral("Processamento Concluído!")}, Raised::Nothing, Target::Written},
        {"success over an existing file", {}, true, {}, {}, {QStringLiteral("Processamento Concluído!")},
         Raised::Nothing, Target::Written},
        {"no year settings", [](RunOutcomeTest& t) { t.exec("DELETE FROM KELVO.EFD_CFG"); }, true, {},
         {QString::fromUtf8(kSemConfiguracao)}, {QStringLiteral("Erro ao tentar gerar o arquivo!")}, Raised::Abort,
         Target::Untouched},
        {"no year settings, no file before", [](RunOutcomeTest& t) { t.exec("DELETE FROM KELVO.EFD_CFG"); }, false,
         {}, {QString::fromUtf8(kSemConfiguracao)}, {QStringLiteral("Erro ao tentar gerar o arquivo!")},
         Raised::Abort, Target::Absent},
        {"no city for the postcode", [](RunOutcomeTest& t) { t.exec("DELETE FROM KELVO.EFD_CIDADE"); }, true, {},
         {QStringLiteral("Não existe cidade cadastrada para o CEP 01001000 da empresa! Verifique o cadastro da empresa.")},
         {QStringLiteral("Erro ao tentar gerar o arquivo!")}, Raised::Abort, Target::Untouched},
        {"a query failing at its third row", [](RunOutcomeTest& t) { t.exec("INSERT INTO KELVO.EFD_FALHA VALUES (3)"); },
         true, {}, {}, {QStringLiteral("Erro ao tentar gerar o arquivo!")}, Raised::SqlError, Target::Untouched},
        {"a missing folder", {}, false, missingFolder, {}, {}, Raised::FileError, Target::Absent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes what an earlier case's arrange did. EFD_EMP and EFD_LINHA need no reset because
        // no case changes them; a new case that does must restore them here.
        exec("DELETE FROM KELVO.EFD_CFG");
        exec("INSERT INTO KELVO.EFD_CFG VALUES (2024)");
        exec("DELETE FROM KELVO.EFD_CIDADE");
        exec("INSERT INTO KELVO.EFD_CIDADE VALUES ('01001000', 3550308)");
        exec("DELETE FROM KELVO.EFD_FALHA");
        const std::string target = c.target.empty() ? path() : c.target;
        // Removing a file that does not exist is no error, so this also works for the target in
        // the missing folder.
        std::filesystem::remove(target);
        // The stream is a temporary, closed at the end of the statement, so the eight bytes are on
        // disk before the run starts.
        if (c.existing)
            std::ofstream(target, std::ios::binary) << "old file";
        if (c.arrange)
            c.arrange(*this);

        Raised raised = Raised::Nothing;
        bool committed = false;
        {
            // The script and the run live in this inner block, so the run's destructor has
            // finished before the target and the folder are examined below.
            testsupport::DialogScript dialogs;
            for (const QString& e : c.errors)
                dialogs.expectError(e);
            for (const QString& i : c.informations)
                dialogs.expectInformation(i);
            Inputs in;
            in.path = target;
            efd::Run r(*conn, registry->layout("R"), in, {}, ui::Dialogs::instance());
            // Any other exception type leaves the test body and fails it, so a case cannot pass
            // with an unexpected error.
            try {
                r.execute();
            } catch (const ui::Abort&) {
                raised = Raised::Abort;
            } catch (const db::SqlError&) {
                raised = Raised::SqlError;
            } catch (const textfile::FileError& e) {
                raised = Raised::FileError;
                // The message must contain the full target path, so that the user can tell which
                // file could not be written.
                EXPECT_NE(std::string(e.what()).find(target), std::string::npos) << e.what();
            }
            committed = r.committed();
        }
        EXPECT_EQ(raised, c.raised);
        // Committed must be true exactly for the Written cases, including after an exception, as
        // the run outlives the try block.
        EXPECT_EQ(committed, c.after == Target::Written);
        switch (c.after) {
        case Target::Absent: EXPECT_FALSE(std::filesystem::exists(target)); break;
        case Target::Untouched: EXPECT_EQ(efdtest::readFile(target), "old file"); break;
        // Twelve bytes cover the first line, "|0150|1|" with its line end, and the start of a
        // second one.
        case Target::Written: EXPECT_EQ(efdtest::readFile(target).substr(0, 12), "|0150|1|\r\n|0"); break;
        }
        // Takes path() even for the missing folder case: the "old file" left there by the case
        // before is then not counted as a leftover.
        EXPECT_EQ(leftovers(path()), std::vector<std::string>()) << "beside the target";
    }
}

TEST_F(RunOutcomeTest, ABlankPathFailsWithTheFileErrorAndNoWriterMessage)
{
    // Nothing is expected of the dialogs: the failure reaches the caller as an exception alone.
    testsupport::DialogScript dialogs;
    Inputs in;
    efd::Run r(*conn, registry->layout("R"), in, {}, ui::Dialogs::instance());
    EXPECT_THROW(r.execute(), textfile::FileError);
    EXPECT_FALSE(r.committed());
}

TEST_F(RunOutcomeTest, TwoRunsInARowWriteTheSameBytes)
{
    testsupport::DialogScript dialogs;
    // One message per run; both runs share this script.
    dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
    dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
    const Layout& l = registry->layout("R");
    runLayout(l, path("a.txt"));
    runLayout(l, path("b.txt"));
    EXPECT_EQ(efdtest::readFile(path("a.txt")), efdtest::readFile(path("b.txt")));
    // Two empty or equally truncated files would also compare equal, so the closing register must
    // be present too.
    EXPECT_NE(efdtest::readFile(path("a.txt")).find("|9999|"), std::string::npos);
}

} // namespace
