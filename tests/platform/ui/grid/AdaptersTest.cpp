/*
 * Checks the adapters that carry query data out of the user interface: one turns a grid into a
 * spreadsheet table, the other lets a report read a dataset. Both walk all records, and the tests
 * require that the dataset's own cursor ends where it started. Values have to keep their native
 * types on the way, with database nulls left empty. The last test sends the report source through
 * a listing, the prerenderer and a text dump to see the formatted result.
 */
#include "GridFixture.h"

#include "report/ListingBuilder.h"
#include "report/Prerenderer.h"
#include "report/TextDump.h"
#include "ui/DataGrid.h"
#include "ui/GridExport.h"
#include "ui/QueryReportSource.h"

#include <QDateTime>
#include <QHeaderView>

#include <variant>

using namespace Qt::StringLiterals;

namespace {

using AdaptersTest = GridFixture;

TEST_F(AdaptersTest, GridToTableTakesVisibleColumnsInVisualOrderWithNativeTypes)
{
    // Adds rows 5 to 3000 after the four that the fixture supplies, which makes 3000 in all. That
    // many rows shows whether the export fetches to the end or stops at what the grid has loaded
    // so far.
    addItems(5, 3000, ", NAME, PRICE", ", 'Item ' || N, N / 4.0");
    ui::DataGrid grid;
    grid.setObjectName(u"cxGrid1DBTableView1"_s);
    const int id = grid.addColumn(ui::GridColumn(u"ID"_s, u"Código"_s));
    const int name = grid.addColumn(ui::GridColumn(u"NAME"_s, u"Descrição"_s));
    // Hidden, so six columns are added and five are exported.
    grid.addColumn(ui::GridColumn(u"NOTE"_s).setVisible(false));
    grid.addColumn(ui::GridColumn(u"PRICE"_s, u"Preço"_s).setFormat(",0.00"));
    grid.addColumn(ui::GridColumn(u"CREATED"_s, u"Data"_s));
    grid.addColumn(ui::GridColumn(u"FLAG"_s, u"Ativo"_s).setCheckBox(db::Value("S"), db::Value("N")));
    grid.setDataSource(&source);
    items.open();
    // Moves the name column to the visual place of the code column. The exported order must follow
    // the header on screen, not the order in which the columns were added.
    grid.horizontalHeader()->moveSection(grid.horizontalHeader()->visualIndex(name), grid.horizontalHeader()->visualIndex(id));

    const spreadsheet::Table table = ui::gridToTable(grid);
    ASSERT_EQ(table.columns.size(), 5u);
    std::vector<std::string> captions;
    for (const auto& c : table.columns)
        captions.push_back(c.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"Descrição", "Código", "Preço", "Data", "Ativo"}));
    EXPECT_EQ(table.columns[1].kind, spreadsheet::ColumnKind::Integer);
    EXPECT_EQ(table.columns[2].kind, spreadsheet::ColumnKind::Number);
    // Derived from the display format: ",0.00" has two digits after the point.
    EXPECT_EQ(table.columns[2].decimals, 2);
    EXPECT_EQ(table.columns[3].kind, spreadsheet::ColumnKind::Date);
    EXPECT_EQ(table.columns[4].kind, spreadsheet::ColumnKind::Boolean);

    ASSERT_EQ(table.rows.size(), 3000u) << "every record, fetched to the end";
    const auto& first = table.rows[0];
    EXPECT_EQ(std::get<std::string>(first[0]), "Arroz");
    EXPECT_EQ(std::get<double>(first[1]), 1.0);
    EXPECT_EQ(std::get<double>(first[2]), 1234.5);
    EXPECT_EQ(std::get<base::DateTime>(first[3]), base::DateTime::fromParts(2024, 1, 15));
    // The check box values decide the result: the stored "S" becomes true, and "N" in the second
    // row becomes false.
    EXPECT_EQ(std::get<bool>(first[4]), true);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(table.rows[2][2])) << "NULL is an empty cell";
    EXPECT_EQ(std::get<bool>(table.rows[1][4]), false);
    EXPECT_EQ(std::get<std::string>(table.rows[2999][0]), "Item 3000");
    EXPECT_EQ(items.recNo(), 1);
}

TEST_F(AdaptersTest, ReportSourceReadsEveryRecordWithoutMovingTheCursor)
{
    items.open();
    // Puts the cursor on record 2, a position that a complete read would be likely to disturb; it
    // is checked again after the loop.
    items.next();
    ui::QueryReportSource rows(items);
    // Field names are matched without regard to case, as the field itself is NAME.
    EXPECT_TRUE(rows.hasField(u"name"_s));
    EXPECT_FALSE(rows.hasField(u"VALOR"_s));
    std::vector<QString> names;
    std::vector<QVariant> prices;
    for (rows.first(); !rows.eof(); rows.next()) {
        names.push_back(rows.value(u"NAME"_s).toString());
        prices.push_back(rows.value(u"PRICE"_s));
    }
    EXPECT_EQ(names, (std::vector<QString>{u"Arroz"_s, u"Feijão"_s, u"Açúcar"_s, u"Café"_s}));
    // The price arrives as a number, not as formatted text, so the report can apply its own
    // format.
    EXPECT_EQ(prices[0].typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(prices[3].toDouble(), -20);
    EXPECT_TRUE(prices[2].isNull());
    rows.first();
    EXPECT_EQ(rows.value(u"CREATED"_s).toDateTime(), QDateTime(QDate(2024, 1, 15), QTime(0, 0)));
    EXPECT_EQ(items.recNo(), 2);

    items.close();
    // On a closed dataset first() must not fail; the source is simply at its end, and a report
    // prints no rows.
    rows.first();
    EXPECT_TRUE(rows.eof());
}

TEST_F(AdaptersTest, ReportSourceFeedsAPrintedListing)
{
    items.open();
    report::ListingBuilder listing;
    listing.setTitle(u"Listagem Itens"_s);
    listing.addColumn({u"Descrição"_s, u"NAME"_s, 60, false, report::FieldFormat::text()});
    listing.addColumn({u"Preço"_s, u"PRICE"_s, 30, true, report::FieldFormat::number(2)});
    listing.addColumn({u"Data"_s, u"CREATED"_s, 30, false, report::FieldFormat::date()});
    const report::ReportDefinition definition = listing.build();
    ui::QueryReportSource rows(items);
    const QString dump = report::TextDump::dump(report::prerender(definition, rows));
    // The texts show the formats applied to raw values: 1234.5 is printed as "1.234,50", and dates
    // appear as day, month and year.
    for (const QString& expected : {u"Feijão"_s, u"1.234,50"_s, u"-20,00"_s, u"31/12/2023"_s})
        EXPECT_TRUE(dump.contains(expected)) << expected.toStdString() << "\n" << dump.toStdString();
}

} // namespace
