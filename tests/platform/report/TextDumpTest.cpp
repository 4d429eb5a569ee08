/*
 * Lays out three rows on a tiny page and compares the whole text dump, so a change in page breaks,
 * positions, rounding or number format shows up as a differing line.
 */
#include "report/MemoryDataSource.h"
#include "report/Prerenderer.h"
#include "report/TextDump.h"

#include <gtest/gtest.h>

using namespace report;

TEST(TextDump, ListsEveryPrimitiveWithPagePositionAndText)
{
    MemoryDataSource ds({QStringLiteral("NOME"), QStringLiteral("VALOR")});
    ds.addRow({QStringLiteral("Ana"), 10.5});
    ds.addRow({QStringLiteral("Bruno"), 2});
    ds.addRow({QStringLiteral("Carla"), 3.25});
    ReportDefinition def;
    // Margins of 5 leave 30 mm of height. Header 6 and footer 5 leave 19 for details of 8, so two
    // rows fit and Carla goes to page 2. The footer starts at 40 - 5 - 5 = 30.
    def.page = PageSetup::custom({100, 40}, PageSetup::Orientation::Landscape);
    def.page.margins = QMarginsF(5, 5, 5, 5);
    def.pageHeader = Band(6);
    def.pageHeader->add(Element::label(QStringLiteral("Nomes"), {0, 0, 50, 5}));
    // The line lies at 5 + 5.5 = 10.5, which the dump shows as 11.
    def.pageHeader->add(Element::line({0, 5.5, 90, 0}));
    def.detail = Band(8);
    def.detail->add(Element::field(QStringLiteral("NOME"), {0, 0, 50, 8}));
    def.detail->add(Element::field(QStringLiteral("VALOR"), {60, 0, 30, 8}, FieldFormat::number(2)));
    def.pageFooter = Band(5);
    def.pageFooter->add(Element::system(Element::SystemValue::PageOfPages, {0, 0, 40, 5}));

    const QString expected = QStringLiteral(
        "1 text 5,5 50x5 Nomes\n"
        "1 line 5,11 90x0\n"
        "1 text 5,11 50x8 Ana\n"
        "1 text 65,11 30x8 10,50\n"
        "1 text 5,19 50x8 Bruno\n"
        "1 text 65,19 30x8 2,00\n"
        "1 text 5,30 40x5 1 de 2\n"
        "2 text 5,5 50x5 Nomes\n"
        "2 line 5,11 90x0\n"
        "2 text 5,11 50x8 Carla\n"
        "2 text 65,11 30x8 3,25\n"
        "2 text 5,30 40x5 2 de 2\n");
    EXPECT_EQ(TextDump::dump(prerender(def, ds)).toStdString(), expected.toStdString());
}
