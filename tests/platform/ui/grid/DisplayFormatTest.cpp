#include "ui/DisplayFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DisplayFormatTest, NumbersFollowTheFloatMask)
{
    struct Case {
        std::string mask;
        double value;
        std::string text;
    };
    const std::vector<Case> cases = {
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
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::DisplayFormat(c.mask).number(c.value), c.text) << "mask '" << c.mask << "' value " << c.value;
}

TEST(DisplayFormatTest, DatesFollowTheDateMask)
{
    const auto d = base::DateTime::fromParts(2024, 2, 9, 13, 5, 7);
    struct Case {
        std::string mask;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"dd/mm/yyyy", "09/02/2024"},
        {"d/m/yy", "9/2/24"},
        {"dd/mm/yyyy hh:nn:ss", "09/02/2024 13:05:07"},
        {"hh:mm", "13:05"},
        {"", "09/02/2024 13:05:07"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::DisplayFormat(c.mask).date(d), c.text) << c.mask;
    EXPECT_EQ(ui::DisplayFormat().date(base::DateTime::fromParts(2024, 2, 9)), "09/02/2024");
}

TEST(DisplayFormatTest, TellsTheFixedDecimalsAndTimeParts)
{
    EXPECT_EQ(ui::DisplayFormat(",0.00").fixedDecimals(), 2);
    EXPECT_EQ(ui::DisplayFormat("0.0#").fixedDecimals(), 1);
    EXPECT_EQ(ui::DisplayFormat(",0").fixedDecimals(), 0);
    EXPECT_EQ(ui::DisplayFormat().fixedDecimals(), -1);
    EXPECT_TRUE(ui::DisplayFormat("dd/mm/yyyy hh:nn").hasTimeParts());
    EXPECT_FALSE(ui::DisplayFormat("dd/mm/yyyy").hasTimeParts());
}

} // namespace
