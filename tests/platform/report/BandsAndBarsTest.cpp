// Sub-detail bands, the enabled switch, dotted lines, vector bars and their raster snapping,
// pages as pictures and documents joined into one.
#include "report/Interleaved2of5.h"
#include "report/MemoryDataSource.h"
#include "report/PagePainter.h"
#include "report/ReportError.h"
#include "report/Prerenderer.h"
#include "report/TextDump.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace report;

namespace {

// A single row, so the bands that follow the data print once and the positions can be worked out
// by adding heights.
MemoryDataSource oneRow()
{
    MemoryDataSource ds({QStringLiteral("X")});
    ds.addRow({QVariant(1)});
    return ds;
}

// The label sits at the band's own top and carries the band's name, so finding the label in the
// output gives the position of the band.
Band namedBand(const QString& name, double height)
{
    Band b(height);
    b.name = name;
    b.add(Element::label(name, {0, 0, 50, 5}).named(name));
    return b;
}

// The top of the first text primitive of each named element, with its page.
std::vector<std::pair<int, double>> tops(const Document& doc, const QStringList& names)
{
    std::vector<std::pair<int, double>> out;
    // Results follow the order of the names asked for, not the print order. A name that printed
    // nothing leaves no entry, and the later ones move up.
    for (const QString& n : names)
        for (const Page& p : doc.pages)
            for (const Primitive& pr : p.primitives)
                if (pr.element == n)
                    out.emplace_back(p.number, pr.rectMm.top());
    return out;
}

// Four stacked bands of the given heights in mm, under a top margin of 5 and with no bottom
// margin, so the page limit depends on the heights alone.
ReportDefinition slipLike(double a, double b, double c, double d)
{
    ReportDefinition def;
    def.page.margins = QMarginsF(10, 5, 10, 0);
    def.titleBand = namedBand(QStringLiteral("T"), a);
    def.subDetails.push_back(namedBand(QStringLiteral("S1"), b));
    def.subDetails.push_back(namedBand(QStringLiteral("S2"), c));
    def.summary = namedBand(QStringLiteral("Z"), d);
    return def;
}

} // namespace

TEST(ReportBands, SubDetailsFollowTheDetailInOrderAndDisabledBandsTakeNoRoom)
{
    auto ds = oneRow();
    ReportDefinition def = slipLike(49.5, 97.1, 89.7, 100);
    Document doc = prerender(def, ds);
    ASSERT_EQ(doc.pageCount(), 2); // 336.3 mm do not fit under the top margin of 5 mm
    auto t = tops(doc, {QStringLiteral("T"), QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("Z")});
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0], std::make_pair(1, 5.0));
    // 5 + 49.5 = 54.5, and S2 starts at 54.5 + 97.1 = 151.6. The summary would run from 241.3 to
    // 341.3, past the end of a 297 mm page.
    EXPECT_NEAR(t[1].second, 54.5, 1e-9);
    EXPECT_NEAR(t[2].second, 151.6, 1e-9);
    EXPECT_EQ(t[3], std::make_pair(2, 5.0)); // moved whole to the next page

    // With T and S2 off, S1 moves up to the margin and the summary starts at 5 + 97.1 = 102.1, so
    // one page is enough.
    def.titleBand->enabled = false;
    def.band(QStringLiteral("S2"))->enabled = false;
    auto ds2 = oneRow();
    doc = prerender(def, ds2);
    ASSERT_EQ(doc.pageCount(), 1);
    t = tops(doc, {QStringLiteral("T"), QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("Z")});
    ASSERT_EQ(t.size(), 2u);
    EXPECT_NEAR(t[0].second, 5.0, 1e-9);
    EXPECT_NEAR(t[1].second, 102.1, 1e-9);
}

TEST(ReportBands, ABandWithAConditionPrintsOnlyOnRowsWhoseFieldHoldsSomething)
{
    // Lines of two kinds in one source, each printed by its own band; the detail that does not
    // print still counts its row into the report's total.
    MemoryDataSource ds({QStringLiteral("TITULO"), QStringLiteral("LINHA"), QStringLiteral("V")});
    ds.addRow({QStringLiteral("Entradas"), QVariant(), QVariant(1.5)});
    ds.addRow({QVariant(), QVariant(1), QVariant(2.25)});
    // Neither band prints this row, as an empty string and a zero both count as nothing, but its
    // 4.0 still goes into the total.
    ds.addRow({QString(), QVariant(0), QVariant(4.0)});
    ds.addRow({QVariant(), QVariant(true), QVariant(8.0)});
    ReportDefinition def;
    Band detail(5);
    detail.printWhenField = QStringLiteral("LINHA");
    detail.add(Element::field(QStringLiteral("V"), {0, 0, 30, 5}, FieldFormat::number(2)).named(QStringLiteral("V")));
    def.detail = detail;
    Band titulo(5);
    titulo.printWhenField = QStringLiteral("TITULO");
    titulo.add(Element::field(QStringLiteral("TITULO"), {0, 0, 30, 5}).named(QStringLiteral("T")));
    def.subDetails.push_back(titulo);
    Band total(5);
    total.add(Element::calculated(Element::Function::Sum, Element::Scope::Report, QStringLiteral("V"), {0, 0, 30, 5})
                  .named(QStringLiteral("Total")));
    def.summary = total;
    Document doc = prerender(def, ds);
    QStringList printed;
    for (const Primitive& p : doc.pages[0].primitives)
        printed << p.element + u'=' + p.text;
    // Rows 1, 2 and 4 print one band each. The total covers all four rows: 1.5 + 2.25 + 4 + 8 =
    // 15.75.
    EXPECT_EQ(printed, (QStringList{QStringLiteral("T=Entradas"), QStringLiteral("V=2,25"), QStringLiteral("V=8,00"),
                                    QStringLiteral("Total=15,75")}));

    // A condition on a field the source does not have is an error, not a band that silently stays
    // away. The source is put back on its first row before it is used again.
    def.subDetails[0].printWhenField = QStringLiteral("NADA");
    ds.first();
    EXPECT_THROW(prerender(def, ds), ReportError);
}

TEST(ReportBands, LinesKeepTheirDottedOrDashedStyle)
{
    auto ds = oneRow();
    ReportDefinition def;
    def.summary = Band(10);
    def.summary->add(Element::line({0, 5, 190, 0}).styled(Qt::DotLine).named(QStringLiteral("corte")));
    def.summary->add(Element::line({0, 8, 190, 0}).styled(Qt::DashLine));
    Document doc = prerender(def, ds);
    ASSERT_EQ(doc.pages[0].primitives.size(), 2u);
    EXPECT_EQ(doc.pages[0].primitives[0].penStyle, Qt::DotLine);
    EXPECT_EQ(doc.pages[0].primitives[1].penStyle, Qt::DashLine);
}

TEST(ReportBars, ZintGivesNarrowAndWideBarsAtTheSizesAsked)
{
    // In the pattern 1 is a wide element and 0 a narrow one. A pair shares ten elements, the first
    // digit in the bars and the second in the spaces: 1 is 10001 and 2 is 01001, which interleave
    // to 1001000011. A wide bar is three narrow ones, 3 * 0.254 = 0.762.
    Element::Bars bars = interleaved2of5(QStringLiteral("1234"), 0.254, 13);
    // start 0000, the pairs 12 and 34 (10 elements each), stop 100
    EXPECT_EQ(barPattern(bars), QStringLiteral("0000") + QStringLiteral("1001000011") + QStringLiteral("1010010001")
                                    + QStringLiteral("100"));
    for (const QRectF& r : bars.rects) {
        EXPECT_TRUE(std::abs(r.width() - 0.254) < 1e-9 || std::abs(r.width() - 0.762) < 1e-9) << r.width();
        EXPECT_NEAR(r.height(), 13, 1e-9);
        EXPECT_NEAR(r.top(), 0, 1e-9);
    }
    EXPECT_NEAR(bars.rects.front().left(), 0, 1e-9);
    // Empty text and text with a letter give no bars at all instead of a partial code.
    EXPECT_TRUE(interleaved2of5(QString(), 0.254, 13).rects.empty());
    EXPECT_TRUE(interleaved2of5(QStringLiteral("12A4"), 0.254, 13).rects.empty());
}

TEST(ReportBars, RasterTargetsSnapEveryBarToWholeNarrowModules)
{
    auto ds = oneRow();
    ReportDefinition def;
    def.page.margins = QMarginsF(10, 10, 10, 10);
    def.summary = Band(20);
    def.summary->add(Element::bars({}, {3.3, 2.1, 110, 13}, interleaved2of5Maker(0.254, 13), QStringLiteral("0123456789"))
                         .named(QStringLiteral("barras")));
    Document doc = prerender(def, ds);
    ASSERT_EQ(doc.pages[0].primitives.size(), 1u);
    EXPECT_EQ(doc.pages[0].primitives[0].kind, Primitive::Kind::Bars);
    // The margins of 10 move the element from 3.3,2.1 to 13.3,12.1, which the dump shows in whole
    // millimetres.
    EXPECT_TRUE(TextDump::dump(doc).contains(QStringLiteral(" bars 13,12 110x13")));

    for (double dpi : {96.0, 203.0, 300.0}) {
        QImage img = PagePainter::toImage(doc.pages[0], dpi, true);
        ASSERT_EQ(img.format(), QImage::Format_Mono);
        // Scans through the middle of the bars: their top at 12.1 mm plus half of the 13 mm
        // height. At 96 dpi that is pixel row 70.
        const int row = static_cast<int>((12.1 + 6.5) * dpi / 25.4);
        std::vector<int> runs;
        bool black = false;
        int run = 0;
        for (int x = 0; x < img.width(); ++x) {
            const bool b = qGray(img.pixel(x, row)) < 128;
            // Stores a run when the colour changes, except the white margin before the first bar,
            // which only resets the counter. The margin after the last bar is never stored,
            // because no change follows it.
            if (b != black && (run > 0 && (black || !runs.empty()))) {
                runs.push_back(run);
                run = 0;
            } else if (b != black) {
                run = 0;
            }
            black = b;
            ++run;
        }
        ASSERT_FALSE(runs.empty());
        const int narrow = *std::min_element(runs.begin(), runs.end());
        for (int r : runs)
            EXPECT_TRUE(r == narrow || r == 3 * narrow) << "run " << r << " at " << dpi << " dpi";
        // A module of 0.254 mm is 0.96, 2.03 and 3 pixels at the three resolutions, so the narrow
        // runs are 1, 2 and 3 pixels wide.
        EXPECT_EQ(narrow, std::max(1, static_cast<int>(std::lround(0.254 * dpi / 25.4))));
    }
}

TEST(ReportPages, PagesBecomePicturesAtTheResolutionAsked)
{
    auto ds = oneRow();
    ReportDefinition def;
    def.summary = Band(10);
    def.summary->add(Element::rect({0, 0, 20, 10}, 0.5, Qt::black));
    Document doc = prerender(def, ds);
    QImage img = PagePainter::toImage(doc.pages[0], 96);
    // 210 x 297 mm at 96 dpi is 793.7 x 1122.5 pixels, rounded to whole ones.
    EXPECT_EQ(img.size(), QSize(794, 1123));
    QImage mono = PagePainter::toImage(doc.pages[0], 96, true);
    EXPECT_EQ(mono.depth(), 1);
    EXPECT_LT(qGray(mono.pixel(60, 60)), 128);   // inside the filled rectangle
    EXPECT_GT(qGray(mono.pixel(400, 600)), 128); // blank paper
}

TEST(ReportPages, JoinedDocumentsKeepEveryPageInOrder)
{
    std::vector<Document> docs;
    for (int i = 0; i < 3; ++i) {
        auto ds = oneRow();
        ReportDefinition def = slipLike(49.5, 97.1, 89.7, 100);
        def.title = QStringLiteral("Doc %1").arg(i);
        docs.push_back(prerender(def, ds));
    }
    Document all = Document::join(std::move(docs));
    ASSERT_EQ(all.pageCount(), 6);
    EXPECT_EQ(all.title, QStringLiteral("Doc 0"));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(all.pages[static_cast<size_t>(i)].number, i + 1);
    // Each document has two pages, so index 2 is the first page of the second document and opens
    // with its title band. Page numbers run on from 1 to 6 instead of restarting.
    EXPECT_EQ(all.pages[2].primitives.front().element, QStringLiteral("T"));
}
