/*
 * Checks how the text of an error decides which window the user gets. Translate normally shows a
 * cleaned message in the error form and keeps the raw text beside it. A text with the CTB_ONLINE
 * tag instead has the inconsistencies noted in the session written to their table, listed in a
 * grid and deleted afterwards, with the error form as the fallback when there are none. The noted
 * entries live in the session of conn, so notePosting has to run before the Translate call that
 * should find them.
 */
#include "database/packages/PkgInconsistenciaContabil.h"
#include "framework/TF_Erro.h"
#include "framework/TF_ProcessarContabilizacaoInconsistencia.h"
#include "ui/ModuleApplication.h"
#include "FormsFixture.h"
#include "GridText.h"

#include "db/BlockRunner.h"
#include "db/SqlError.h"
#include "db/Statement.h"
#include "report/Document.h"
#include "report/TextDump.h"
#include "ui/Handlers.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <stdexcept>

using namespace framework;

namespace {

class ErroTest : public FormsFixture {
protected:
    ErroTest()
    {
        addCompanies();
        // The companies are added before company 3 is chosen for the session. The postings below
        // use the same number, and the report test expects that company's name.
        db::runBlock(*conn, "BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:e); END;", {{"e", db::Value(3)}});
    }
    // Handles events still queued while form and the connection exist, since members are destroyed
    // after this body has run.
    ~ErroTest() override { QApplication::processEvents(); }

    // What a failed online posting leaves in the session before it raises.
    void notePosting(int rows)
    {
        // Entry 1 is NF-1 of kind NFE with document 1001; later ones are CTE. The day is 10 + i in
        // a month of 30 days, so rows must not exceed 20. The 300 dots make the description longer
        // than the grid displays.
        for (int i = 1; i <= rows; ++i)
            database::registraInconsistenciaContabil(
                *conn, db::Value(3), db::Value(base::DateTime::fromParts(2026, 11, 10 + i)),
                "NF-" + std::to_string(i), i == 1 ? "NFE" : "CTE", std::to_string(1000 + i),
                "Conta contábil não informada para o histórico " + std::to_string(i) + std::string(300, '.'));
    }
    // The condition is joined to the statement as text, so it must be complete SQL; the default 1
    // = 1 counts the whole table. COUNT yields a row even for an empty table, so the value can be
    // read without a check.
    int rows(const std::string& where = "1 = 1")
    {
        db::Statement st(*conn, "SELECT COUNT(*) FROM KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE " + where);
        st.execute();
        return st.value(0).toInt();
    }

    TF_Erro form;
};

TEST_F(ErroTest, NormalRouteShowsThePackagesTextAndKeepsTheRawMessage)
{
    // The error code, the ORA-06512 stack line and the SQL text must all be missing from the memo,
    // yet remain in the technical message.
    const std::string raw = "ORA-20001: Operação não permitida! A apuração está fechada.\n"
                            "ORA-06512: at \"KELVO_FIS.PKG_APURACAO_ICMS\", line 12\nSQL: BEGIN x; END;";
    testsupport::DialogScript script;
    script.expectModal(u"F_Erro"_qs, [&](QDialog& d) {
        EXPECT_EQ(form.Memo1->toPlainText(), u"Operação não permitida! A apuração está fechada."_qs);
        EXPECT_EQ(form.sMensagemTecnica, QString::fromStdString(raw));
        EXPECT_EQ(d.windowTitle(), u"Mensagem"_qs);
        // The button closes the form and sets its result. The callback then returns mrNone, so the
        // mrOk checked after Translate comes from the button.
        form.SpeedButton1->click();
        EXPECT_FALSE(d.isVisible());
        return ui::mrNone;
    });
    form.Translate(nullptr, std::runtime_error(raw));
    EXPECT_EQ(form.modalResult(), ui::mrOk);
}

TEST_F(ErroTest, ARoutinesErrorShowsTheRoutinesOwnTextAndKeepsWhereItArose)
{
    conn->routines().addProcedure("KELVO_FIS.PKG_TESTE.RECUSA", 1, 1, [](db::Connection&, std::vector<db::Value>& a) {
        // Raised inside a block call and not built by hand, so the text picks up the place where
        // it arose on its way out.
        throw db::SqlError("ORA-20001: Apuração " + std::to_string(a.at(0).toInt()) +
                           " fechada: reabra a apuração para apurar novamente.");
    });
    std::string bruta;
    try {
        db::runBlock(*conn, "BEGIN KELVO_FIS.PKG_TESTE.RECUSA(:id); END;", {{"id", db::Value(7.0)}});
        FAIL() << "the routine refuses";
    } catch (const db::SqlError& e) {
        bruta = e.what();
    }
    testsupport::DialogScript script;
    script.expectModal(u"F_Erro"_qs, [&](QDialog&) {
        EXPECT_EQ(form.Memo1->toPlainText(), u"Apuração 7 fechada: reabra a apuração para apurar novamente."_qs);
        EXPECT_EQ(form.sMensagemTecnica, QString::fromStdString(bruta));
        EXPECT_TRUE(form.sMensagemTecnica.contains(u"(line 1 of the anonymous block: KELVO_FIS.PKG_TESTE.RECUSA(:id))"_qs))
            << bruta;
        return ui::mrOk;
    });
    // The caught text is wrapped in a plain runtime_error, which shows that Translate needs the
    // message and not the SqlError type.
    form.Translate(nullptr, std::runtime_error(bruta));
}

TEST_F(ErroTest, CopyingPutsTheFiveLinesWithBothUserLinesOnTheClipboard)
{
    testsupport::DialogScript script;
    script.expectModal(u"F_Erro"_qs, [&](QDialog&) {
        form.Copiarinformaestcnicas1->trigger();
        return ui::mrOk;
    });
    form.Translate(nullptr, std::runtime_error("Primeira linha\nSegunda linha"));
    // The break inside the displayed message becomes CR LF, while the raw message keeps its single
    // LF because it is copied unchanged.
    const QString expected = u"****** Mensagem Exibida ******\r\nPrimeira linha\r\nSegunda linha\r\n\r\n"
                             "****** Mensagem Técnica ******\r\nPrimeira linha\nSegunda linha\r\n"_qs;
    EXPECT_EQ(form.informacoesTecnicas(), expected);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
}

TEST_F(ErroTest, EachErrorOverwritesTheLastOneAndAnEmptyTextGivesAnEmptyMemo)
{
    testsupport::DialogScript script;
    script.expectModal(u"F_Erro"_qs, [](QDialog&) { return ui::mrOk; });
    form.Translate(nullptr, std::runtime_error("primeiro erro"));
    script.expectModal(u"F_Erro"_qs, [&](QDialog&) {
        EXPECT_EQ(form.Memo1->toPlainText(), QString());
        // A message that is nothing but a code leaves the memo empty, and the first error's text
        // must not linger there. The code can still be read in the technical message.
        EXPECT_EQ(form.sMensagemTecnica, u"ORA-20002: "_qs);
        return ui::mrOk;
    });
    form.Translate(nullptr, std::runtime_error("ORA-20002: "));
}

TEST_F(ErroTest, TheTagInSmallLettersTakesTheNormalRoute)
{
    // An entry is waiting in the session, so the spelling of the tag alone decides the route:
    // ctb_online does not match, and the entry is not written to the table.
    notePosting(1);
    testsupport::DialogScript script;
    script.expectModal(u"F_Erro"_qs, [](QDialog&) { return ui::mrOk; });
    form.Translate(nullptr, std::runtime_error("ORA-20900: ctb_online falhou"));
    EXPECT_EQ(rows(), 0) << "nothing was recorded";
}

TEST_F(ErroTest, TaggedErrorListsTheRecordedInconsistenciesAndClearsOnlyThem)
{
    // Another session's run stays in the table throughout.
    conn->execute("INSERT INTO KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DESCRICAO_ERRO, ID_EXECUCAO) "
                  "VALUES (1, 'de outra sessão', 999)");
    notePosting(2);
    testsupport::DialogScript script;
    script.expectModal(u"F_ProcessarContabilizacaoInconsistencia"_qs, [&](QDialog& d) {
        auto* f = F_ProcessarContabilizacaoInconsistencia;
        EXPECT_EQ(d.windowTitle(), u"Inconsistências Contábeis"_qs);
        // The table holds three rows at this moment; the list shows the two of this run and leaves
        // out the row of run 999.
        EXPECT_EQ(gridRows(f->cxGrid1), 2);
        EXPECT_EQ(f->cxGrid1->footerText(0), u"Total:2"_qs) << "the footer counts the rows";
        QStringList titles;
        for (int c = 0; c < f->cxGrid1->model()->columnCount(); ++c)
            titles << f->cxGrid1->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titles, (QStringList{u"Empresa"_qs, u"Data"_qs, u"Chave"_qs, u"Espécie"_qs, u"Documento"_qs,
                                       u"Descrição"_qs}));
        // The role's value combines horizontal and vertical bits, so the mask keeps the horizontal
        // part for the comparison.
        EXPECT_EQ(f->cxGrid1->model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                      Qt::AlignHorizontal_Mask,
                  Qt::AlignHCenter)
            << "headings centred";
        EXPECT_EQ(gridText(f->cxGrid1, 0, 2), u"NF-1"_qs);
        EXPECT_EQ(gridText(f->cxGrid1, 0, 5).size(), 250) << "the grid shows the first 250 characters";
        // The rows are still in the table while the list is open; they are deleted after it
        // closes.
        EXPECT_EQ(rows("ID_EXECUCAO <> 999"), 2);
        return ui::mrCancel;
    });
    form.Translate(nullptr, std::runtime_error("ORA-20100: CTB_ONLINE - lançamento com inconsistências"));
    EXPECT_EQ(rows("ID_EXECUCAO <> 999"), 0);
    EXPECT_EQ(rows("ID_EXECUCAO = 999"), 1) << "the other session's rows are not this call's to clear";
    EXPECT_TRUE(form.sMensagemTecnica.isEmpty()) << "the error form was not used";
    QApplication::processEvents();
    // processEvents() does not deliver deferred deletions when no event loop is running, so they
    // are sent explicitly. Without this the pointer would not be null yet.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr) << "the list was released";
}

TEST_F(ErroTest, TaggedErrorThatRecordedNothingShowsTheOriginalErrorAfterTheReset)
{
    // Nothing was noted beforehand, so the tagged route finds no rows to list and turns to the
    // error form.
    const std::string raw = "ORA-20100: CTB_ONLINE Falha na contabilização";
    testsupport::DialogScript script;
    script.expectModal(u"F_Erro"_qs, [&](QDialog&) {
        EXPECT_EQ(form.Memo1->toPlainText(), u"CTB_ONLINE Falha na contabilização"_qs);
        EXPECT_EQ(form.sMensagemTecnica, QString::fromStdString(raw));
        // Reads the run number held by the package; null means that the reset has already taken
        // place while the error is on screen.
        db::Statement st(*conn, "SELECT KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.ID_EXECUCAO FROM DUAL");
        st.execute();
        EXPECT_TRUE(st.value(0).isNull()) << "the reset ran before the error was shown";
        return ui::mrOk;
    });
    form.Translate(nullptr, std::runtime_error(raw));
}

TEST_F(ErroTest, AFailureWhileTheListRunsStillClearsTheRecordedRows)
{
    notePosting(3);
    testsupport::DialogScript script;
    // The return type is spelled out because a lambda that just throws would be deduced as
    // returning void, which does not fit the callback.
    script.expectModal(u"F_ProcessarContabilizacaoInconsistencia"_qs,
                       [&](QDialog&) -> ui::ModalResult { throw std::runtime_error("falha na lista"); });
    // The bare tag, without an error code, is enough to choose the list. The failure inside it
    // still reaches the caller, but the three rows are deleted on the way out.
    EXPECT_THROW(form.Translate(nullptr, std::runtime_error("CTB_ONLINE")), std::runtime_error);
    EXPECT_EQ(rows(), 0);
}

TEST_F(ErroTest, AnErrorEscapingAHandlerReachesTheInstalledTranslate)
{
    auto& app = ui::ModuleApplication::instance();
    // The handler holds this fixture's form, so it is removed again at the end of the test; left
    // in place, it would outlive the form.
    app.setExceptionHandler([this](QObject* s, const std::exception& e) { form.Translate(s, e); });
    QPushButton button;
    ui::onClick(&button, &button, [] { throw std::runtime_error("ORA-20005: Informe a data inicial."); });
    testsupport::DialogScript script;
    script.expectModal(u"F_Erro"_qs, [&](QDialog&) {
        EXPECT_EQ(form.Memo1->toPlainText(), u"Informe a data inicial."_qs);
        return ui::mrOk;
    });
    button.click();
    app.removeExceptionHandler();
}

TEST_F(ErroTest, TheInconsistencyReportHeadsItsPagesWithCompanyAndTheSameDateTwice)
{
    notePosting(2);
    // This test opens the list without Translate, so it has to write the noted entries to the
    // table itself before the form is created.
    db::runBlock(*conn, "BEGIN KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;", {});
    TF_ProcessarContabilizacaoInconsistencia* list =
        ui::ModuleApplication::instance().createForm(F_ProcessarContabilizacaoInconsistencia);
    // Today's date is taken from the connection and not from the local clock, so it agrees with
    // the database even if the two differ.
    const QString today = QString::fromStdString(conn->sysdate().toBrDate());
    EXPECT_EQ(list->sEmpresaContabil, u"GAMA ALIMENTOS"_qs);
    EXPECT_EQ(list->sPeriodoContabil, today + u" a "_qs + today);
    report::Document printed;
    // Takes the place of the printer and copies the document, so it can be examined after the
    // click has returned.
    list->imprime = [&](const report::Document& d) { printed = d; };
    list->B_Imprime->click();
    // Stops here on a wrong page count, since the text checks below assume a single page.
    ASSERT_EQ(printed.pageCount(), 1);
    const QString dump = report::TextDump::dump(printed);
    for (const QString& text : {u"Relação Inconsistências Contabilização"_qs, u"GAMA ALIMENTOS"_qs, today + u" a "_qs + today,
                                u"Período:"_qs, u"NF-2"_qs, u"Pag.: 1"_qs, u"Emissão:"_qs})
        EXPECT_TRUE(dump.contains(text)) << text.toStdString() << "\n" << dump.toStdString();
    ui::ModuleApplication::instance().freeForm(F_ProcessarContabilizacaoInconsistencia);
}

} // namespace
