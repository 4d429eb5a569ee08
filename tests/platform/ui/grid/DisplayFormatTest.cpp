// The one display format, and every place that writes through it: db::Field's display text, a
// grid cell (with the field's mask or the column's own), a data-aware control and a report field
// (which the listings are made of) write the same text for each case of one table.

#include "GridFixture.h"

#include "base/DisplayFormat.h"
#include "report/FieldFormat.h"
#include "ui/DBText.h"
#include "ui/DataGrid.h"
#include "ui/GridModel.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Two static tables of mask, value and expected text drive the tests. The plain tests hand each
// row straight to base::DisplayFormat. The OneDisplayFormat fixture stores the same values in a
// DISPLAY_CASE table, where a number case's index is its ID and the one date has ID -1, and
// openRow() then selects one record with the given masks on its fields. From that record the tests
// compare the field's text, the label and the grid cell, while the report format gets the value
// directly.
struct NumberCase {
    std::string mask;
    double value;
    std::string text;
};

const std::vector<NumberCase>& numberCases()
{
    // Semicolons split a mask into positive, negative and zero sections. A value that rounds to
    // zero is written as zero: -0.001 under ",0.00" loses its minus, and 0.004 takes the third
    // section. Rounding has to follow the decimal form, because the double nearest 2.675 lies just
    // below it and would otherwise give 2,67. Without a negative section the minus goes between
    // the literal text and the digits, as in "Total:-5".
    static const std::vector<NumberCase> cases = {
        {",0.00", 1234.5, "1.234,50"},
        {",0.00", -1234567.891, "-1.234.567,89"},
        {",0.00", 0, "0,00"},
        {",0.00", -0.001, "0,00"},
        {"#,##0.00", 2.675, "2,68"},
        {"0.00", 1234.5, "1234,50"},
        {",0", 1234.5, "1.235"},
        {"Total:,0", 12345, "Total:12.345"},
        {"Total:,0", -5, "Total:-5"},
        {" ,0.00;- ,0.00", 1234.5, " 1.234,50"},
        {" ,0.00;- ,0.00", -1234.5, "- 1.234,50"},
        {"0.00;(0.00);zero", 0, "zero"},
        {"0.00;(0.00)", -3, "(3,00)"},
        {"0.##", 1.5, "1,5"},
        {"0.##", 2, "2"},
        {"#.##", 0.5, ",5"},
        {"000", 7, "007"},
        {"0.00 '%'", 12.5, "12,50 %"},
        {"", 1234.5, "1234,5"},
        {"", -0.25, "-0,25"},
        {"0.00", 19.99 * 3, "59,97"},
        {"#,##0.####", 1234567.891, "1.234.567,891"},
        {"R$ #,##0", 1234567.891, "R$ 1.234.568"},
        {"'Saldo: '0.00;'Saldo: '(0.00);'Sem saldo'", -0.5, "Saldo: (0,50)"},
        {"'Saldo: '0.00;'Saldo: '(0.00);'Sem saldo'", 0.004, "Sem saldo"},
        {"0.00 \"kg\"", 3, "3,00 kg"},
    };
    return cases;
}

const base::DateTime kWhen = base::DateTime::fromParts(2024, 2, 9, 13, 5, 7);

struct DateCase {
    std::string mask;
    std::string text;
};

const std::vector<DateCase>& dateCases()
{
    // The letters mm mean the month, except right after the hours: "hh:mm" gives 13:05 here, not
    // 13:02. The form nn means minutes.
    static const std::vector<DateCase> cases = {
        {"dd/mm/yyyy", "09/02/2024"},
        {"d/m/yy", "9/2/24"},
        {"dd/mm/yyyy hh:nn:ss", "09/02/2024 13:05:07"},
        {"hh:mm", "13:05"},
        {"'em' dd/mm", "em 09/02"},
        {"", "09/02/2024 13:05:07"},
    };
    return cases;
}

TEST(DisplayFormatTest, NumbersFollowTheFloatMask)
{
    for (const NumberCase& c : numberCases())
        EXPECT_EQ(base::DisplayFormat(c.mask).number(c.value), c.text) << "mask '" << c.mask << "' value " << c.value;
}

TEST(DisplayFormatTest, DatesFollowTheDateMask)
{
    for (const DateCase& c : dateCases())
        EXPECT_EQ(base::DisplayFormat(c.mask).date(kWhen), c.text) << c.mask;
    // With no mask a date whose time was left out is written without 00:00:00, unlike the last row
    // of the table.
    EXPECT_EQ(base::DisplayFormat().date(base::DateTime::fromParts(2024, 2, 9)), "09/02/2024");
}

// One row per case; each case's mask is put on the field (the grid column has none of its own,
// so it takes the field's) and then on the grid column while the field has another.
class OneDisplayFormat : public GridFixture {
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        conn->execute("CREATE TABLE DISPLAY_CASE (ID NUMBER(9) PRIMARY KEY, N NUMBER, D DATE)");
        const auto& numbers = numberCases();
        // The index becomes the ID, so row order in numberCases() ties each record to its expected
        // text. N has no scale, so 1234567.891 keeps its decimals.
        for (std::size_t i = 0; i < numbers.size(); ++i)
            conn->execute("INSERT INTO DISPLAY_CASE (ID, N) VALUES (:id, :n)",
                          {{"id", db::Value(static_cast<std::int64_t>(i))}, {"n", db::Value(numbers[i].value)}});
        conn->execute("INSERT INTO DISPLAY_CASE (ID, D) VALUES (-1, :d)", {{"d", db::Value(kWhen)}});
        query.setSql("SELECT ID, N, D FROM DISPLAY_CASE WHERE ID = :id");
        src.setDataSet(&query);
        grid.addColumn(ui::GridColumn(u"N"_s, u"N"_s, 90));
        grid.addColumn(ui::GridColumn(u"D"_s, u"D"_s, 90));
        grid.setDataSource(&src);
        label.bind(&src, u"N"_s);
        dateLabel.bind(&src, u"D"_s);
    }

    void TearDown() override
    {
        query.close();
        GridFixture::TearDown();
    }

    void openRow(std::int64_t id, const std::string& numberMask, const std::string& dateMask)
    {
        // The first open gives the fields on which the masks are put. The second makes the label
        // and the grid take the row with those masks in place, so the masks have to survive the
        // close in between.
        query.close();
        query.paramByName("id").setAsInteger(id);
        query.open();
        query.fieldByName("N").setDisplayFormat(numberMask);
        query.fieldByName("D").setDisplayFormat(dateMask);
        query.close();
        query.open();
    }

    QString cell(int column) const { return grid.model()->index(0, column).data().toString(); }

    db::Query query;
    db::DataSource src;
    ui::DataGrid grid;
    ui::DBText label;
    ui::DBText dateLabel;
};

TEST_F(OneDisplayFormat, FieldGridControlAndReportWriteTheSameText)
{
    const auto& numbers = numberCases();
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const NumberCase& c = numbers[i];
        const QString text = QString::fromStdString(c.text);
        openRow(static_cast<std::int64_t>(i), c.mask, {});
        if (c.mask.empty()) {
            // No mask: the field and the controls show the value's own text; the formats write
            // the plain decimal form, which is the same here.
            EXPECT_EQ(report::FieldFormat::mask(c.mask).format(QVariant(c.value)), text) << c.mask;
            continue;
        }
        EXPECT_EQ(query.fieldByName("N").displayText(), c.text) << c.mask;
        EXPECT_EQ(label.text(), text) << c.mask;
        EXPECT_EQ(cell(0), text) << c.mask;
        EXPECT_EQ(report::FieldFormat::mask(c.mask).format(QVariant(c.value)), text) << c.mask;

        // The field gets a mask with seven decimals, so a cell that ignored the column's own mask
        // would show 7,0000000 where "000" expects 007.
        openRow(static_cast<std::int64_t>(i), "0.0000000", {});
        grid.gridModel()->setColumnDisplayFormat(0, c.mask);
        EXPECT_EQ(cell(0), text) << "column mask " << c.mask;
        // Without this reset the next case's first cell check would still use this column mask
        // instead of the field's.
        grid.gridModel()->setColumnDisplayFormat(0, {});
    }
    for (const DateCase& c : dateCases()) {
        if (c.mask.empty())
            continue;
        const QString text = QString::fromStdString(c.text);
        openRow(-1, {}, c.mask);
        EXPECT_EQ(query.fieldByName("D").displayText(), c.text) << c.mask;
        EXPECT_EQ(dateLabel.text(), text) << c.mask;
        EXPECT_EQ(cell(1), text) << c.mask;
        EXPECT_EQ(report::FieldFormat::mask(c.mask).format(QVariant(QDateTime(QDate(2024, 2, 9), QTime(13, 5, 7)))), text)
            << c.mask;
    }
}

TEST(DisplayFormatTest, TellsTheFixedDecimalsAndTimeParts)
{
    EXPECT_EQ(base::DisplayFormat(",0.00").fixedDecimals(), 2);
    // The count covers the zeros after the decimal point, not the optional # places; a format
    // without a mask answers -1, which keeps it apart from the 0 of ",0".
    EXPECT_EQ(base::DisplayFormat("0.0#").fixedDecimals(), 1);
    EXPECT_EQ(base::DisplayFormat(",0").fixedDecimals(), 0);
    EXPECT_EQ(base::DisplayFormat().fixedDecimals(), -1);
    EXPECT_TRUE(base::DisplayFormat("dd/mm/yyyy hh:nn").hasTimeParts());
    EXPECT_FALSE(base::DisplayFormat("dd/mm/yyyy").hasTimeParts());
}

} // namespace
