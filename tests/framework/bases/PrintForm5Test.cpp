/*
 * Drives the print base form through its buttons and methods and checks its click guard, the
 * preview window, and the PDF and spreadsheet exports. Modal windows are answered by a
 * DialogScript: a test queues the dialog it expects, with a callback or an answer, before it
 * triggers the action that opens it, so the order of those two steps matters. Report content is
 * passed as a callable, mostly one that calls documentoDe, which lets a test count how often the
 * report is rendered. The printer and the spreadsheet opener are replaced through static setters,
 * so a test that installs one puts an empty function back before it ends.
 */
#include "BasesFixture.h"

#include "framework/Listagem5.h"
#include "framework/NumEdit.h"
#include "framework/Preview.h"
#include "framework/PrintForm5.h"
#include "framework/RelatorioExportar.h"
#include "report/MemoryDataSource.h"
#include "report/Prerenderer.h"
#include "report/PreviewDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <stdexcept>

namespace {

using framework::TF_Print_Form5;
using testsupport::DialogScript;

// A file writer: its print button, captioned "&Gerar Arquivo", asks a question in the middle of
// its run (a modal form, as the writers' option and report forms are).
class Gerador : public TF_Print_Form5 {
public:
    Gerador()
    {
        // The caption goes in before formCreate(), so that call already sees the button under its
        // new name.
        B_Imprime->setText(QStringLiteral("&Gerar Arquivo"));
        formCreate();
    }
    void setBotaoVisivel(QToolButton* b, bool v)
    {
        for (QAction* a : ToolBar1->actions())
            if (ToolBar1->widgetForAction(a) == b)
                a->setVisible(v);
    }
    void B_ImprimeClick(QObject*) override
    {
        // Counted before anything can fail, so a run that throws is included in execucoes.
        ++execucoes;
        if (falhaNaPrimeira && execucoes == 1)
            throw std::runtime_error("Erro ao tentar gerar o arquivo!");
        // showModal() keeps this handler on the stack until the question is answered. Whatever the
        // dialog callback does therefore happens in the middle of a run.
        ui::Form pergunta(QStringLiteral("F_Pergunta"));
        pergunta.showModal();
    }
    void B_VisualizaClick(QObject*) override { ++visualizacoes; }
    int execucoes = 0;
    int visualizacoes = 0;
    // Makes run 1 throw before the question opens; run 2 goes through normally, so a test can show
    // that the button still works after an error.
    bool falhaNaPrimeira = false;
};

class PrintForm5Test : public BasesFixture {};

TEST_F(PrintForm5Test, ClickWhileTheActionStillRunsIsIgnored)
{
    Gerador g;
    DialogScript dialogs;
    // Both clicks in this callback arrive while B_ImprimeClick is still waiting in showModal().
    // The guard is up, so neither handler may start.
    dialogs.expectModal(QStringLiteral("F_Pergunta"), [&](QDialog&) {
        EXPECT_TRUE(g.botaoClicado());
        g.B_Imprime->click();
        g.B_Visualiza->click();
        return ui::mrOk;
    });
    g.B_Imprime->click();
    EXPECT_EQ(g.execucoes, 1);
    EXPECT_EQ(g.visualizacoes, 0) << "preview is guarded by the same flag";
    EXPECT_FALSE(g.botaoClicado());
    // The same preview click now counts, which shows that the earlier one was stopped by the guard
    // and not by a dead button.
    g.B_Visualiza->click();
    EXPECT_EQ(g.visualizacoes, 1);
}

TEST_F(PrintForm5Test, ErrorInTheActionResetsTheGuardAndReachesTheErrorHandler)
{
    Gerador g;
    g.falhaNaPrimeira = true;
    g.B_Imprime->click();
    // The exception does not leave click(): its text ends up in erros. The guard has to come down
    // on this path too, or the click further on would be ignored and execucoes would stay at 1.
    EXPECT_EQ(erros, std::vector<std::string>{"Erro ao tentar gerar o arquivo!"});
    EXPECT_FALSE(g.botaoClicado());
    // No dialog is scripted until here, because the failed first run throws before it reaches the
    // question.
    DialogScript dialogs;
    dialogs.expectModal(QStringLiteral("F_Pergunta"), [](QDialog&) { return ui::mrOk; });
    g.B_Imprime->click();
    EXPECT_EQ(g.execucoes, 2);
}

TEST_F(PrintForm5Test, HandlersBoundByTheDescendantRunThroughTheGuard)
{
    // The base form is used directly; its print action comes from the bound EventoImprimeFilho and
    // not from an override as in Gerador.
    TF_Print_Form5 f;
    f.formCreate();
    int chamadas = 0;
    f.EventoImprimeFilho = [&](QObject* s) {
        ++chamadas;
        EXPECT_EQ(s, f.B_Imprime);
        // Without the guard this call would enter the lambda again and recurse without end; with
        // it, chamadas stays at 1.
        f.ExecutaImprime(s); // a nested run, as message processing would start
    };
    f.B_Imprime->click();
    EXPECT_EQ(chamadas, 1);
    // The form is never shown here, so isVisible() would be false for any button. isVisibleTo()
    // asks whether the button would appear together with the form, which is the state under test.
    EXPECT_FALSE(f.B_Exportar->isVisibleTo(&f));
    EXPECT_FALSE(f.B_Envia->isVisibleTo(&f));
}

// Builds a report of A4 pages with one text on each, numbered from 1 as the preview counts them:
// documentoDe(3) holds "Página 1" to "Página 3". Zero gives a document without pages.
report::Document documentoDe(int paginas)
{
    report::Document d;
    d.title = QStringLiteral("Teste");
    d.pageSizeMm = {210, 297};
    for (int i = 1; i <= paginas; ++i) {
        report::Page p;
        p.number = i;
        p.sizeMm = d.pageSizeMm;
        report::Primitive t;
        t.text = QStringLiteral("Página %1").arg(i);
        t.rectMm = {10, 10, 50, 5};
        p.primitives.push_back(t);
        d.pages.push_back(p);
    }
    return d;
}

TEST_F(PrintForm5Test, PreviewRendersOncePerShowingAndNavigates)
{
    // Goes up each time the form asks for the report, which separates a new rendering from a reuse
    // of the rendered document.
    int renders = 0;
    framework::Relatorio relatorio = [&] {
        ++renders;
        return documentoDe(3);
    };
    std::vector<int> impressas;
    // Notes the page count of what would be printed. The function is set on the class, not on one
    // form, so it stays in force until it is replaced.
    framework::TF_Preview::defineImpressora([&](const report::Document& d) { impressas.push_back(d.pageCount()); });
    TF_Print_Form5 f;
    DialogScript dialogs;
    dialogs.expectModal(QStringLiteral("F_Preview"), [&](QDialog& d) {
        auto& p = static_cast<report::PreviewDialog&>(d);
        EXPECT_NE(framework::F_Preview, nullptr);
        // An ASSERT macro returns without a value and cannot be used in a callback that returns a
        // result. The explicit test leaves before the null pointer is used.
        if (!framework::F_Preview)
            return ui::mrCancel;
        EXPECT_TRUE(framework::F_Preview->executed());
        auto* campo = p.findChild<framework::TNumEdit*>(QStringLiteral("NumEdit1"));
        auto* zoom = p.findChild<QComboBox*>(QStringLiteral("AdrockComboBox1"));
        EXPECT_TRUE(campo && zoom);
        if (!campo || !zoom)
            return ui::mrCancel;
        EXPECT_EQ(zoom->currentText(), QStringLiteral("Largura da Página"));
        QStringList itens;
        for (int i = 0; i < zoom->count(); ++i)
            itens << zoom->itemText(i);
        EXPECT_EQ(itens, framework::TF_Preview::itensZoom());
        // Leaving and entering the page field again does not render again.
        campo->setFocus();
        p.findChild<QToolButton*>(QStringLiteral("B_Sair"))->setFocus();
        campo->setFocus();
        // Calls the enter handler directly as well, so the check holds even where the window has
        // no focus and setFocus() delivers no event.
        framework::F_Preview->NumEdit1Enter();
        EXPECT_EQ(renders, 1);
        // From page 1 of 3 the buttons lead to 3, then 2, then 1. The page field has to follow the
        // page shown, as the check after the first click demands.
        p.findChild<QToolButton*>(QStringLiteral("SpeedButton6"))->click();
        EXPECT_EQ(p.currentPage(), 3);
        EXPECT_EQ(campo->value(), 3);
        p.findChild<QToolButton*>(QStringLiteral("SpeedButton4"))->click();
        EXPECT_EQ(p.currentPage(), 2);
        p.findChild<QToolButton*>(QStringLiteral("SpeedButton3"))->click();
        EXPECT_EQ(p.currentPage(), 1);
        // The field's page is shown on Enter.
        campo->setFocus();
        campo->setValue(2);
        // Setting the value alone does not turn the page; the Enter key below does.
        EXPECT_EQ(p.currentPage(), 1);
        QTest::keyClick(campo, Qt::Key_Return);
        EXPECT_EQ(p.currentPage(), 2);
        zoom->setCurrentText(QStringLiteral("50%"));
        EXPECT_DOUBLE_EQ(p.zoom(), 0.5);
        // Printing from inside the preview hands the document already rendered to the installed
        // function, which notes its 3 pages.
        p.findChild<QToolButton*>(QStringLiteral("B_Imprime"))->click();
        return ui::mrCancel;
    });
    f.Preview(&f, relatorio);
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(impressas, std::vector<int>{3});
    // The global pointer is set while the preview is open and null again once Preview() returns.
    EXPECT_EQ(framework::F_Preview, nullptr);

    // A second showing renders again.
    dialogs.expectModal(QStringLiteral("F_Preview"), [](QDialog&) { return ui::mrCancel; });
    f.Preview(&f, relatorio);
    EXPECT_EQ(renders, 2);
    // The installed lambda refers to the local impressas, so it must be gone before this function
    // returns.
    framework::TF_Preview::defineImpressora({});
}

// The preview form as the module has it: its caption whatever the report's title, the status
// line, the page field as the numeric edit with its keys, and the popup menu with its shortcuts.
TEST_F(PrintForm5Test, PreviewHasItsCaptionStatusLinePageFieldAndPopupMenu)
{
    std::vector<int> impressas;
    framework::TF_Preview::defineImpressora([&](const report::Document& d) { impressas.push_back(d.pageCount()); });
    TF_Print_Form5 f;
    DialogScript dialogs;
    dialogs.expectModal(QStringLiteral("F_Preview"), [&](QDialog& d) {
        auto& p = static_cast<report::PreviewDialog&>(d);
        // Keyboard focus and shortcuts work in the active window, so the key presses below would
        // be lost if this wait were dropped.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&p));
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Visualização"));
        auto* status = p.findChild<QLabel*>(QStringLiteral("L_Status"));
        auto* campo = p.findChild<framework::TNumEdit*>(QStringLiteral("NumEdit1"));
        auto* menu = p.findChild<QMenu*>(QStringLiteral("PopupMenu1"));
        auto* zoom = p.findChild<QComboBox*>(QStringLiteral("AdrockComboBox1"));
        EXPECT_TRUE(status && campo && menu && zoom);
        if (!status || !campo || !menu || !zoom)
            return ui::mrCancel;
        EXPECT_EQ(status->text(), QStringLiteral("Página 1 de 12"));

        EXPECT_EQ(campo->toolTip(), QStringLiteral("Ir para a página ..."));
        EXPECT_EQ(campo->alignment(), Qt::AlignHCenter);
        EXPECT_EQ(campo->decimals(), 0);
        EXPECT_TRUE(campo->showSeparator());
        EXPECT_EQ(campo->value(), 1.0);

        // Menu items in order, separators between the groups, and their shortcuts.
        QStringList itens;
        // Flattens each entry to name, text and shortcut, with "-" for a separator, so one
        // comparison covers order, grouping, captions and keys.
        for (QAction* a : menu->actions())
            itens << (a->isSeparator() ? QStringLiteral("-")
                                       : a->objectName() + u' ' + a->text() + u' ' + a->shortcut().toString());
        EXPECT_EQ(itens, (QStringList{QStringLiteral("Imprime1 Imprime Ctrl+P"), QStringLiteral("-"),
                                      QStringLiteral("Irparapgina1 Ir para página ... Ctrl+G"),
                                      QStringLiteral("Zoom1 Zoom Ctrl+Z"), QStringLiteral("-"),
                                      QStringLiteral("Sair1 Sair Esc")}));

        // Typed page and Enter; then the arrows scroll one increment, Page Down ten.
        p.resize(800, 600);
        // The enlarged page in a small window gives the scroll bar a range to work with. The check
        // on its maximum further down requires more than 11 steps; with less, the values would be
        // cut off at the end of the bar.
        p.setZoomPercent(150);
        campo->setFocus();
        // The field held 1, so arriving at page 10 shows that the typed digits replaced the old
        // value and were not added to it.
        QTest::keyClicks(campo, QStringLiteral("10"));
        QTest::keyClick(campo, Qt::Key_Return);
        EXPECT_EQ(p.currentPage(), 10);
        EXPECT_EQ(status->text(), QStringLiteral("Página 10 de 12"));
        QScrollBar* barra = p.findChild<QScrollArea*>(QStringLiteral("ppViewer1"))->verticalScrollBar();
        EXPECT_GT(barra->maximum(), 11 * barra->singleStep());
        // Starting from 0, Down gives 1 step, Page Down adds 10 to make 11, and Up takes one off
        // to leave 10. The page number stays at 10 throughout, since these keys scroll within the
        // page.
        barra->setValue(0);
        QTest::keyClick(campo, Qt::Key_Down);
        EXPECT_EQ(barra->value(), barra->singleStep());
        QTest::keyClick(campo, Qt::Key_PageDown);
        EXPECT_EQ(barra->value(), 11 * barra->singleStep());
        QTest::keyClick(campo, Qt::Key_Up);
        EXPECT_EQ(barra->value(), 10 * barra->singleStep());
        EXPECT_EQ(p.currentPage(), 10);

        // Leaving the field goes to its page too.
        campo->setValue(3);
        // Moving the focus away is what commits the 3 here; no Enter is sent.
        zoom->setFocus();
        EXPECT_EQ(p.currentPage(), 3);

        // The shortcuts: Ctrl+G to the page field, Ctrl+Z to the zoom list, Ctrl+P prints,
        // Esc closes.
        QTest::keyClick(&p, Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(campo->hasFocus());
        QTest::keyClick(&p, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(zoom->hasFocus());
        QTest::keyClick(&p, Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(impressas, std::vector<int>{12});
        QTest::keyClick(&p, Qt::Key_Escape);
        // Escape has already closed the window by the time the callback returns its result.
        EXPECT_FALSE(p.isVisible());
        return ui::mrCancel;
    });
    f.Preview(&f, [] { return documentoDe(12); });
    EXPECT_EQ(impressas, std::vector<int>{12});
    framework::TF_Preview::defineImpressora({});
}

TEST_F(PrintForm5Test, PdfExportAsksBeforeOverwritingAndReportsSuccess)
{
    // The folder and the files written into it are removed when this object goes out of scope.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("livro.pdf"));
    TF_Print_Form5 f;
    DialogScript dialogs;
    dialogs.expectInformation(QStringLiteral("Relatório exportado com sucesso"));
    f.exportar_pdf([] { return documentoDe(2); }, arquivo);
    ASSERT_TRUE(QFile::exists(arquivo));
    // The size of the two-page file is the yardstick: answering No must leave it unchanged, and
    // answering Yes must replace it with a larger five-page file.
    const auto tamanho = QFileInfo(arquivo).size();

    dialogs.expectMessage(ui::MessageKind::Warning, QStringLiteral("Deseja sobrescrever o arquivo existente?"), ui::mrNo);
    f.exportar_pdf([] { return documentoDe(5); }, arquivo);
    EXPECT_EQ(QFileInfo(arquivo).size(), tamanho) << "No writes nothing";

    dialogs.expectMessage(ui::MessageKind::Warning, QStringLiteral("O Arquivo informado já existe."), ui::mrYes);
    dialogs.expectInformation(QStringLiteral("Relatório exportado com sucesso"));
    f.exportar_pdf([] { return documentoDe(5); }, arquivo);
    EXPECT_GT(QFileInfo(arquivo).size(), tamanho);
}

TEST_F(PrintForm5Test, SpreadsheetExportWritesTheQueryAndOffersToOpenIt)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("itens.xlsx"));
    db::Query q;
    q.setSql("SELECT ID, NOME, PRECO, CRIADO FROM ITEM ORDER BY ID");
    q.open();
    QStringList abertos;
    // Returning false plays a machine on which no spreadsheet program starts. The path is noted
    // first, so the test can tell that the opener was tried.
    TF_Print_Form5::defineAbridorPlanilha([&](const QString& c) {
        abertos << c;
        return false;
    });
    TF_Print_Form5 f;
    DialogScript dialogs;
    // The two dialogs come in this order: Yes to the question calls the opener, and its false
    // result leads to the warning.
    dialogs.expectConfirm(QStringLiteral("Deseja visualizar a planilha?"), ui::mrYes);
    dialogs.expectWarning(QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice."));
    f.exportar_excel2(q, arquivo);
    EXPECT_TRUE(QFile::exists(arquivo));
    EXPECT_EQ(abertos, QStringList{arquivo});

    dialogs.expectInformation(QStringLiteral("Erro ao Gerar Arquivo!"));
    // The folders sem/pasta do not exist, so the file cannot be created. The failure is reported
    // as a plain message and no offer to open the file follows.
    f.exportar_excel2(q, pasta.filePath(QStringLiteral("sem/pasta/itens.xlsx")));
    // The opener refers to the local abertos and must not outlive it.
    TF_Print_Form5::defineAbridorPlanilha({});
}

TEST_F(PrintForm5Test, ExportDialogAddsPdfToThePathAndRefusesAnEmptyOne)
{
    QTemporaryDir pasta;
    TF_Print_Form5 f;
    DialogScript dialogs;
    dialogs.expectModal(QStringLiteral("F_RelatorioExportar"), [&](QDialog& d) {
        auto& e = static_cast<framework::TF_RelatorioExportar&>(d);
        EXPECT_EQ(e.cxComboFormaExportar->currentText(), QStringLiteral("Excel"));
        // Further dialogs are queued from inside the running callback, because they open on top of
        // the export dialog. No path has been entered at this first click, so it is refused.
        dialogs.expectInformation(QStringLiteral("Não foi informado o caminho para salvar o arquivo."));
        e.B_Localiza->click();
        e.cxComboFormaExportar->setCurrentText(QStringLiteral("PDF"));
        e.caminho->setText(pasta.filePath(QStringLiteral("livro.pdf")));
        dialogs.expectInformation(QStringLiteral("Relatório exportado com sucesso"));
        e.B_Localiza->click();
        EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
        return ui::mrCancel;
    });
    // The PDF route takes its content from the callable, so the null first argument does no harm
    // here.
    f.exportar_relatorio(nullptr, [] { return documentoDe(1); }, 0);
    // The ending is added even when the typed path already has it: livro.pdf is written as
    // livro.pdf.pdf.
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("livro.pdf.pdf"))));
    EXPECT_EQ(framework::F_RelatorioExportar, nullptr);
}

} // namespace
