/*
 * Runs TF_Listagem5 from a grid or query to a finished report document and inspects the drawn
 * primitives by element name, text, font and rectangle. The fixture tops up the ITEM table to 120
 * rows and gives the tests one shared query, data source and grid. A test first calls
 * CriaRelatorio to build the columns and then prepara to render the pages. The paging test goes
 * further, exporting the same document to PDF and painting its first page to an image.
 */
#include "BasesFixture.h"

#include "db/DataSource.h"
#include "framework/Listagem5.h"
#include "report/PagePainter.h"
#include "report/PdfExporter.h"
#include "report/TextDump.h"
#include "report/TextMeasurer.h"
#include "testsupport/FormSnapshot.h"
#include "ui/DataGrid.h"

#include "testsupport/PdfTools.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <map>

namespace {

using framework::ListingColumn;
using framework::ListingGridKind;
using framework::TF_Listagem5;

// Supplies an open query over ITEM and a four-column grid bound to it. Tests may move the cursor
// or hide columns, as the members are rebuilt for each test.
class Listagem5Test : public BasesFixture {
protected:
    void SetUp() override
    {
        // The base must run first, because the inserts below use its connection and continue after
        // its rows.
        BasesFixture::SetUp();
        // IDs go on from the base fixture's last row, so they run without a gap or duplicate up to
        // 120. The price is a quarter of the ID, for example 30 for row 120, and CRIADO stays
        // null.
        for (int i = linhasIniciais + 1; i <= totalLinhas; ++i)
            conn->execute("INSERT INTO ITEM (ID, NOME, PRECO, CRIADO) VALUES (:I, :N, :P, NULL)",
                          {{"I", db::Value(i)}, {"N", db::Value("Item " + std::to_string(i))}, {"P", db::Value(i * 0.25)}});
        // The paging test counts IDs upwards one by one, so the order must be fixed here.
        q.setSql("SELECT ID, NOME, PRECO, CRIADO FROM ITEM ORDER BY ID");
        q.open();
        grade = std::make_unique<ui::DataGrid>();
        grade->setDataSource(&ds);
        // The widths add up to 500 pixels, which fits the 718-pixel portrait band, so listings of
        // this grid stay upright.
        for (auto [campo, largura] : std::vector<std::pair<const char*, int>>{{"ID", 60}, {"NOME", 250}, {"PRECO", 90}, {"CRIADO", 100}}) {
            ui::GridColumn c;
            c.name = QString::fromUtf8(campo);
            c.fieldName = c.name;
            c.width = largura;
            grade->addColumn(c);
        }
    }

    // Texts of one element on a page, in order from the top.
    static QStringList textosDe(const report::Page& p, const QString& elemento)
    {
        QStringList r;
        for (const auto& prim : p.primitives)
            if (prim.element == elemento && prim.kind == report::Primitive::Kind::Text)
                r << prim.text;
        return r;
    }
    // Texts of all elements on a page, headings and labels included, for tests that only ask
    // whether something was printed.
    static QStringList textos(const report::Page& p)
    {
        QStringList r;
        for (const auto& prim : p.primitives)
            if (prim.kind == report::Primitive::Kind::Text)
                r << prim.text;
        return r;
    }

    // Enough rows for two full pages and a third one; the paging test relies on that.
    static constexpr int totalLinhas = 120;
    // The order matters: ds takes the address of q, and grade points to ds. Destruction runs
    // backwards, so the grid goes first and the query last.
    db::Query q;
    db::DataSource ds{&q};
    std::unique_ptr<ui::DataGrid> grade;
};

TEST_F(Listagem5Test, ThreePageListingPrintsEveryRowOnceWithHeaderAndFooterOnEachPage)
{
    TF_Listagem5 l;
    l.CriaRelatorio(*grade, ListingGridKind::PlainGrid);
    l.setTitulo(QStringLiteral("Listagem Itens"));
    // Puts the cursor in the middle of the data. Printing must still begin at row 1 and afterwards
    // return to row 7.
    q.locate("ID", db::Value(7));
    const report::Document doc = l.prepara();
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 7) << "the dataset's current record is kept";
    // The loop and the checks below index three pages, so a different count has to stop the test
    // here.
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_FALSE(doc.landscape());

    // Runs on across the pages, so a row lost or repeated at a page break shows up as a wrong ID.
    // After row 120 it stands at 121.
    int esperado = 1;
    for (int p = 0; p < 3; ++p) {
        const report::Page& pagina = doc.pages[static_cast<std::size_t>(p)];
        EXPECT_EQ(pagina.number, p + 1);
        EXPECT_EQ(textosDe(pagina, QStringLiteral("QRLabel1")), QStringList{QStringLiteral("Listagem Itens")});
        // Only the last character is compared, which is enough for page numbers below 10.
        EXPECT_EQ(textosDe(pagina, QStringLiteral("QRSysData2")).join(QString()).trimmed().right(1), QString::number(p + 1));
        const QStringList t = textos(pagina);
        for (const char* titulo : {"ID", "NOME", "PRECO", "CRIADO", "Emissão:", "Página:"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(titulo))) << "page " << p + 1 << ": " << titulo;
        // Only data cells carry this element name. A heading "ID" among them would convert to 0
        // and break the count.
        const QStringList ids = textosDe(pagina, QStringLiteral("ID"));
        // Without this, a page with no rows would pass the loop below unnoticed.
        ASSERT_FALSE(ids.isEmpty());
        for (const QString& id : ids)
            EXPECT_EQ(id.toInt(), esperado++) << "page " << p + 1;
    }
    EXPECT_EQ(esperado, totalLinhas + 1);
    // Full pages hold the same number of rows; the last one the rest.
    EXPECT_EQ(textosDe(doc.pages[0], QStringLiteral("ID")).size(), textosDe(doc.pages[1], QStringLiteral("ID")).size());
    // The first two pages hold equally many rows, so doubling the second page's count and adding
    // the third's must give 120.
    EXPECT_EQ(textosDe(doc.pages[1], QStringLiteral("ID")).size() * 2 + textosDe(doc.pages[2], QStringLiteral("ID")).size(),
              totalLinhas);

    // Numbers print as the field shows them, right-aligned in a plain grid; texts left.
    for (const auto& prim : doc.pages[0].primitives) {
        if (prim.element == QStringLiteral("PRECO")) {
            // flags combines several Qt alignment bits, so the bit is masked out instead of
            // comparing the whole value.
            EXPECT_TRUE(prim.flags & Qt::AlignRight);
        }
        if (prim.element == QStringLiteral("NOME")) {
            EXPECT_TRUE(prim.flags & Qt::AlignLeft);
        }
    }
    EXPECT_TRUE(textosDe(doc.pages[0], QStringLiteral("PRECO")).contains(QStringLiteral("1,5")));

    // The same pages as a PDF.
    QTemporaryDir pasta;
    // The file lives in a temporary folder that is deleted when the test ends.
    const QString pdf = pasta.filePath(QStringLiteral("listagem.pdf"));
    report::exportPdf(doc, pdf);
    ASSERT_TRUE(QFile::exists(pdf));
    if (!report::testing::havePdfToText()) {
        // Skipping returns from the test at once, so the picture below is not written either; the
        // checks on the document have already run.
        GTEST_SKIP() << "pdftotext is not installed";
    }
    const QString texto = report::testing::pdfText(pdf);
    EXPECT_EQ(report::testing::pdfPageCount(texto), 3);
    // pdftotext closes each page with a form feed, so piece 0 is the first page and piece 2 the
    // third.
    const QStringList paginas = texto.split(u'\f');
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Listagem Itens")));
    EXPECT_TRUE(paginas[2].contains(QStringLiteral("Item 120")));
    EXPECT_FALSE(paginas[0].contains(QStringLiteral("Item 120")));

    // A picture of the first page, for the issue.
    const report::Page& primeira = doc.pages[0];
    // Four pixels per millimetre, the same scale that is passed to paint; an A4 page of 210 by 297
    // mm becomes 840 by 1188 pixels.
    QImage imagem(QSize(static_cast<int>(primeira.sizeMm.width() * 4), static_cast<int>(primeira.sizeMm.height() * 4)),
                  QImage::Format_RGB32);
    imagem.fill(Qt::white);
    {
        // The block ends the painter before the image is saved, so that all drawing is finished by
        // then.
        QPainter pintor(&imagem);
        report::PagePainter::paint(pintor, primeira, 4.0);
    }
    EXPECT_TRUE(imagem.save(testsupport::FormSnapshot::pathFor(QStringLiteral("listagem5_pagina1.png"))));
}

TEST_F(Listagem5Test, WideGridTurnsLandscapeMovesTheFooterAndLeavesOutWhatStillDoesNotFit)
{
    TF_Listagem5 l;
    // ID and NOME need 900 pixels, more than the 718 of portrait, so the page turns. PRECO would
    // end at 1100, past the landscape limit of 1047, and is dropped; CRIADO then takes its place
    // and ends at 1000.
    l.CriaRelatorio(&q, ListingGridKind::TableView,
                    {{QStringLiteral("ID"), QStringLiteral("ID"), 500, true, db::FieldType::Integer},
                     {QStringLiteral("NOME"), QStringLiteral("NOME"), 400, true, db::FieldType::String},
                     {QStringLiteral("PRECO"), QStringLiteral("PRECO"), 200, true, db::FieldType::Float},
                     {QStringLiteral("CRIADO"), QStringLiteral("CRIADO"), 100, true, db::FieldType::DateTime}});
    const auto doc = l.prepara();
    EXPECT_TRUE(doc.landscape());
    EXPECT_EQ(l.layout().leftOut, QStringList{QStringLiteral("PRECO")});
    const QStringList t = textos(doc.pages.at(0));
    EXPECT_FALSE(t.contains(QStringLiteral("PRECO")));
    EXPECT_TRUE(t.contains(QStringLiteral("CRIADO")));
    for (const auto& prim : doc.pages[0].primitives) {
        if (prim.element == QStringLiteral("QRSysData2")) {
            // Left margin of 10 mm, portrait band of 190 mm and the shift of 328 pixels at 96 dpi,
            // about 86.8 mm, put the right edge near 286.8 mm.
            EXPECT_NEAR(prim.rectMm.right(), 10 + 190 + 328 * 25.4 / 96, 0.01) << "moved 328 to the right";
        }
        if (prim.element == QStringLiteral("NOME")) {
            EXPECT_TRUE(prim.flags & Qt::AlignRight) << "a text column of a view prints right-aligned";
        }
    }
}

// A title wider than its column prints whole: on two lines at its blanks, in a smaller type when
// one word is still too wide, inside its column and inside the header band, which grows for it; a
// title that fits keeps one line in the header's type.
TEST_F(Listagem5Test, TitlesWiderThanTheirColumnsPrintWholeOnTwoLines)
{
    TF_Listagem5 l;
    // The captions differ from the field names here, and a 70-pixel column is only about 18.5 mm
    // wide.
    l.CriaRelatorio(&q, ListingGridKind::PlainGrid,
                    {{QStringLiteral("Código"), QStringLiteral("ID"), 60, true, db::FieldType::Integer},
                     {QStringLiteral("Imprime NF Dev."), QStringLiteral("NOME"), 70, true, db::FieldType::String},
                     {QStringLiteral("Transporte"), QStringLiteral("PRECO"), 70, true, db::FieldType::Float},
                     {QStringLiteral("Outras Tributações"), QStringLiteral("CRIADO"), 70, true, db::FieldType::DateTime}});
    const auto doc = l.prepara();
    report::TextMeasurer medida;
    std::map<QString, report::Primitive> titulos;
    // Looked up by the complete title, so a wrapped title must be a single primitive and not one
    // per line. emplace keeps the first primitive when a text occurs twice.
    for (const auto& prim : doc.pages.at(0).primitives)
        if (prim.kind == report::Primitive::Kind::Text)
            titulos.emplace(prim.text, prim);
    struct Caso {
        QString titulo;
        bool quebra;
        bool menor;
    };
    // "Imprime NF Dev." needs only a break at its blanks. "Transporte" has none, so it must
    // shrink, and it still carries the wrap flag.
    for (const Caso& c : std::vector<Caso>{{QStringLiteral("Código"), false, false},
                                         {QStringLiteral("Imprime NF Dev."), true, false},
                                         {QStringLiteral("Transporte"), true, true},
                                         {QStringLiteral("Outras Tributações"), true, true}}) {
        SCOPED_TRACE(c.titulo.toStdString());
        ASSERT_TRUE(titulos.count(c.titulo));
        const report::Primitive& p = titulos.at(c.titulo);
        const int fonte = medida.fontId(p.font);
        // Wrapping cannot help a single word, so each must fit the column by itself; 0.01 mm
        // allows for rounding.
        for (const QString& palavra : c.titulo.split(QLatin1Char(' ')))
            EXPECT_LE(medida.widthMm(fonte, palavra), p.rectMm.width() + 0.01);
        EXPECT_LE(medida.wrappedHeightMm(fonte, p.rectMm.width(), c.titulo), p.rectMm.height() + 0.01);
        EXPECT_EQ((p.flags & Qt::TextWordWrap) != 0, c.quebra);
        // Nine points is the header's normal size, so anything below it means the title was
        // shrunk.
        EXPECT_EQ(p.font.pointSizeF() < 9, c.menor);
        EXPECT_TRUE(p.font.bold());
    }
    // "Código" needs one line, yet its rectangle is as tall as the band, so its height shows that
    // the whole band grew.
    EXPECT_GT(titulos.at(QStringLiteral("Código")).rectMm.height(), 2 * medida.lineHeightMm(medida.fontId(
                                                                              titulos.at(QStringLiteral("Imprime NF Dev.")).font)))
        << "the header band grows to the two-line titles";
}

TEST_F(Listagem5Test, BandedViewListsOnlyVisibleColumns)
{
    // Index 2 is PRECO, counting from 0 in the order the fixture adds the columns.
    grade->setColumnVisible(2, false);
    TF_Listagem5 l;
    l.CriaRelatorio(*grade, ListingGridKind::BandedView);
    const QStringList t = textos(l.prepara().pages.at(0));
    EXPECT_FALSE(t.contains(QStringLiteral("PRECO")));
    EXPECT_TRUE(t.contains(QStringLiteral("CRIADO")));
    // The same grid listed as a plain grid prints the hidden column as well, so the grid kind
    // decides and not the grid's state alone.
    TF_Listagem5 simples;
    simples.CriaRelatorio(*grade, ListingGridKind::PlainGrid);
    EXPECT_TRUE(textos(simples.prepara().pages.at(0)).contains(QStringLiteral("PRECO")));
}

TEST_F(Listagem5Test, CompanyLogoReplacesTheBuiltInPictureOnce)
{
    // Printed before any company row is inserted by this test, so the built-in picture is
    // expected.
    TF_Listagem5 sem;
    sem.CriaRelatorio(*grade, ListingGridKind::PlainGrid);
    const auto docSem = sem.prepara();
    // Gives the first QRImage1 picture on page one, or a null image when there is none, which then
    // fails the size comparison.
    auto imagemDoLogo = [](const report::Document& d) {
        for (const auto& prim : d.pages.at(0).primitives)
            if (prim.element == QStringLiteral("QRImage1"))
                return prim.image;
        return QImage();
    };
    EXPECT_EQ(imagemDoLogo(docSem).size(), framework::TF_Relatorio_Default5::figuraPadrao().size());

    QImage logo(30, 10, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    // The PNG contains zero bytes; toStdString copies by length, so the blob receives all of them.
    conn->execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (1, 'Empresa', :L)",
                  {{"L", db::Value(db::Blob{bytes.toStdString()})}});
    TF_Listagem5 com;
    com.CriaRelatorio(*grade, ListingGridKind::PlainGrid);
    const auto docCom = com.prepara();
    EXPECT_EQ(com.QRImage1Tag, 1);
    EXPECT_EQ(imagemDoLogo(docCom).size(), logo.size());
    // PNG is lossless, so the exact red survives being stored, loaded and printed.
    EXPECT_EQ(imagemDoLogo(docCom).pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(Listagem5Test, ListingWithoutADataSetBuildsNoColumns)
{
    TF_Listagem5 l;
    l.CriaRelatorio(nullptr, ListingGridKind::PlainGrid, {{QStringLiteral("X"), QStringLiteral("X"), 50, true, db::FieldType::String}});
    // Without a dataset the column given is ignored and no detail band is created, yet prepara
    // still delivers one page.
    EXPECT_FALSE(l.QuickRep.detail.has_value());
    EXPECT_EQ(l.prepara().pageCount(), 1) << "printed even when empty";
}

} // namespace
