// The "Arquivos" group of the "Fechamento" tab on the demo with June closed: the EFD button runs
// the writer of the period's layout and, only when the writer reports its file, stamps the row and
// stores the file; its refusals (an open month, a blank path, a writer closed without a file);
// the DIME's dialog, whose row is stamped only when it wrote the file; the DIEF's writer, shown
// with the row's assessment and the path as typed; a month another user reopened after the
// form's check, refused by every writer of the dispatch; and the group's picture.

#include "ApuracaoFixture.h"

#include "assessment/ArquivosApuracao.h"
#include "declarations/dief/TF_ExportacaoDIEF.h"
#include "declarations/dime/TF_ExportacaoDIME.h"
#include "declarations/pgvat/TF_ExportacaoPGVAT.h"
#include "declarations/sintegra/TF_ExportacaoSintegra.h"
#include "efd/forms/EfdWriterForm.h"
#include "efd/forms/GeracaoApuracao.h"
#include "efd/report/RB_Inscricao.h"
#include "framework/RotinasBanco.h"
#include "testsupport/FormSnapshot.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using assessment::TF_ApuracaoIcmsIPIDetalhe;
using testsupport::DialogScript;

// Works on company 1's closed June assessment: abre opens its detail form for an action, and
// coluna reads the stored row back with SQL, so the checks see what was saved and not what the
// form holds.
class Arquivos : public ApuracaoFixture {
protected:
    Arquivos()
    {
        // Set in the constructor because SetUp reads it when it generates the demo.
        fechaMes = true;
        // The state-registration library the run checks registrations with.
        framework::CaminhoDllInscricao = KELVO_PASTA_DLL;
    }
    // The folder is a global of the process, so the earlier value is put back for the tests that
    // follow.
    ~Arquivos() override { framework::CaminhoDllInscricao = pastaDll_; }
    // Initialised before the constructor's body runs, hence it holds the folder in force before
    // this test replaced it.
    std::string pastaDll_ = framework::CaminhoDllInscricao;

    // Finds the id by company and first day instead of assuming a number; MIN gives a single id
    // should several assessments start on 1 June 2024.
    int junho()
    {
        return t.scalar("SELECT MIN(ID_APURACAO_ICMS) FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                        "AND DATA_INICIAL = :d",
                        {{"d", db::Value(dia(2024, 6, 1))}})
            .toInt();
    }
    // Opens the detail of June's assessment on its "Fechamento" tab.
    void abre(const std::function<void(TF_ApuracaoIcmsIPIDetalhe&, assessment::ArquivosApuracao&)>& acao)
    {
        const int id = junho();
        auto& l = lista();
        // lista() creates the list once and keeps it, so it is reopened here to pick up what a
        // test wrote straight to the table, such as a cleared DATA_FECHAMENTO.
        l.MainTable.close();
        l.MainTable.open();
        // A failed ASSERT returns from abre alone: the failure is recorded and acao does not run,
        // but the calling test goes on with its next statement.
        ASSERT_TRUE(l.MainTable.locate("ID_APURACAO_ICMS", db::Value(id)));
        abreDetalhe([&](TF_ApuracaoIcmsIPIDetalhe& d) { acao(d, d.arquivos()); });
    }
    // The column name is joined into the statement because a bind cannot stand for an identifier;
    // the callers pass literals of this file. The tests count on a null column reading as empty
    // text, so "" means that nothing was recorded.
    std::string coluna(const char* nome)
    {
        return t.scalar(std::string("SELECT ") + nome + " FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :id",
                        {{"id", db::Value(junho())}})
            .toString();
    }
    // Binary mode keeps the line ends as written, so the comparison with a stored column is byte
    // for byte. A file that cannot be opened reads as empty text, which is why the callers first
    // assert that it exists.
    static std::string bytesOf(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Deleted with its contents when the fixture goes; each test has its own fixture and so its
    // own folder.
    QTemporaryDir dir;
};

// Clicks the button twice in one opening of the detail, first with the writer cancelled and then
// with it run, so the empty columns in between show that the click alone records nothing.
TEST_F(Arquivos, TheEfdFileIsStampedAndStoredOnlyWhenTheWriterWroteIt)
{
    const std::string path = dir.filePath(QStringLiteral("EFD-06.txt")).toStdString();
    abre([&](TF_ApuracaoIcmsIPIDetalhe&, assessment::ArquivosApuracao& a) {
        a.EdtSalvarEmEFD->setText(QString::fromStdString(path));
        {
            // The writer closed without generating: nothing recorded.
            DialogScript dialogs;
            // The form's name also tells which layout was chosen: F_ExportacaoEFD316 is the writer
            // of layout 018, the one June 2024 asks for.
            dialogs.expectModal(QStringLiteral("F_ExportacaoEFD316"), [](QDialog&) { return ui::mrCancel; });
            a.SpeedButton10Click();
        }
        EXPECT_EQ(coluna("USUARIO_GERACAO_EFD"), "");
        EXPECT_EQ(coluna("ARQUIVO_EFD_FISCAL"), "");
        {
            DialogScript dialogs;
            dialogs.expectModal(QStringLiteral("F_ExportacaoEFD316"), [](QDialog& f) {
                // A reference cast throws std::bad_cast if the dialog is of another class, so a
                // wrong form cannot go unnoticed.
                auto& w = dynamic_cast<efd::EfdWriterForm&>(f);
                // The writer's messages come up during B_ImprimeClick, while the outer modal is
                // still running, so a nested script answers them.
                DialogScript inner;
                // The demo month's inconsistencies are offered after the file; not looked at.
                inner.expectMessage(ui::MessageKind::Information, efd::RB_Inscricao::pergunta(), ui::mrNo);
                inner.expectInformation(QStringLiteral("Processamento Concluído!"));
                w.B_ImprimeClick(nullptr);
                return ui::mrOk;
            });
            a.SpeedButton10Click();
        }
    });
    // Must stop the test: without a file bytesOf gives "", which would equal an ARQUIVO_EFD_FISCAL
    // that was never stored.
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(coluna("USUARIO_GERACAO_EFD"), framework::UsuarioBanco());
    // The fixture puts the server clock at 17/12/2026 10:00 and it runs on from there, so only the
    // day of the stamp is compared.
    EXPECT_EQ(t.scalar("SELECT DATA_GERACAO_EFD FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :id",
                       {{"id", db::Value(junho())}})
                  .toDateTime()
                  .date(),
              dia(2026, 12, 17));
    EXPECT_EQ(coluna("ARQUIVO_EFD_FISCAL"), bytesOf(path));
    // The 15 characters cover the record 0000, the layout 018, the next field and the first three
    // digits of the period's start, 01062024.
    EXPECT_EQ(bytesOf(path).substr(0, 15), "|0000|018|0|010");
}

// Calls the dispatch directly with values unlike the open row's dates, March 2023 instead of June
// 2024, so what the writer form shows must have come from the arguments. The account is the
// exception: 77 is not passed, only stored on June's row.
TEST_F(Arquivos, TheDispatchCreatesEachLayoutsWriterWithItsArguments)
{
    struct Case {
        const char* versao;
        const char* objectName;
        const char* caption;
    } cases[] = {
        {"017", "F_ExportacaoEFD312", "Escrituração Fiscal Digital - V. 3.1.2"},
        {"018", "F_ExportacaoEFD316", "Escrituração Fiscal Digital - V. 3.1.6"},
    };
    // The account and the row's reference to it are written before abre, which reopens the list,
    // so the row shown in the detail already carries 77.
    t.execute("INSERT INTO KELVO_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO) VALUES (77, '1.1.04.001', 'Estoque')");
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET CODIGO_CONTA_CONTABIL = 77 WHERE ID_APURACAO_ICMS = :id", {{"id", db::Value(junho())}});
    const std::string path = dir.filePath(QStringLiteral("EFD.txt")).toStdString();
    abre([&](TF_ApuracaoIcmsIPIDetalhe&, assessment::ArquivosApuracao& a) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.versao);
            DialogScript dialogs;
            dialogs.expectModal(QString::fromLatin1(c.objectName), [&](QDialog& f) {
                auto& w = dynamic_cast<efd::EfdWriterForm&>(f);
                EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption));
                EXPECT_EQ(w.v_CodigoEmpresa, 1);
                EXPECT_EQ(w.v_idApuracaoIcms, 41);
                EXPECT_EQ(w.v_geraBloco1010, 1);
                EXPECT_EQ(w.v_DataInicial, dia(2023, 3, 1));
                EXPECT_EQ(w.v_DataFinal, dia(2023, 3, 31));
                EXPECT_EQ(w.v_caminhoArquivo.toStdString(), path);
                EXPECT_EQ(w.getContaContabil().toInt(), 77);
                return ui::mrCancel;
            });
            // The path goes in with a space on each side and the writer is expected to hold it
            // without them. The result is false because the scripted writer is cancelled.
            EXPECT_FALSE(a.GerenciarExportacaoEFD(41, 1, 1, dia(2023, 3, 1), dia(2023, 3, 31), c.versao,
                                                  QString::fromStdString(" " + path + " ")));
        }
    });
}

// The PGVAT button: the writer form shown modally with the path as typed; the row is stamped and
// the file stored only when the form wrote it.
TEST_F(Arquivos, ThePgvatFileIsStampedAndStoredOnlyWhenTheWriterWroteIt)
{
    const std::string path = dir.filePath(QStringLiteral("PGVAT-06.txt")).toStdString();
    abre([&](TF_ApuracaoIcmsIPIDetalhe&, assessment::ArquivosApuracao& a) {
        a.EdtSalvarEmPGVAT->setText(QString::fromStdString(path));
        {
            DialogScript dialogs;
            dialogs.expectModal(QStringLiteral("F_ExportacaoPGVAT"), [](QDialog&) { return ui::mrCancel; });
            a.b_GerarArquivoPGVATClick();
        }
        // Read between the two clicks, with the detail still open: a stamp made merely because the
        // form was shown would appear here.
        EXPECT_EQ(coluna("USUARIO_GERACAO_PGVAT"), "");
        {
            DialogScript dialogs;
            dialogs.expectModal(QStringLiteral("F_ExportacaoPGVAT"), [](QDialog& f) {
                auto& w = dynamic_cast<declaracoes::pgvat::TF_ExportacaoPGVAT&>(f);
                DialogScript inner;
                inner.expectInformation(QStringLiteral("Processamento Concluído!"));
                // Runs the writer directly while its form is shown; the nested script takes the
                // closing message.
                w.ExecutaImprime(nullptr);
                return ui::mrOk;
            });
            a.b_GerarArquivoPGVATClick();
        }
    });
    // As with the EFD, the test stops here without a file, since an empty read would match an
    // empty ARQUIVO_PGVAT.
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(coluna("USUARIO_GERACAO_PGVAT"), framework::UsuarioBanco());
    EXPECT_EQ(coluna("ARQUIVO_PGVAT"), bytesOf(path));
    EXPECT_EQ(bytesOf(path).substr(0, 23), "0000|PRODCRED|01|01|062");
}

// Each refusal is given a single cause: first a blank path on a closed month, then an open month
// with a path filled in.
TEST_F(Arquivos, TheEfdButtonsRefusals)
{
    abre([&](TF_ApuracaoIcmsIPIDetalhe&, assessment::ArquivosApuracao& a) {
        {
            DialogScript dialogs;
            dialogs.expectInformation(QStringLiteral("Por favor especifique o arquivo antes de continuar."));
            // The blank path only gives the message and the click returns normally, without
            // ui::Abort.
            a.SpeedButton10Click();
        }
        // The button must still show its usual caption after a refusal, ready for another try.
        EXPECT_EQ(a.SpeedButton10->text(), QStringLiteral("G&erar Arquivo"));
    });
    // Reopens the month in the table between the two openings of the detail; the second abre
    // reloads the row and the form then sees it open.
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_FECHAMENTO = NULL WHERE ID_APURACAO_ICMS = :id", {{"id", db::Value(junho())}});
    abre([&](TF_ApuracaoIcmsIPIDetalhe&, assessment::ArquivosApuracao& a) {
        a.EdtSalvarEmEFD->setText(dir.filePath(QStringLiteral("EFD-06.txt")));
        DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Atenção! Para gerar o Arquivo EFD é necessário que a Apuração ICMS para "
                                                 "este período esteja Fechada! Por favor, verifique! "));
        // Unlike the blank path, an open month raises ui::Abort. It is caught here so that the
        // modal's action can finish and close the detail.
        EXPECT_THROW(a.SpeedButton10Click(), ui::Abort);
    });
    EXPECT_FALSE(std::filesystem::exists(dir.filePath(QStringLiteral("EFD-06.txt")).toStdString()));
    EXPECT_EQ(coluna("USUARIO_GERACAO_EFD"), "");
}

TEST_F(Arquivos, TheLayoutsNotWrittenYetAndTheOtherWritersAreRefusedByName)
{
    // Pins the wording in full, because the dialog below is compared with the same function's
    // result and would follow any change to it.
    EXPECT_EQ(efd::leiauteNaoGerado("016"),
              "O leiaute 016 da EFD ICMS/IPI, que o período da apuração pede, ainda não é gerado por este sistema.");
    abre([&](TF_ApuracaoIcmsIPIDetalhe&, assessment::ArquivosApuracao& a) {
        {
            DialogScript dialogs;
            dialogs.expectInformation(QString::fromStdString(efd::leiauteNaoGerado("016")));
            // No modal is scripted: layout 016 must end in the message and false, before any
            // writer form is shown.
            EXPECT_FALSE(a.GerenciarExportacaoEFD(1, 1, 0, dia(2024, 6, 1), dia(2024, 6, 30), "016", QStringLiteral("/tmp/x.txt")));
        }
        {
            DialogScript dialogs;
            dialogs.expectWarning(QStringLiteral("É necessário informar a empresa!"));
            // Company 0 is refused although layout 018 has a writer, so the message can only be
            // about the company.
            EXPECT_FALSE(a.GerenciarExportacaoEFD(1, 0, 0, dia(2024, 6, 1), dia(2024, 6, 30), "018", QStringLiteral("/tmp/x.txt")));
        }
        // The DIEF writer is shown with the row's assessment, the chosen company and the path as
        // typed; closed without a run, it records nothing.
        {
            DialogScript dialogs;
            dialogs.expectInformation(QStringLiteral("Por favor especifique o arquivo antes de continuar."));
            a.b_GerarArquivoDIEFClick();
            // The leading space is deliberate: the DIEF form must receive the path untrimmed,
            // whereas the EFD dispatch strips the spaces around it.
            a.edtSalvarEmDIEF->setText(QStringLiteral(" /tmp/dief.txt"));
            dialogs.expectModal(QStringLiteral("F_ExportacaoDIEF"), [&](QDialog& d) {
                auto& f = dynamic_cast<declaracoes::dief::TF_ExportacaoDIEF&>(d);
                EXPECT_EQ(f.contexto().apuracao.id, junho());
                EXPECT_EQ(f.contexto().empresaEscolhida, 1);
                EXPECT_EQ(f.contexto().caminhoArquivo, QStringLiteral(" /tmp/dief.txt"));
                EXPECT_TRUE(f.contexto().exigeFechada);
                return ui::mrCancel;
            });
            a.b_GerarArquivoDIEFClick();
        }
        {
            DialogScript dialogs;
            dialogs.expectInformation(QStringLiteral("Por favor especifique o caminho do arquivo antes de continuar."));
            // SpeedButton12 is the SINTEGRA button. It and the GIA button answer a blank path with
            // ui::Abort, while the EFD and DIEF buttons simply return.
            EXPECT_THROW(a.SpeedButton12Click(), ui::Abort);
            dialogs.expectInformation(QStringLiteral("Por favor especifique o caminho do arquivo antes de continuar."));
            EXPECT_THROW(a.b_GerarArquivoGIAClick(), ui::Abort);
        }
    });
    // Read once the detail is closed, so a stamp saved on leaving the form would show too; the
    // streamed name tells which column failed.
    for (const char* c : {"USUARIO_GERACAO_DIME", "USUARIO_GERACAO_SINTEGRA", "USUARIO_GERACAO_GIA", "USUARIO_GERACAO_DIEF"})
        EXPECT_EQ(coluna(c), "") << c;
}

// The DIME's dialog shows for the sheet's path; the row is stamped only when one of its runs
// wrote the file (the file itself is not stored).
TEST_F(Arquivos, TheDimeButtonStampsTheRowOnlyWhenItsDialogWroteTheFile)
{
    // Santa Catarina's registrations have 9 digits.
    t.execute("UPDATE KELVO_FIS.EMPRESA SET INSCRICAO_ESTADUAL = '251234567' WHERE CODIGO_EMPRESA = 1");
    const QString path = dir.filePath(QStringLiteral("DIME-06.txt"));
    abre([&](TF_ApuracaoIcmsIPIDetalhe&, assessment::ArquivosApuracao& a) {
        a.EdtSalvarEmDIME->setText(path);
        {
            DialogScript dialogs;
            dialogs.expectModal(QStringLiteral("F_ExportacaoDIME"), [](QDialog&) { return ui::mrCancel; });
            a.b_GerarArquivoDIMEClick();
        }
        EXPECT_EQ(coluna("USUARIO_GERACAO_DIME"), "");
        DialogScript dialogs;
        dialogs.expectModal(QStringLiteral("F_ExportacaoDIME"), [](QDialog& f) {
            auto& dime = dynamic_cast<declaracoes::dime::TF_ExportacaoDIME&>(f);
            // The month is taken from the assessment's period: a start on 1 June 2024 gives 6.
            EXPECT_EQ(dime.v_Mes, 6);
            DialogScript inner;
            inner.expectInformation(QStringLiteral("Processamento Concluído!"));
            dime.B_VisualizaClick(nullptr);
            return ui::mrOk;
        });
        a.b_GerarArquivoDIMEClick();
    });
    EXPECT_TRUE(std::filesystem::exists(path.toStdString()));
    // Not being blank is enough here; the EFD test compares the user and the day exactly.
    EXPECT_NE(coluna("USUARIO_GERACAO_DIME"), "");
    EXPECT_NE(coluna("DATA_GERACAO_DIME"), "");
}

// The form holds June closed; another user reopens it after the dispatch's check (while the writer
// form is open, or before a writer that is not shown runs). Each writer reads the stored row again
// in the snapshot its file is written from: it tells the user, writes no file and records nothing.
TEST_F(Arquivos, AMonthReopenedAfterTheDispatchsCheckReachesNoFile)
{
    // Plays the other user by writing straight to the table, behind the open form, whose row still
    // holds the closing date it loaded.
    const auto reabre = [this] {
        t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_FECHAMENTO = NULL, USUARIO_FECHAMENTO = NULL "
                  "WHERE ID_APURACAO_ICMS = :id",
                  {{"id", db::Value(junho())}});
    };
    // Builds the whole expected warning from June's id and the file's name, so a writer that names
    // another file or another assessment fails the test.
    const auto aviso = [this](const char* arquivo) {
        return QStringLiteral("A apuração ") + QString::number(junho()) + QStringLiteral(" foi reaberta por outro usuário. O arquivo ")
               + QString::fromLatin1(arquivo) + QStringLiteral(" não foi gerado: feche a apuração e gere o arquivo de novo.");
    };
    // Inside a writer form the dispatch shows: the reopening comes while the form is open.
    const auto noFormulario = [&](const char* nome, const char* arquivo, std::function<void(QDialog&)> gera) {
        // The returned function outlives this call, so the names and gera are copied; reabre and
        // aviso are locals of the test that outlive the case table and are taken by reference.
        return [=, &reabre, &aviso](testsupport::DialogScript& dialogs) {
            dialogs.expectModal(QString::fromLatin1(nome), [=, &reabre, &aviso](QDialog& f) {
                // The moment matters: the writer form is shown only after the dispatch has
                // accepted the month as closed, so the reopening falls between that check and the
                // writing of the file.
                reabre();
                DialogScript inner;
                inner.expectInformation(aviso(arquivo));
                EXPECT_THROW(gera(f), ui::Abort);
                // Answers as an accepted dialog would, although the run was aborted: a stamp that
                // relied on the modal result alone would show up in the column checked after the
                // click.
                return ui::mrOk;
            });
        };
    };
    // One row per writer: the file's name, its stamp column, a member pointer to the field that
    // takes the path, the click and the script. The GIA and DMA rows have no script, as their
    // writers run from the click without a form.
    struct Case {
        const char* arquivo;
        const char* coluna;
        QLineEdit* assessment::ArquivosApuracao::*edit;
        std::function<void(assessment::ArquivosApuracao&)> clica;
        // Scripts the dialogs of the click; empty: the writer runs unseen, reopened before the click.
        std::function<void(DialogScript&)> roteiro;
    } cases[] = {
        {"EFD", "USUARIO_GERACAO_EFD", &assessment::ArquivosApuracao::EdtSalvarEmEFD,
         [](assessment::ArquivosApuracao& a) { a.SpeedButton10Click(); },
         noFormulario("F_ExportacaoEFD316", "EFD",
                      [](QDialog& f) { dynamic_cast<efd::EfdWriterForm&>(f).B_ImprimeClick(nullptr); })},
        {"SINTEGRA", "USUARIO_GERACAO_SINTEGRA", &assessment::ArquivosApuracao::EdtSalvarEmSintegra,
         [](assessment::ArquivosApuracao& a) { a.SpeedButton12Click(); },
         noFormulario("F_ExportacaoSintegra", "SINTEGRA",
                      [](QDialog& f) {
                          dynamic_cast<declaracoes::sintegra::TF_ExportacaoSintegra&>(f).B_VisualizaClick(nullptr);
                      })},
        {"GIA", "USUARIO_GERACAO_GIA", &assessment::ArquivosApuracao::EdtSalvarEmGIA,
         [](assessment::ArquivosApuracao& a) { EXPECT_THROW(a.b_GerarArquivoGIAClick(), ui::Abort); }, nullptr},
        {"DMA", "USUARIO_GERACAO_DMA", &assessment::ArquivosApuracao::EdtSalvarEmDma,
         [](assessment::ArquivosApuracao& a) { EXPECT_THROW(a.b_GerarArquivoDMAClick(), ui::Abort); }, nullptr},
        {"DIME", "USUARIO_GERACAO_DIME", &assessment::ArquivosApuracao::EdtSalvarEmDIME,
         [](assessment::ArquivosApuracao& a) { a.b_GerarArquivoDIMEClick(); },
         noFormulario("F_ExportacaoDIME", "DIME",
                      [](QDialog& f) { dynamic_cast<declaracoes::dime::TF_ExportacaoDIME&>(f).B_VisualizaClick(nullptr); })},
    };
    // Kept so that the month can be closed again after each case, since every case leaves it
    // reopened.
    const db::Value fechamento = t.scalar("SELECT DATA_FECHAMENTO FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :id",
                                          {{"id", db::Value(junho())}});
    // A null date here would make the closing at the end of the loop write null, and the later
    // cases would meet the open-month refusal instead of the one under test.
    ASSERT_FALSE(fechamento.isNull());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arquivo);
        const QString path = dir.filePath(QString::fromLatin1(c.arquivo) + QStringLiteral("-06.txt"));
        abre([&](TF_ApuracaoIcmsIPIDetalhe&, assessment::ArquivosApuracao& a) {
            (a.*c.edit)->setText(path);
            DialogScript dialogs;
            // With a script the month is reopened inside the writer form. Without one it is
            // reopened here, after abre has loaded the row as closed and before the click, so the
            // form's own check still passes and the writer has to notice.
            if (c.roteiro) {
                c.roteiro(dialogs);
            } else {
                reabre();
                dialogs.expectInformation(aviso(c.arquivo));
            }
            // For GIA and DMA the abort leaves the click itself, so their functions expect it; for
            // the others it was already caught inside the writer's form.
            c.clica(a);
        });
        EXPECT_FALSE(std::filesystem::exists(path.toStdString()));
        EXPECT_EQ(coluna(c.coluna), "");
        // Closing the detail must not write back the date that its form loaded before the
        // reopening.
        EXPECT_EQ(coluna("DATA_FECHAMENTO"), "") << "the other user's reopening stands";
        // Closes the month again with the saved date for the next case, whose abre reloads the
        // row; the closing user becomes OUTRO.
        t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_FECHAMENTO = :f, USUARIO_FECHAMENTO = 'OUTRO' "
                  "WHERE ID_APURACAO_ICMS = :id",
                  {{"f", fechamento}, {"id", db::Value(junho())}});
    }
}

// Checks only that the picture was saved; it is not compared with an earlier one here.
TEST_F(Arquivos, PictureOfTheArquivosGroup)
{
    abre([&](TF_ApuracaoIcmsIPIDetalhe& d, assessment::ArquivosApuracao& a) {
        // The group sits on TabSheet4, which has to be the current page before the picture is
        // taken.
        d.PageControl1->setCurrentWidget(d.TabSheet4);
        // Only text for the picture: no button is clicked, so nothing is written to this path.
        a.EdtSalvarEmEFD->setText(QStringLiteral("/home/contador/EFD-06.txt"));
        // Saves the parent of PgcArquivos rather than the page control alone, so the picture
        // includes what surrounds it.
        EXPECT_TRUE(testsupport::FormSnapshot::save(*d.PgcArquivos->parentWidget(),
                                                    testsupport::FormSnapshot::pathFor(QStringLiteral("apuracao_arquivos.png"))));
    });
}

} // namespace
