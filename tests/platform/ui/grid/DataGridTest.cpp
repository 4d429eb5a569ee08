/*
 * Checks ui::DataGrid over a query: how field values become formatted cells, how edits reach the
 * dataset, and how the grid's current row and the dataset's cursor follow each other. The fixture
 * binds a grid of five columns while the query is still closed, so a test can set summaries, hooks
 * or further columns before it opens the query. An edit enters through the model's setData, puts
 * the record in edit state and is posted when the current row changes, except in a check-box
 * column, which posts at once. Posted changes stay pending until the updates are applied. Errors
 * on the way go to the application's exception handler, while a column without its field throws
 * from the open itself.
 */
#include "GridFixture.h"

#include "testsupport/FormSnapshot.h"
#include "ui/BindingError.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/Form.h"
#include "ui/GridModel.h"
#include "ui/ModuleApplication.h"

#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QScrollBar>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The int members keep the indexes that addColumn returned, and the tests use them as model
// columns. Price and active are the editable columns; the others are read-only until a test
// changes that.
class DataGridTest : public GridFixture {
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        grid = new ui::DataGrid;
        grid->setObjectName(u"cxGrid1DBTableView1"_s);
        grid->resize(640, 240);
        id = grid->addColumn(ui::GridColumn(u"ID"_s, u"Código"_s, 50).setName(u"colID"_s));
        name = grid->addColumn(ui::GridColumn(u"NAME"_s, u"Descrição"_s, 140).setName(u"colNAME"_s));
        price = grid->addColumn(ui::GridColumn(u"PRICE"_s, u"Preço"_s, 90).setName(u"colPRICE"_s).setEditable().setFormat(",0.00"));
        created = grid->addColumn(ui::GridColumn(u"CREATED"_s, u"Data"_s, 90).setName(u"colCREATED"_s));
        active = grid->addColumn(ui::GridColumn(u"ACTIVE"_s, {}, 30).setName(u"colACTIVE"_s).setEditable().setCheckBox());
        grid->setDataSource(&source);
    }

    void TearDown() override
    {
        // The grid is bound to the fixture's source, so it is destroyed before the base class
        // tears that down.
        delete grid;
        GridFixture::TearDown();
    }

    QString text(int row, int column) const { return grid->model()->index(row, column).data().toString(); }

    // The grid shown offscreen at the size, its rows open, with a sum of the prices in its footer.
    const QWidget* showWithSumFooter(int width, int height)
    {
        grid->setColumnSummary(price, {ui::SummaryKind::Sum, ",0.00"});
        grid->resize(width, height);
        // The attribute lets the grid be laid out and count as visible without a window on the
        // screen, so its geometry can be measured.
        grid->setAttribute(Qt::WA_DontShowOnScreen, true);
        grid->show();
        items.open();
        // Layout work may be waiting in the event queue; it has to run before a caller reads
        // positions or heights.
        QApplication::processEvents();
        // The footer is found by its object name. The result is null when there is no such child,
        // so callers assert it before use.
        return grid->findChild<QWidget*>(u"qt_gridfooter"_s);
    }

    ui::DataGrid* grid = nullptr;
    int id = 0, name = 0, price = 0, created = 0, active = 0;
};

TEST_F(DataGridTest, ShowsFormattedValuesAlignedByType)
{
    items.open();
    struct Case {
        int row;
        int column;
        QString text;
        Qt::Alignment horizontal;
    };
    // Row 2 has neither price nor date: both cells are empty but keep the alignment of their type.
    // The negative price in row 3 shows that the format's single section also serves values below
    // zero.
    const std::vector<Case> cases = {
        {0, id, u"1"_s, Qt::AlignRight},
        {0, name, u"Arroz"_s, Qt::AlignLeft},
        {0, price, u"1.234,50"_s, Qt::AlignRight},
        {3, price, u"-20,00"_s, Qt::AlignRight},
        {2, price, u""_s, Qt::AlignRight},
        {1, created, u"29/02/2024"_s, Qt::AlignHCenter},
        {2, created, u""_s, Qt::AlignHCenter},
        {1, name, u"Feijão"_s, Qt::AlignLeft},
    };
    for (const Case& c : cases) {
        const QModelIndex index = grid->model()->index(c.row, c.column);
        EXPECT_EQ(index.data().toString(), c.text) << c.row << "," << c.column;
        const auto align = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        EXPECT_EQ(align & Qt::AlignHorizontal_Mask, c.horizontal) << c.row << "," << c.column;
    }
    EXPECT_EQ(grid->model()->headerData(name, Qt::Horizontal).toString(), u"Descrição"_s);
    // This column was added with an empty title, so the header falls back to the field's name.
    EXPECT_EQ(grid->model()->headerData(active, Qt::Horizontal).toString(), u"ACTIVE"_s);
}

// The footer stands whole at the bottom of the rows, above the horizontal scroll bar, at the height
// of its font, also when the font grows after it was shown (as a picture's fixed font makes it).
TEST_F(DataGridTest, TheFooterStandsAboveTheScrollBar)
{
    const QWidget* footer = showWithSumFooter(200, 120);
    ASSERT_NE(footer, nullptr);
    // The first pass keeps the font as it is and the second doubles it, so a footer height fixed
    // when the grid was first shown would fail in the second pass.
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        QFont font = grid->font();
        font.setPointSize(font.pointSize() * scale);
        grid->setFont(font);
        QApplication::processEvents();
        const QScrollBar* bar = grid->horizontalScrollBar();
        ASSERT_TRUE(bar->isVisible());
        EXPECT_EQ(footer->height(), footer->sizeHint().height());
        EXPECT_EQ(footer->geometry().bottom(), grid->viewport()->geometry().bottom());
        // The scroll bar sits in a container of the scroll area, so its own position is not in the
        // grid's coordinates and has to be mapped before it is compared with the footer.
        EXPECT_LT(footer->geometry().bottom(), bar->mapTo(grid, QPoint(0, 0)).y());
        EXPECT_TRUE(footer->isVisible());
    }
}

// A caption wider than its column wraps at its blanks: the header grows by a line for it, and
// back when the column is widened to hold the caption on one line.
TEST_F(DataGridTest, ACaptionWiderThanItsColumnWrapsAndTheHeaderGrows)
{
    items.open();
    // The height is taken before the long caption joins, so it is the measure both for the growth
    // and for the way back.
    const int oneLine = grid->horizontalHeader()->sizeHint().height();
    const int lineHeight = grid->horizontalHeader()->fontMetrics().height();
    const int narrow = grid->addColumn(ui::GridColumn(u"NOTE"_s, u"Imprime NF Dev."_s, 40));
    grid->setColumnWidth(narrow, 40);
    // At 40 pixels the caption needs two lines or more, depending on the font, so one extra line
    // is the least that must be added.
    EXPECT_GE(grid->horizontalHeader()->sizeHint().height(), oneLine + lineHeight);
    grid->setColumnWidth(narrow, 300);
    EXPECT_EQ(grid->horizontalHeader()->sizeHint().height(), oneLine);
}

// Scrolled to its end, the grid shows its last row whole above the footer, whichever scroll mode
// it was given.
TEST_F(DataGridTest, TheLastRowScrollsClearOfTheFooter)
{
    // The numbers run from 5 to 60 and follow the fixture's four records, which makes 60 rows, far
    // more than fit in a height of 200. N also gives the name, so the last row reads "Item 60".
    addItems(5, 60, ", NAME, PRICE", ", 'Item ' || N, N");
    const QWidget* footer = showWithSumFooter(400, 200);
    ASSERT_NE(footer, nullptr);
    for (const auto mode : {QAbstractItemView::ScrollPerItem, QAbstractItemView::ScrollPerPixel}) {
        SCOPED_TRACE(mode);
        // Per item the scroll bar counts rows, per pixel it counts pixels. The space under the
        // footer has to be allowed for in both units.
        grid->setVerticalScrollMode(mode);
        grid->scrollToBottom();
        QApplication::processEvents();
        const QModelIndex last = grid->model()->index(grid->model()->rowCount() - 1, name);
        EXPECT_EQ(last.data().toString(), u"Item 60"_s);
        const QRect row = grid->visualRect(last);
        // visualRect answers in viewport coordinates and the footer's geometry is in the grid's,
        // so the footer's top is mapped before the two are compared.
        const int footerTop = grid->viewport()->mapFrom(grid, footer->geometry().topLeft()).y();
        EXPECT_GT(row.height(), 0);
        EXPECT_LE(row.bottom(), footerTop);
        EXPECT_GE(row.top(), 0);
    }
}

TEST_F(DataGridTest, CheckBoxColumnShowsAndWritesItsValuesAndPostsAtOnce)
{
    items.open();
    const QModelIndex first = grid->model()->index(0, active);
    EXPECT_EQ(first.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(grid->model()->index(1, active).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // The box stands for the value; a display text would put the number beside it.
    EXPECT_TRUE(first.data().toString().isEmpty());

    ASSERT_TRUE(grid->model()->setData(grid->model()->index(1, active), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(items.recNo(), 2);
    // The dataset is back in browse state although the current row was not moved, so the tick was
    // posted at once. The record still counts as modified, because posting does not write it to
    // the table.
    EXPECT_EQ(items.state(), db::DataSetState::Browse);
    EXPECT_EQ(items.fieldByName("ACTIVE").asInteger(), 1);
    EXPECT_EQ(items.updateStatus(), db::UpdateStatus::Modified);
}

TEST_F(DataGridTest, EditingACellGoesThroughTheDataSetAndMovingAwayPosts)
{
    items.open();
    const QModelIndex cell = grid->model()->index(1, price);
    ASSERT_TRUE(cell.flags() & Qt::ItemIsEditable);
    EXPECT_EQ(cell.data(Qt::EditRole).toString(), u"7,25"_s);
    // The text is read in the local notation, with a point for thousands and a comma for decimals:
    // "1.500,75" becomes 1500.75. The record stays in edit state until the row is left.
    ASSERT_TRUE(grid->model()->setData(cell, u"1.500,75"_s, Qt::EditRole));
    EXPECT_EQ(items.recNo(), 2);
    EXPECT_EQ(items.state(), db::DataSetState::Edit);
    EXPECT_DOUBLE_EQ(items.fieldByName("PRICE").asFloat(), 1500.75);
    EXPECT_EQ(text(1, price), u"1.500,75"_s);

    // Leaving row 1 posts record 2 before the cursor goes on to record 4. The change is then
    // pending and reaches the table through the two update calls below.
    grid->setCurrentIndex(grid->model()->index(3, name));
    EXPECT_EQ(items.state(), db::DataSetState::Browse);
    EXPECT_EQ(items.recNo(), 4);
    EXPECT_TRUE(items.updatesPending());
    items.applyUpdates();
    items.commitUpdates();
    EXPECT_EQ(stored("PRICE", 2), "1500,75");
}

TEST_F(DataGridTest, RefusesATextThatIsNoNumberAndKeepsTheValue)
{
    std::vector<std::string> errors;
    auto& app = ui::ModuleApplication::instance();
    // setData does not let the exception out: it returns false, and the message arrives at this
    // handler.
    app.setExceptionHandler([&](QObject*, const std::exception& e) { errors.push_back(e.what()); });
    items.open();
    EXPECT_FALSE(grid->model()->setData(grid->model()->index(0, price), u"doze"_s, Qt::EditRole));
    // The handler holds a reference to the local list, so it is removed before an assertion that
    // could end the test early.
    app.removeExceptionHandler();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("doze"), std::string::npos);
    EXPECT_DOUBLE_EQ(items.fieldByName("PRICE").asFloat(), 1234.5);
}

TEST_F(DataGridTest, EditableStyleOnlyOnEditableColumnsAndNotWhenReadOnly)
{
    items.open();
    const QColor yellow(0xFF, 0xFF, 0xCA);
    auto background = [&](int column) { return grid->model()->index(0, column).data(Qt::BackgroundRole); };
    EXPECT_EQ(background(price).value<QBrush>().color(), yellow);
    // An invalid variant means the column asks for no background, and the view draws its normal
    // one.
    EXPECT_FALSE(background(name).isValid());
    EXPECT_FALSE(grid->model()->index(0, name).flags() & Qt::ItemIsEditable);

    // The grid's own switch overrides the columns' settings without erasing them: turned on again,
    // a column needs no new setting to be editable.
    grid->setEditable(false);
    EXPECT_FALSE(background(price).isValid());
    EXPECT_FALSE(grid->model()->index(0, price).flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->model()->index(0, active).flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(grid->model()->setData(grid->model()->index(0, price), u"1"_s, Qt::EditRole));

    grid->setEditable(true);
    grid->setColumnEditable(name, true);
    EXPECT_EQ(background(name).value<QBrush>().color(), yellow);
    EXPECT_TRUE(grid->model()->index(0, name).flags() & Qt::ItemIsEditable);
}

TEST_F(DataGridTest, ADataSetWithoutUpdateObjectTakesNoEditsButKeepsTheStyle)
{
    // Without an update object the dataset cannot take changes, so the editable flag goes. The
    // background stays, since it depends on the settings of the column and the grid and not on the
    // dataset.
    items.setUpdateObject(nullptr);
    items.open();
    EXPECT_FALSE(grid->model()->index(0, price).flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->model()->index(0, price).data(Qt::BackgroundRole).isValid());
}

TEST_F(DataGridTest, FooterSummariesCoverEveryRecord)
{
    grid->setColumnSummary(price, {ui::SummaryKind::Sum, ",0.00"});
    grid->setColumnSummary(id, {ui::SummaryKind::Count, "Total:,0"});
    grid->setColumnSummary(created, {ui::SummaryKind::Max, ""});
    EXPECT_TRUE(grid->footerVisible());
    // The prices are 1234.50, 7.25, null and -20.00, which sum to 1221.75. The count is on ID,
    // which no record lacks, and gives 4.
    items.open();
    EXPECT_EQ(grid->footerText(price), u"1.221,75"_s);
    EXPECT_EQ(grid->footerText(id), u"Total:4"_s);
    EXPECT_EQ(grid->footerText(created), u"29/02/2024"_s);
    EXPECT_EQ(grid->footerText(name), QString());

    struct Case {
        ui::SummaryKind kind;
        std::string format;
        QString text;
    };
    // The null price is left out: the count is 3 and the average is 1221.75 / 3 = 407.25, not a
    // quarter of the sum. The last format has a section for positive and one for negative values,
    // and the positive one begins with a blank.
    const std::vector<Case> cases = {
        {ui::SummaryKind::Min, ",0.00", u"-20,00"_s},
        {ui::SummaryKind::Max, ",0.00", u"1.234,50"_s},
        {ui::SummaryKind::Average, ",0.00", u"407,25"_s},
        {ui::SummaryKind::Count, "0", u"3"_s},
        {ui::SummaryKind::Sum, " ,0.00;- ,0.00", u" 1.221,75"_s},
    };
    for (const Case& c : cases) {
        grid->setColumnSummary(price, {c.kind, c.format});
        EXPECT_EQ(grid->footerText(price), c.text) << c.format;
    }

    grid->setColumnSummary(price, {ui::SummaryKind::Sum, ",0.00"});
    // Setting -20.00 to 0 raises the sum by 20, from 1221.75 to 1241.75. The record is still in
    // edit state here, so the footer follows the edit without waiting for the post.
    grid->model()->setData(grid->model()->index(3, price), u"0"_s, Qt::EditRole);
    EXPECT_EQ(grid->footerText(price), u"1.241,75"_s);
}

// A long column of amounts sums to its cents: 100,000 times 0.01 is 1000 exactly, where a double
// sum ends on 999.999999999236 (shown at twelve decimals), and amounts whose double sum needs
// more than fifteen digits keep their cents.
TEST_F(DataGridTest, FooterSumsAreExactInMoney)
{
    struct Case {
        const char* price;
        int rows;
        std::string format;
        QString total;
    };
    const std::vector<Case> cases{
        {"0.01", 100000, "0.000000000000", u"1000,000000000000"_s},
        {"12345678.91", 1000, ",0.00", u"12.345.678.910,00"_s},
    };
    for (const Case& c : cases) {
        // The query is closed while its table is emptied and filled again, so the open below reads
        // the new rows and sums them afresh.
        items.close();
        t.execute("DELETE FROM GRID_ITEM");
        addItems(1, c.rows, ", PRICE", std::string(", ") + c.price);
        grid->setColumnSummary(price, {ui::SummaryKind::Sum, c.format});
        items.open();
        // The total is asked for right after the open, with no scrolling. The rows of a long
        // result arrive in the model as needed, so the sum must not depend on how many are there.
        EXPECT_EQ(grid->footerText(price), c.total) << c.price;
    }
}

TEST_F(DataGridTest, TitleClickReportsTheColumnAndItsField)
{
    items.open();
    grid->show();
    std::vector<std::pair<int, QString>> clicks;
    grid->onTitleClick = [&](int column, const QString& field) { clicks.emplace_back(column, field); };
    QHeaderView* header = grid->horizontalHeader();
    // The point lies 10 pixels inside the section, clear of the border where a press would start a
    // resize, and close to the bottom, where the title stands.
    const QPoint at(header->sectionViewportPosition(name) + 10, header->height() - 6);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].first, name);
    EXPECT_EQ(clicks[0].second, u"NAME"_s);
    EXPECT_EQ(items.recNo(), 1) << "a title click selects nothing";

    EXPECT_EQ(grid->sortOrder(name), ui::SortOrder::None);
    grid->setSortOrder(name, ui::SortOrder::Ascending);
    EXPECT_EQ(grid->sortOrder(name), ui::SortOrder::Ascending);
    // One column carries the sort mark at a time: marking the price clears the mark on the name.
    grid->setSortOrder(price, ui::SortOrder::Descending);
    EXPECT_EQ(grid->sortOrder(name), ui::SortOrder::None);
    EXPECT_EQ(grid->sortOrder(price), ui::SortOrder::Descending);
}

TEST_F(DataGridTest, BandsShowTheirCaptionsAboveTheirColumns)
{
    // The fixture's grid has no bands, so its header height is the measure that a header with
    // captions must exceed.
    const int headerHeight = grid->horizontalHeader()->sizeHint().height();
    ui::DataGrid banded;
    banded.setObjectName(u"cxGrid1DBBandedTableView1"_s);
    const int document = banded.addBand(u"Nota Fiscal de Saída"_s);
    const int unnamed = banded.addBand(QString());
    // The bands are created in one order and used in another. bandCaption takes a column's index
    // and not a band's, so column 0 answers with the empty caption of the band created second.
    banded.addColumn(ui::GridColumn(u"ID"_s).setBand(unnamed));
    banded.addColumn(ui::GridColumn(u"NAME"_s).setBand(document));
    banded.addColumn(ui::GridColumn(u"CREATED"_s).setBand(document));
    banded.setDataSource(&source);
    items.open();
    EXPECT_TRUE(banded.banded());
    EXPECT_EQ(banded.bandCaption(1), u"Nota Fiscal de Saída"_s);
    EXPECT_EQ(banded.bandCaption(2), u"Nota Fiscal de Saída"_s);
    EXPECT_EQ(banded.bandCaption(0), QString());
    EXPECT_GT(banded.horizontalHeader()->sizeHint().height(), headerHeight);
    banded.setBandsVisible(false);
    EXPECT_FALSE(banded.banded());
}

TEST_F(DataGridTest, CurrentRowAndDataSetCursorFollowEachOther)
{
    items.open();
    EXPECT_EQ(grid->currentIndex().row(), 0);
    grid->setCurrentIndex(grid->model()->index(2, name));
    EXPECT_EQ(items.recNo(), 3);
    EXPECT_EQ(items.fieldByName("NAME").asString(), "Açúcar");

    // From here the dataset leads and the grid follows. A cursor move says nothing about columns,
    // so the grid changes its row and keeps the column.
    items.first();
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(grid->currentIndex().column(), name) << "the column stays";
    items.last();
    EXPECT_EQ(grid->currentIndex().row(), 3);

    // Closing must take away the rows and the current index together, or the index would point at
    // a record that is gone.
    items.close();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_FALSE(grid->currentIndex().isValid());
}

TEST_F(DataGridTest, ARefusedPostKeepsTheGridOnTheRecord)
{
    // An exception from this hook refuses the post, so the record cannot be left while it is in
    // edit state.
    items.beforePost = [](db::Query&) { throw std::runtime_error("Informe o preço."); };
    auto& app = ui::ModuleApplication::instance();
    std::vector<std::string> errors;
    app.setExceptionHandler([&](QObject*, const std::exception& e) { errors.push_back(e.what()); });
    items.open();
    grid->model()->setData(grid->model()->index(0, price), u"5"_s, Qt::EditRole);
    // The move asks for a post, which throws. The message reaches the handler once, the cursor
    // stays on record 1, and the grid's current row returns to 0 to match it.
    grid->setCurrentIndex(grid->model()->index(2, name));
    app.removeExceptionHandler();
    EXPECT_EQ(errors, std::vector<std::string>{"Informe o preço."});
    EXPECT_EQ(items.recNo(), 1);
    EXPECT_EQ(items.state(), db::DataSetState::Edit);
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

TEST_F(DataGridTest, InsertedAndDeletedRecordsShowAsRows)
{
    items.open();
    // The cursor is on the first record after the open, so "Arroz" goes and "Feijão" moves up to
    // row 0.
    items.deleteRecord();
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(text(0, name), u"Feijão"_s);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // The deletion was still pending, so cancelling the updates brings the record back to its old
    // place.
    items.cancelUpdates();
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(text(0, name), u"Arroz"_s);
}

TEST_F(DataGridTest, AColumnOnAMissingFieldNamesTheGridTheColumnAndTheField)
{
    // The dataset is closed here, so the column is accepted unchecked and the missing field is
    // noticed at the open.
    grid->addColumn(ui::GridColumn(u"VALOR"_s).setName(u"colVALOR"_s));
    try {
        items.open();
        FAIL() << "no error";
    } catch (const ui::BindingError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("cxGrid1DBTableView1"), std::string::npos) << message;
        EXPECT_NE(message.find("colVALOR"), std::string::npos) << message;
        EXPECT_NE(message.find("VALOR\""), std::string::npos) << message;
        EXPECT_NE(message.find("Q_Itens"), std::string::npos) << message;
    }
    // This time the error comes from addColumn itself, without another open.
    EXPECT_THROW(grid->addColumn(ui::GridColumn(u"OUTRO"_s)), ui::BindingError);
}

TEST_F(DataGridTest, RowsArriveAsTheViewNeedsThem)
{
    // Numbers 5 to 5000 join the fixture's four records, so the whole result has 5000 rows and the
    // last one is row 4999.
    addItems(5, 5000, ", NAME, PRICE", ", 'Item ' || N, N");
    items.open();
    const int first = grid->model()->rowCount();
    EXPECT_LT(first, 5000);
    EXPECT_TRUE(grid->model()->canFetchMore({}));
    // Going to the bottom has to fetch the remaining rows first, or the view would stop at the
    // last row that had arrived.
    grid->scrollToBottom();
    EXPECT_EQ(grid->model()->rowCount(), 5000);
    EXPECT_EQ(text(4999, name), u"Item 5000"_s);
    EXPECT_EQ(items.recNo(), 1) << "fetching does not move the cursor";
    // Here the cursor really moves, and record 5000 has to become row 4999 in the grid.
    items.last();
    EXPECT_EQ(grid->currentIndex().row(), 4999);
}

TEST_F(DataGridTest, EnterMovesToTheNextColumnAndWrapsInAForm)
{
    ui::Form form(u"F_Grade"_s);
    form.setEnterAsTab(true);
    form.setKeyPreview(true);
    auto* layout = new QVBoxLayout(&form);
    auto* formGrid = ui::make<ui::DataGrid>(layout, "DBGrid1");
    formGrid->addColumn(ui::GridColumn(u"ID"_s));
    const int hidden = formGrid->addColumn(ui::GridColumn(u"NOTE"_s).setVisible(false));
    formGrid->addColumn(ui::GridColumn(u"NAME"_s));
    formGrid->setDataSource(&source);
    items.open();
    form.show();
    form.activateWindow();
    // Key presses are sent to the focus widget, and there is a dependable one only once the window
    // is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    formGrid->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), formGrid);
    formGrid->setCurrentIndex(formGrid->model()->index(1, 0));
    std::vector<int> columns;
    // From column 0, Enter skips the hidden column 1 and lands on 2, then wraps to 0, then goes to
    // 2 again. The wrap stays in the same row, so the cursor remains on record 2.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        columns.push_back(formGrid->currentIndex().column());
    }
    EXPECT_EQ(columns, (std::vector<int>{2, 0, 2}));
    EXPECT_NE(columns[0], hidden);
    EXPECT_EQ(formGrid->currentIndex().row(), 1);
    EXPECT_EQ(items.recNo(), 2);
}

TEST_F(DataGridTest, MultiSelectionListsTheSelectedRows)
{
    items.open();
    grid->setMultiSelect(true);
    // Select adds to what is selected instead of replacing it, and Rows widens the cell to its
    // whole row. The second call therefore leaves row 0 selected.
    grid->selectionModel()->select(grid->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->selectionModel()->select(grid->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(grid->selectedRows(), (std::vector<int>{0, 2}));
}

TEST_F(DataGridTest, SnapshotOfABandedGridWithFooter)
{
    // This grid is a local, so it is gone before TearDown reaches the source it is bound to.
    ui::DataGrid banded;
    banded.setObjectName(u"cxGrid1DBBandedTableView1"_s);
    const int fixed = banded.addBand(QString());
    const int product = banded.addBand(u"Produto"_s);
    const int dates = banded.addBand(u"Datas"_s);
    banded.addColumn(ui::GridColumn(u"ACTIVE"_s, {}, 28).setEditable().setBand(fixed).setCheckBox());
    banded.addColumn(ui::GridColumn(u"ID"_s, u"Código"_s, 60).setBand(product).setSummary(ui::SummaryKind::Count, "0"));
    banded.addColumn(ui::GridColumn(u"NAME"_s, u"Descrição"_s, 130).setBand(product));
    banded.addColumn(ui::GridColumn(u"PRICE"_s, u"Preço"_s, 100).setEditable().setBand(product).setFormat(",0.00")
                         .setSum(" ,0.00;- ,0.00"));
    banded.addColumn(ui::GridColumn(u"CREATED"_s, u"Cadastro"_s, 90).setBand(dates));
    banded.setDataSource(&source);
    items.open();
    banded.resize(440, 200);
    const QString path = testsupport::FormSnapshot::pathFor(u"grade_bandas"_s);
    // The picture is read back from the saved file, so the checks below cover what was written and
    // not just what was drawn in memory.
    ASSERT_TRUE(testsupport::FormSnapshot::save(banded, path));
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(440, 200));
    // The editable price column is light yellow where a row is drawn.
    const int x = banded.viewport()->x() + banded.horizontalHeader()->sectionViewportPosition(3) + 4;
    // The offset of the viewport turns cell positions into positions in the picture. Row 2 has no
    // price, so no digits can lie under the point tested in that column.
    const int y = banded.viewport()->y() + banded.rowViewportPosition(2) + 3;
    EXPECT_EQ(picture.pixelColor(x, y), QColor(0xFF, 0xFF, 0xCA));
    // Two pixels from the left edge the point is beside the box, so it shows the cell's
    // background.
    const int checkX = banded.viewport()->x() + banded.horizontalHeader()->sectionViewportPosition(0) + 2;
    EXPECT_EQ(picture.pixelColor(checkX, y), QColor(0xFF, 0xFF, 0xCA)) << "the editable check-box column too";
    const int nameX = banded.viewport()->x() + banded.horizontalHeader()->sectionViewportPosition(2) + 4;
    EXPECT_EQ(picture.pixelColor(nameX, y), QColor(Qt::white)) << "a read-only column keeps the normal style";
}

} // namespace
