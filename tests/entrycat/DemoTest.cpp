// The demo categories on a demo database: each passes its own checks, the chart of accounts tells
// its leaves from its groups, and the pictures of the forms for the documentation.

#include "EntrycatFixture.h"

#include "database/demo/DemoData.h"
#include "entrycat/AdicionaDEPARA.h"
#include "entrycat/Listagem.h"
#include "report/PagePainter.h"
#include "testsupport/FormSnapshot.h"
#include "ui/DBText.h"
#include "ui/DataGrid.h"
#include "ui/Handlers.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

namespace {

using testsupport::DialogScript;

// Runs the category list, its detail and the printed listing on a filled demo database. SetUp
// writes the demo rows through the connection of t, so the tests can rely on fixed ids such as 1,
// 3, 6 and 8. A modal form runs inside the click that opens it, so a test first queues a handler
// in a DialogScript and then clicks; the handler works on the open form and returns the result
// that closes it. Pictures go to the paths given by FormSnapshot::pathFor, and several tests end
// by checking that erros is empty.
class DemoTest : public EntrycatFixture {
protected:
    bool comFixture() const override { return false; }
    void SetUp() override
    {
        EntrycatFixture::SetUp();
        // The fill returns true when it has written the demo rows. A fatal failure in SetUp keeps
        // the test body from running, so no test counts rows in an unfilled database.
        ASSERT_TRUE(database::demo::fillDemoDatabase(t.conn()));
    }
};

TEST_F(DemoTest, EveryDemoCategoryPassesItsOwnChecks)
{
    db::Query& q = lista().Q_Categoria;
    // A lower bound lets the demo gain categories without breaking this test, whereas the count of
    // inactive ones below is exact.
    EXPECT_GE(q.recordCount(), 12);
    int inativas = 0;
    for (q.first(); !q.eof(); q.next()) {
        SCOPED_TRACE(q.fieldByName("DESCRICAO").asString());
        // The comparison binds tighter than +=, so an inactive row adds 1 and an active row adds
        // 0.
        inativas += q.fieldByName("ATIVA").asInteger() == 0;
        // The row enters edit state with no field changed, so Grava judges the demo values just as
        // they were filled in.
        q.edit();
        // The detail is not opened from the list here, so its main table is set by hand before the
        // save.
        detalhe().MainTable = &q;
        DialogScript dialogos;
        EXPECT_TRUE(ui::guarded(&detalhe(), [&] { detalhe().Grava(); }));
    }
    EXPECT_EQ(inativas, 1);
    // The text after << is built only when the check fails, so front() is not reached while the
    // list is empty.
    EXPECT_TRUE(erros.empty()) << erros.front();
    EXPECT_FALSE(database::demo::fillDemoDatabase(t.conn())) << "a second start adds nothing";
}

TEST_F(DemoTest, AnAccountHasChildrenWhenAnotherOfItsCompanyContinuesItsClassification)
{
    // The account is joined into the statement as text, so "NULL" arrives as the SQL keyword. An
    // unknown account such as 999 and a null one are both expected to count as having no children.
    const std::pair<const char*, int> casos[] = {{"1", 1}, {"2", 1}, {"3", 0}, {"7", 1}, {"8", 0}, {"999", 0}, {"NULL", 0}};
    for (const auto& [conta, filhos] : casos)
        EXPECT_EQ(valor(std::string("SELECT KELVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(") + conta + ") FROM DUAL").toInt(),
                  filhos)
            << conta;
}

TEST_F(DemoTest, PicturesOfTheListTheDetailTheFilterAndTheListing)
{
    auto& l = lista();
    // A fixed size keeps the picture the same from run to run, whatever size the window would open
    // with.
    l.resize(1000, 520);
    EXPECT_TRUE(testsupport::FormSnapshot::save(l, testsupport::FormSnapshot::pathFor(
                                                       QStringLiteral("categoria_nota_entrada.png"))));
    DialogScript dialogos;
    // Queued before the click further down, because click() returns only after the modal form has
    // closed.
    dialogos.expectModal(QStringLiteral("F_Categoria_Nota_Entrada_Detalhe"), [](QDialog& d) {
        EXPECT_TRUE(testsupport::FormSnapshot::save(d, testsupport::FormSnapshot::pathFor(
                                                           QStringLiteral("categoria_nota_entrada_detalhe_geral.png"))));
        return ui::mrCancel;
    });
    // Puts the list on its first row, so the detail picture shows the same category in each run.
    l.Q_Categoria.first();
    l.B_Altera->click();
    dialogos.expectModal(QStringLiteral("F_FiltroGlobal"), [](QDialog& d) {
        d.findChild<QPlainTextEdit*>(QStringLiteral("MemoWhere"))
            ->setPlainText(QStringLiteral(" \"DESCRICAO\" like '%COMPRA%' AND  \"DESCRICAO_ESTOQUE\" = 'Sim'"));
        d.resize(640, 420);
        EXPECT_TRUE(testsupport::FormSnapshot::save(d, testsupport::FormSnapshot::pathFor(
                                                           QStringLiteral("filtro_global.png"))));
        return ui::mrCancel;
    });
    l.B_Filtro->click();

    // The listing of the category grid, laid out as the print button previews it.
    entrycat::TF_Listagem listagem;
    listagem.CriaRelatorio(*l.DBGrid1);
    listagem.setTitulo(QStringLiteral("Listagem ") + l.windowTitle());
    const report::Document doc = listagem.prepara();
    // Fatal, because the next line reads pages[0].
    ASSERT_FALSE(doc.pages.empty());
    const report::Page& primeira = doc.pages[0];
    // Four pixels per millimetre, the same factor that is handed to paint below: a page of 297 x
    // 210 mm gives an image of 1188 x 840 pixels. Change both together or the page no longer fills
    // the image.
    QImage imagem(QSize(static_cast<int>(primeira.sizeMm.width() * 4), static_cast<int>(primeira.sizeMm.height() * 4)),
                  QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the white paper has to be painted first.
    imagem.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter pintor(&imagem);
        report::PagePainter::paint(pintor, primeira, 4.0);
    }
    EXPECT_TRUE(imagem.save(testsupport::FormSnapshot::pathFor(QStringLiteral("listagem_categoria_pagina1.png"))));
}

TEST_F(DemoTest, TheCategoryListingHasTheTwelveColumnsOnOnePageWithTheLogoFetchedOnce)
{
    auto& l = lista();
    entrycat::TF_Listagem listagem;
    listagem.CriaRelatorio(*l.DBGrid1);
    listagem.setTitulo(QStringLiteral("Listagem ") + l.windowTitle());
    EXPECT_EQ(listagem.layout().columns.size(), 12u);
    EXPECT_TRUE(listagem.layout().landscape) << "twelve columns do not fit a portrait page";
    EXPECT_GT(listagem.layout().footerShiftMm, 0);
    EXPECT_TRUE(listagem.layout().leftOut.isEmpty());
    const report::Document doc = listagem.prepara();
    ASSERT_EQ(doc.pages.size(), 1u);
    QStringList textos;
    // Gathers the text of every primitive, so the checks below ask whether a text is on the page,
    // not where it stands.
    for (const auto& p : doc.pages[0].primitives)
        textos << p.text;
    EXPECT_TRUE(textos.contains(QStringLiteral("Listagem Categoria Nota Entrada")));
    EXPECT_TRUE(textos.contains(QStringLiteral("KELVO - Sistemas Corporativos")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Imprime NF Dev.")));
    EXPECT_TRUE(textos.contains(QStringLiteral("NOTAS DE SERVIÇOS")));
    EXPECT_EQ(listagem.QRImage1Tag, 1);
    // Preparing the same listing again must leave the counter at 1: the logo of the first run is
    // used again, not fetched a second time.
    listagem.prepara();
    EXPECT_EQ(listagem.QRImage1Tag, 1);

    // A description widened past the page leaves the last columns out.
    l.DBGrid1->setColumnWidth(1, 400);
    // A second listing is built so that the widened grid is read from the start. The check on
    // leftOut names one column and allows others to be left out with it.
    entrycat::TF_Listagem larga;
    larga.CriaRelatorio(*l.DBGrid1);
    EXPECT_TRUE(larga.layout().landscape);
    EXPECT_TRUE(larga.layout().leftOut.contains(QStringLiteral("Empréstimo")));
}

} // namespace

namespace {

// The detail of a demo category opened from the list, `acao` run on it while it is shown.
void abreDemo(DialogScript& dialogos, int id, const std::function<void(entrycat::TF_Categoria_Nota_Entrada_Detalhe&)>& acao)
{
    dialogos.expectModal(QStringLiteral("F_Categoria_Nota_Entrada_Detalhe"), [acao](QDialog& d) {
        // The cast is unchecked and relies on the form name expected above belonging to this
        // class.
        auto& f = static_cast<entrycat::TF_Categoria_Nota_Entrada_Detalhe&>(d);
        f.resize(980, 700);
        acao(f);
        return ui::mrCancel;
    });
    // Goes through the global list form, so callers run lista() first. The assertion returns from
    // this helper only, which is enough to keep the click from opening another category.
    ASSERT_TRUE(entrycat::F_Categoria_Nota_Entrada->Q_Categoria.locate("SEQUENCIAL_CATEGORIA_ENTRADA", db::Value(id)));
    entrycat::F_Categoria_Nota_Entrada->B_Altera->click();
}

TEST_F(DemoTest, TheDemoChildLists)
{
    // The child rows of the demo: exceptions on the freight category, adjustments on resale and
    // energy (the energy one with an extra-assessment history), pairs in the four maps, users.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KELVO_MAT.CATEGORIA_EXCECAO_UF_CFOP WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 6").toInt(), 3);
    // The inner join drops adjustments without a history row, so the count covers only those 'EE'
    // adjustments that are linked to one with EXTRA_APURACAO = 1.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KELVO_MAT.CATEGORIA_AJUSTES_EFD A JOIN KELVO_FIS.HISTORICO_ICMS H "
                    "ON H.ID_HISTORICO_ICMS = A.ID_HISTORICO_ICMS WHERE A.FINALIDADE = 'EE' AND H.EXTRA_APURACAO = 1")
                  .toInt(),
              1);
    // Counts the users for whom SYSAUTH$ holds no grant at all; the demo has exactly one.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM SYS.USER$ U WHERE U.TYPE# = 1 AND NOT EXISTS (SELECT 1 FROM SYS.SYSAUTH$ A "
                    "WHERE A.GRANTEE# = U.USER#)")
                  .toInt(),
              1);
    EXPECT_EQ(valor("SELECT CALCULO_FATURAMENTO FROM KELVO.CONFIG_KELVO").toString(), "METODO_M");

    DialogScript dialogos;
    lista();
    // Each list as its tab shows it.
    abreDemo(dialogos, 6, [&](auto& f) {
        // The outer tab is switched before the inner one, and the rows are counted after both, so
        // a query that opens with its tab is counted too.
        f.PageControl1->setCurrentWidget(f.TabOpcoes);
        f.PageControl3->setCurrentWidget(f.TabFiscal);
        EXPECT_EQ(f.Q_CategoriaExcecaoUfCfop.recordCount(), 3);
        f.PageControl3->setCurrentWidget(f.TabComplemento);
        EXPECT_EQ(f.Q_CAT_ENTRADA_NAT_FRETE.recordCount(), 3);
    });
    abreDemo(dialogos, 8, [&](auto& f) {
        f.PageControl1->setCurrentWidget(f.TabOpcoes);
        f.PageControl3->setCurrentWidget(f.TabEFD);
        EXPECT_EQ(f.Qr_Categoria_Ajustes_efd.recordCount(), 2);
    });
    abreDemo(dialogos, 1, [&](auto& f) {
        f.PageControl1->setCurrentWidget(f.TabImportacaoXML);
        EXPECT_EQ(f.q_NatOperacao.recordCount(), 3);
        EXPECT_EQ(f.q_CstPisCofins.recordCount(), 2);
        // Queued from inside the running handler: the second form opens on top of the detail when
        // the button below is clicked, and closes before the detail does.
        dialogos.expectModal(QStringLiteral("F_AdicionaDEPARA"), [&](QDialog& d) {
            EXPECT_FALSE(static_cast<entrycat::TF_AdicionaDEPARA&>(d).txt_DescricaoDE->text().isEmpty());
            return ui::mrCancel;
        });
        f.paginas[0].modifica->click();
    });
    abreDemo(dialogos, 3, [&](auto& f) {
        f.PageControl1->setCurrentWidget(f.TabUsuarios);
        EXPECT_EQ(f.qryCategoriaEntradaUsuario.recordCount(), 2);
        EXPECT_TRUE(f.btnAdiciona->isEnabled());
    });
    EXPECT_TRUE(erros.empty()) << (erros.empty() ? std::string() : erros.front());
}

TEST_F(DemoTest, PicturesOfTheTabs)
{
    DialogScript dialogos;
    // Takes a plain QWidget so it serves the detail and the nested dialog alike. A picture that
    // fails to save is reported without stopping the ones after it.
    const auto foto = [](QWidget& w, const char* nome) {
        EXPECT_TRUE(testsupport::FormSnapshot::save(w, testsupport::FormSnapshot::pathFor(QString::fromUtf8(nome))));
    };
    lista();
    abreDemo(dialogos, 6, [&](auto& f) {
        f.PageControl1->setCurrentWidget(f.TabOpcoes);
        f.PageControl3->setCurrentWidget(f.TabFiscal);
        foto(f, "categoria_nota_entrada_opcoes_fiscal.png");
    });
    // One opening gives three pictures, so the order of the tab switches decides what each file
    // shows.
    abreDemo(dialogos, 8, [&](auto& f) {
        f.PageControl1->setCurrentWidget(f.TabOpcoes);
        f.PageControl3->setCurrentWidget(f.TabEFD);
        foto(f, "categoria_nota_entrada_opcoes_efd.png");
        f.PageControl2->setCurrentWidget(f.TabOutras);
        foto(f, "categoria_nota_entrada_opcoes_outras.png");
        f.PageControl1->setCurrentWidget(f.TabSintegra);
        foto(f, "categoria_nota_entrada_sintegra.png");
    });
    abreDemo(dialogos, 1, [&](auto& f) {
        f.PageControl1->setCurrentWidget(f.TabImportacaoXML);
        foto(f, "categoria_nota_entrada_importacao_xml.png");
        dialogos.expectModal(QStringLiteral("F_AdicionaDEPARA"), [&](QDialog& d) {
            foto(d, "adiciona_depara.png");
            return ui::mrCancel;
        });
        f.paginas[0].modifica->click();
    });
    abreDemo(dialogos, 3, [&](auto& f) {
        f.PageControl1->setCurrentWidget(f.TabUsuarios);
        foto(f, "categoria_nota_entrada_usuarios.png");
    });
    EXPECT_TRUE(erros.empty()) << (erros.empty() ? std::string() : erros.front());
}

} // namespace
