// Grids whose columns come from the query (look-up lists over any SQL text), clearing a grid's
// columns, and the per-row text colour.
#include "GridFixture.h"

#include "db/Field.h"
#include "ui/BindingError.h"
#include "ui/DataGrid.h"
#include "ui/GridModel.h"

#include <QHeaderView>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The grid is bound in SetUp while it has no columns, so a test picks between columns built from
// the query and columns it adds itself, and then opens the dataset.
class DataGridFieldColumnsTest : public GridFixture {
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        grid.setObjectName(u"DBGrid1"_s);
        grid.resize(640, 240);
        grid.setDataSource(&source);
    }

    // The grid is a member and still exists after this call, so it lets go of the source before
    // the base class tears its part down.
    void TearDown() override
    {
        grid.setDataSource(nullptr);
        GridFixture::TearDown();
    }

    QString text(int row, int column) const { return grid.model()->index(row, column).data().toString(); }
    QString title(int column) const { return grid.model()->headerData(column, Qt::Horizontal).toString(); }
    std::vector<QString> fieldsShown() const
    {
        std::vector<QString> out;
        for (int c : grid.visibleColumns())
            out.push_back(grid.column(c).fieldName);
        return out;
    }
    // The text is changed between close and open. With automatic columns, the open is the point
    // where the grid builds its columns from the new result.
    void reopen(const std::string& sql)
    {
        items.close();
        items.setSql(sql);
        items.open();
    }

    ui::DataGrid grid;
};

TEST_F(DataGridFieldColumnsTest, BuildsAColumnPerFieldUnderItsLabelFormattedAndAlignedByType)
{
    grid.setAutoColumns(true);
    items.open();
    ASSERT_EQ(grid.columns(), items.fieldCount());
    // Column i stands for field i, in the order of the select list, so an index can be used on
    // either side.
    for (int i = 0; i < grid.columns(); ++i)
        EXPECT_EQ(grid.column(i).fieldName.toStdString(), items.field(i).name());
    EXPECT_EQ(title(1), u"NAME"_s) << "no label: the field's name";

    items.fieldByName("PRICE").setDisplayFormat(",0.00");
    items.fieldByName("NAME").setDisplayLabel("Descrição");
    reopen("SELECT ID, NAME, PRICE, CREATED FROM GRID_ITEM ORDER BY ID");
    ASSERT_EQ(grid.columns(), 4);
    EXPECT_EQ(title(1), u"Descrição"_s) << "the label set on the field survives the reopen";
    struct Case {
        int row;
        int column;
        QString text;
        Qt::Alignment horizontal;
    };
    // Row 2 has a null price: its text is empty, yet it stays right-aligned, because the alignment
    // comes from the field's type and not from the value. Row 0 holds 1234.5, which ",0.00" turns
    // into "1.234,50".
    const std::vector<Case> cases = {
        {0, 0, u"1"_s, Qt::AlignRight},
        {1, 1, u"Feijão"_s, Qt::AlignLeft},
        {0, 2, u"1.234,50"_s, Qt::AlignRight},
        {2, 2, QString(), Qt::AlignRight},
        {1, 3, u"29/02/2024"_s, Qt::AlignHCenter},
    };
    for (const Case& c : cases) {
        const QModelIndex index = grid.model()->index(c.row, c.column);
        EXPECT_EQ(index.data().toString(), c.text) << c.row << "," << c.column;
        // The role also carries vertical bits; the mask leaves the horizontal part for the
        // comparison.
        EXPECT_EQ(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask, c.horizontal)
            << c.row << "," << c.column;
    }
    EXPECT_GE(grid.columnWidth(1), grid.horizontalHeader()->sectionSizeHint(1)) << "sized to show its title";
}

TEST_F(DataGridFieldColumnsTest, ANewSqlTextReplacesTheColumnsInsteadOfFailingOnTheOldFields)
{
    grid.setAutoColumns(true);
    items.open();
    // Columns added by hand would stop this open with a BindingError when their field is missing,
    // as the test of cleared columns shows. Automatic ones are replaced before that can happen.
    reopen("SELECT GROUP_ID, TITLE, CODE FROM GRID_GROUP ORDER BY GROUP_ID");
    EXPECT_EQ(fieldsShown(), (std::vector<QString>{u"GROUP_ID"_s, u"TITLE"_s, u"CODE"_s}));
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(text(2, 1), u"Bebidas"_s);
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

TEST_F(DataGridFieldColumnsTest, NamedAndInvisibleFieldsGetHiddenColumnsAtTheirPlace)
{
    items.setSql("SELECT FLAG, ID, NAME, NOTE FROM GRID_ITEM ORDER BY ID");
    // The name is given in lower case while the field is FLAG, so hidden names match without
    // regard to case.
    grid.setAutoColumns(true, {u"flag"_s});
    items.open();
    EXPECT_EQ(grid.columns(), 4) << "the hidden columns are still columns";
    EXPECT_EQ(grid.columnIndex(u"FLAG"_s), 0);
    EXPECT_FALSE(grid.columnVisible(0));
    EXPECT_EQ(fieldsShown(), (std::vector<QString>{u"ID"_s, u"NAME"_s, u"NOTE"_s}));
    EXPECT_EQ(grid.currentIndex().column(), 1) << "the current cell is on the first shown column";

    // The field's visible mark takes effect when columns are built, so the dataset is closed and
    // opened again with the same text.
    items.fieldByName("NOTE").setVisible(false);
    items.close();
    items.open();
    EXPECT_EQ(fieldsShown(), (std::vector<QString>{u"ID"_s, u"NAME"_s}));

    items.fieldByName("NOTE").setVisible(true);
    // This call passes no names, which drops the earlier hidden list, so FLAG is shown again. The
    // dataset stays open, and the columns are rebuilt without a reopen.
    grid.setAutoColumns(true);
    EXPECT_EQ(fieldsShown(), (std::vector<QString>{QString::fromStdString(items.field(0).name()), u"ID"_s, u"NAME"_s, u"NOTE"_s}))
        << "turned on over an open dataset: built at once, the hidden marks of the last build gone";
}

TEST_F(DataGridFieldColumnsTest, TheAdjustHookShapesEachColumnBeforeItJoins)
{
    items.setSql("SELECT ACTIVE, ID, NAME FROM GRID_ITEM ORDER BY ID");
    std::vector<std::string> seen;
    // The hook gets the column by reference and may still change it, because it runs before the
    // column is added. It runs once per field for one open, in select order, as the list of seen
    // names proves.
    grid.setAutoColumns(true, {}, [&](ui::GridColumn& c, const db::Field& f) {
        seen.push_back(f.name());
        if (f.name() == "ACTIVE")
            c.setCheckBox().setEditable();
    });
    items.open();
    EXPECT_EQ(seen, (std::vector<std::string>{"ACTIVE", "ID", "NAME"}));
    EXPECT_EQ(grid.model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(grid.model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // Ticking a box in another row first moves the dataset there: model row 1 is record 2, since
    // rows count from 0 and recNo from 1.
    EXPECT_TRUE(grid.model()->setData(grid.model()->index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(items.recNo(), 2);
    EXPECT_EQ(items.fieldByName("ACTIVE").asInteger(), 1);
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(1, 2)) & Qt::ItemIsEditable) << "other columns stay read-only";
}

TEST_F(DataGridFieldColumnsTest, ClearedColumnsLeaveNoFooterAndNoBindingToTheOldFields)
{
    grid.addColumn(ui::GridColumn(u"ID"_s).setSummary(ui::SummaryKind::Count, "Total:,0"));
    grid.addColumn(ui::GridColumn(u"NAME"_s));
    items.open();
    EXPECT_TRUE(grid.footerVisible());
    // The columns go while the dataset is open. A binding to ID or NAME left behind would make the
    // next open throw, since the new query has neither field.
    grid.clearColumns();
    EXPECT_EQ(grid.columns(), 0);
    EXPECT_EQ(grid.model()->columnCount(), 0);
    EXPECT_FALSE(grid.footerVisible());
    EXPECT_NO_THROW(reopen("SELECT GROUP_ID, TITLE FROM GRID_GROUP"));

    // A column added over an open dataset is bound at once, so its title and values can be read
    // without a reopen.
    grid.addColumn(ui::GridColumn(u"TITLE"_s, u"Grupo"_s));
    EXPECT_EQ(title(0), u"Grupo"_s);
    EXPECT_EQ(text(1, 0), u"Leguminosas"_s);
    EXPECT_THROW(reopen("SELECT ID FROM GRID_ITEM"), ui::BindingError) << "a fixed column still checks its field";
}

TEST_F(DataGridFieldColumnsTest, RowTextColourPaintsEveryCellOfItsRowFromTheRecord)
{
    grid.setAutoColumns(true);
    // The colour reads the record at the row's position, as a drawing hook of the view would.
    grid.setRowTextColor([this](int row) -> std::optional<QColor> {
        // The value is read by row number, because a painted row is often not the record the
        // cursor is on.
        const db::Value active = items.recordValue(row, items.fieldByName("ACTIVE").index());
        if (active.toInt() == 1)
            return std::nullopt;
        return QColor(Qt::red);
    });
    items.open();
    for (int column = 0; column < grid.columns(); ++column) {
        // No colour from the hook becomes an invalid variant, which leaves the view its normal
        // text colour.
        EXPECT_FALSE(grid.model()->index(0, column).data(Qt::ForegroundRole).isValid()) << column;
        EXPECT_EQ(grid.model()->index(1, column).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red)) << column;
    }
    EXPECT_EQ(grid.rowTextColor(3), QColor(Qt::red));
    EXPECT_EQ(grid.rowTextColor(2), std::nullopt);
    // The four records are rows 0 to 3, so row 4 has no record to read and must give no colour.
    EXPECT_EQ(grid.rowTextColor(4), std::nullopt) << "past the last row";

    // The view reads all roles of a cell at once when it paints.
    QModelRoleData roles[] = {QModelRoleData(Qt::DisplayRole), QModelRoleData(Qt::ForegroundRole)};
    // A model can answer multiData by another path than data(), so the colour is checked through
    // both.
    grid.model()->multiData(grid.model()->index(3, 1), roles);
    EXPECT_EQ(roles[0].data().toString(), u"Café"_s);
    EXPECT_EQ(roles[1].data().value<QColor>(), QColor(Qt::red));

    // An empty function takes the hook away; row 1 was red until here.
    grid.setRowTextColor({});
    EXPECT_EQ(grid.rowTextColor(1), std::nullopt);
}

TEST_F(DataGridFieldColumnsTest, TitlesTakeTheGridsAlignment)
{
    grid.addColumn(ui::GridColumn(u"ID"_s));
    // ID values are right-aligned in the cells, but the title starts at the left: titles follow
    // the grid's setting and not the field's type.
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignLeft | Qt::AlignVCenter);
    grid.setTitleAlignment(Qt::AlignCenter);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::Alignment(Qt::AlignCenter));
}

} // namespace
