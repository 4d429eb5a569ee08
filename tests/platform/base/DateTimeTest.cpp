/*
 * Checks base::DateTime against tables of known dates: reading and writing texts, moving by
 * months, weekdays, month ends and serial day numbers. The parsers return an optional, and the
 * tables write a refusal as an empty string. Many results are compared through toIso(), so a
 * change to its form shows up in several tests at once.
 */
#include "base/DateTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using base::DateTime;

// Date and time may be parted by a blank or a T, seconds may be left out, and outer blanks are
// dropped. Fields need their full width, so "2024-1-31" is refused, as are year 0, hour 24 and
// anything left over at the end.
TEST(DateTimeTest, ParsesIsoTextsAndRefusesImpossibleDates)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"2024-02-29", "2024-02-29 00:00:00"},
        {"2024-01-31 13:45:10", "2024-01-31 13:45:10"},
        {"2024-01-31T13:45:10", "2024-01-31 13:45:10"},
        {"2024-01-31 13:45", "2024-01-31 13:45:00"},
        {"  2024-01-31  ", "2024-01-31 00:00:00"},
        {"2023-02-29", ""},
        {"2024-13-01", ""},
        {"2024-04-31", ""},
        {"2024-01-31 24:00:00", ""},
        {"2024-01-31 12:60:00", ""},
        {"2024-1-31", ""},
        {"", ""},
        {"2024-01-31x", ""},
        {"0000-01-01", ""},
        {"2024-01-31 13", ""},
        {"2024-01-31 13:45:10.", ""},
        {"2024-01-31 13:45:10.5x", ""},
    };
    for (const auto& [text, iso] : cases) {
        const auto d = DateTime::parseIso(text);
        EXPECT_EQ(d ? d->toIso() : std::string(), iso) << '"' << text << '"';
    }
    // The digits after the point are a fraction of a second, not a count of milliseconds: .25 is
    // 250 ms.
    EXPECT_EQ(DateTime::parseIso("2024-01-31 13:45:10.25")->msec(), 250);
}

// The same strictness in day/month/year order: "1/2/2024" lacks the leading zeros, and an hour
// needs its minutes.
TEST(DateTimeTest, ParsesDayMonthYearTexts)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"31/01/2024", "2024-01-31 00:00:00"},
        {"31/01/2024 13:45", "2024-01-31 13:45:00"},
        {"31/01/2024 13:45:10", "2024-01-31 13:45:10"},
        {"31/02/2024", ""},
        {"1/2/2024", ""},
        {"31/01/2024 13", ""},
        {"31-01-2024", ""},
    };
    for (const auto& [text, iso] : cases) {
        const auto d = DateTime::parseBr(text);
        EXPECT_EQ(d ? d->toIso() : std::string(), iso) << '"' << text << '"';
    }
}

TEST(DateTimeTest, WritesIsoAndDayMonthYearForms)
{
    const DateTime d = DateTime::fromParts(2024, 2, 5, 13, 7, 9);
    EXPECT_EQ(d.toIso(), "2024-02-05 13:07:09");
    EXPECT_EQ(d.toIsoDate(), "2024-02-05");
    EXPECT_EQ(d.toBrDate(), "05/02/2024");
    EXPECT_EQ(d.toBr(), "05/02/2024 13:07:09");
    EXPECT_EQ(d.date().toBr(), "05/02/2024");
}

// The last day of a month goes to the last day of the target month: 2023-02-28 plus 1 gives 03-31,
// but 2024-02-28, not the last in a leap year, gives 03-28. A day the target lacks is cut to its
// end. The time is kept, and 25 months back from March of year 2 reaches February of year 0, which
// parseIso would refuse as input.
TEST(DateTimeTest, AddMonthsKeepsMonthEnds)
{
    struct Case {
        std::string from;
        int months;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"2024-01-31", 1, "2024-02-29 00:00:00"},   {"2024-02-29", 1, "2024-03-31 00:00:00"},
        {"2023-02-28", 1, "2023-03-31 00:00:00"},   {"2024-02-28", 1, "2024-03-28 00:00:00"},
        {"2024-03-31", -1, "2024-02-29 00:00:00"},  {"2024-01-15", -12, "2023-01-15 00:00:00"},
        {"2024-01-31", -1, "2023-12-31 00:00:00"},  {"2024-05-31", 1, "2024-06-30 00:00:00"},
        {"2024-01-30", 1, "2024-02-29 00:00:00"},   {"2024-01-15 10:30:00", 1, "2024-02-15 10:30:00"},
        {"2024-01-31 23:59:59", 1, "2024-02-29 23:59:59"}, {"2024-12-15", 1, "2025-01-15 00:00:00"},
        {"2024-01-15", 0, "2024-01-15 00:00:00"},
        {"0002-03-31", -25, "0000-02-29 00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTime::parseIso(c.from)->addMonths(c.months).toIso(), c.expected) << c.from << " + " << c.months;
}

// Monday is 1 and Sunday 7. Dates on both sides of 1899-12-30, the zero of the serial days, show
// that the count does not break there.
TEST(DateTimeTest, CountsWeekdaysFromMonday)
{
    const std::vector<std::pair<std::string, int>> cases{
        {"2024-02-05", 1}, {"2024-02-11", 7}, {"1899-12-30", 6}, {"1899-12-29", 5},
        {"2000-01-01", 6}, {"2024-02-29", 4}, {"1800-01-01", 3},
    };
    for (const auto& [text, weekday] : cases)
        EXPECT_EQ(DateTime::parseIso(text)->dayOfWeek(), weekday) << text;
}

TEST(DateTimeTest, CountsDaysOfYearAndMonthEnds)
{
    EXPECT_EQ(DateTime::fromParts(2024, 12, 31).dayOfYear(), 366);
    EXPECT_EQ(DateTime::fromParts(2023, 12, 31).dayOfYear(), 365);
    // 31 days of January, 29 of February in a leap year, and 1 make 61.
    EXPECT_EQ(DateTime::fromParts(2024, 3, 1).dayOfYear(), 61);
    EXPECT_EQ(DateTime::fromParts(2024, 2, 10, 8).lastDayOfMonth().toIso(), "2024-02-29 08:00:00");
    EXPECT_EQ(DateTime::fromParts(2023, 2, 10).lastDayOfMonth().toIso(), "2023-02-28 00:00:00");
    EXPECT_EQ(DateTime::fromParts(2023, 2, 10, 8).firstDayOfMonth().toIso(), "2023-02-01 00:00:00");
    // 1900 is divisible by 100 but not by 400, so it is no leap year; 2000 is. A month outside the
    // calendar has 0 days and raises nothing.
    EXPECT_EQ(DateTime::daysInMonth(1900, 2), 28);
    EXPECT_EQ(DateTime::daysInMonth(2000, 2), 29);
    EXPECT_EQ(DateTime::daysInMonth(2024, 13), 0);
}

TEST(DateTimeTest, SerialDaysCountFromTheEndOf1899)
{
    EXPECT_EQ(DateTime::fromParts(1899, 12, 30).toDays(), 0);
    // 30 December is day 0 and 31 December day 1, so 1 January 1900 is day 2. The time is the
    // fraction: noon is .5, and .125 of 24 hours is 03:00.
    EXPECT_EQ(DateTime::fromParts(1900, 1, 1).toDays(), 2);
    EXPECT_EQ(DateTime::fromParts(2024, 1, 1, 12).toDays(), 45292.5);
    EXPECT_EQ(DateTime::fromDays(45292.125).toIso(), "2024-01-01 03:00:00");
    // Before day 0 the time of day must still run forward from midnight, not be mirrored or moved
    // to the next day.
    const DateTime before = DateTime::fromParts(1899, 12, 29, 13, 30, 15);
    EXPECT_EQ(before.toIso(), "1899-12-29 13:30:15");
    EXPECT_EQ(before.hour(), 13);
    EXPECT_EQ(before.minute(), 30);
    EXPECT_EQ(before.second(), 15);
}

} // namespace
