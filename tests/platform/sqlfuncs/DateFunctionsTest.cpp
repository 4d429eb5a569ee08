/*
 * Checks the Oracle date functions through tables of expressions and expected results that
 * expectCases runs. A row marked kIsoDates holds its dates as ISO text: the bare SQLite handle
 * reads that text as it stands, while the engine receives it rewritten as a DATE literal or a
 * TO_DATE call. A row marked kEngine uses syntax that only the engine adapts, so it skips the bare
 * handle. Expected dates carry a time part even at midnight.
 */
#include "SqlCase.h"

namespace sqlfuncs::testing {
namespace {

// The last day of a month maps to the last day of the target month, so 2023-02-28 plus one month
// is 2023-03-31, while 2024-02-28, not a month end in a leap year, stays on the 28th. A day the
// target month lacks is cut to its end, as 2024-01-30 becomes 2024-02-29. A fractional count loses
// its fraction (1.7 counts as 1), and a result outside years 1 to 9999 is an error. The row
// '31/01/2024' has no mark because its text must be read by the session's own date format.
TEST_F(SqlFunctionsTest, AddMonthsKeepsTheMonthEndRule)
{
    expectCases({
        {"ADD_MONTHS('2024-01-31', 1)", "text:2024-02-29 00:00:00", kIsoDates},
        {"ADD_MONTHS('2024-02-29', 1)", "text:2024-03-31 00:00:00", kIsoDates},
        {"ADD_MONTHS('2023-01-31', 1)", "text:2023-02-28 00:00:00", kIsoDates},
        {"ADD_MONTHS('2024-03-31', -1)", "text:2024-02-29 00:00:00", kIsoDates},
        {"ADD_MONTHS('2024-01-30', 1)", "text:2024-02-29 00:00:00", kIsoDates},
        {"ADD_MONTHS('2024-02-28', 1)", "text:2024-03-28 00:00:00", kIsoDates},
        {"ADD_MONTHS('2023-02-28', 1)", "text:2023-03-31 00:00:00", kIsoDates},
        {"ADD_MONTHS('2024-01-31', 12)", "text:2025-01-31 00:00:00", kIsoDates},
        {"ADD_MONTHS('2024-01-31', -13)", "text:2022-12-31 00:00:00", kIsoDates},
        {"ADD_MONTHS('2024-01-15 10:30:00', 1)", "text:2024-02-15 10:30:00", kIsoDates},
        {"ADD_MONTHS('2024-01-15', 1.7)", "text:2024-02-15 00:00:00", kIsoDates},
        {"ADD_MONTHS('31/01/2024', 1)", "text:2024-02-29 00:00:00"},
        {"ADD_MONTHS(NULL, 1)", "NULL"},
        {"ADD_MONTHS('2024-01-15', NULL)", "NULL", kIsoDates},
        {"ADD_MONTHS('9999-12-01', 1)", "error:ORA-01841", kIsoDates},
        {"ADD_MONTHS('0001-01-01', -1)", "error:ORA-01841", kIsoDates},
        {"ADD_MONTHS(5, 1)", "error:ORA-00932"},
        {"ADD_MONTHS('abc', 1)", "error:ORA-01858"},
    });
}

// LAST_DAY keeps the time of day. MONTHS_BETWEEN gives a whole number when both dates share the
// day of the month or are both month ends, and the time is then ignored. Otherwise the day
// difference counts in 31sts of a month: 2024-02-01 against 2024-01-31 is 1 + (1 - 31) / 31 =
// 1/31, and a day and a half is 1.5 / 31 = 0.0483870967741935.
TEST_F(SqlFunctionsTest, LastDayAndMonthsBetweenFollowOracle)
{
    expectCases({
        {"LAST_DAY('2024-02-10')", "text:2024-02-29 00:00:00", kIsoDates},
        {"LAST_DAY('2023-02-10 08:00:00')", "text:2023-02-28 08:00:00", kIsoDates},
        {"LAST_DAY('2024-12-31')", "text:2024-12-31 00:00:00", kIsoDates},
        {"LAST_DAY(NULL)", "NULL"},
        {"MONTHS_BETWEEN('2024-03-31', '2024-02-29')", "real:1", kIsoDates},
        {"MONTHS_BETWEEN('2024-02-29', '2023-02-28')", "real:12", kIsoDates},
        {"MONTHS_BETWEEN('2024-03-15', '2024-01-15')", "real:2", kIsoDates},
        {"MONTHS_BETWEEN('2024-01-15', '2024-03-15')", "real:-2", kIsoDates},
        {"MONTHS_BETWEEN('2024-02-01', '2024-01-31')", "real:0.032258064516129", kIsoDates},
        {"MONTHS_BETWEEN('2024-01-31', '2024-02-01')", "real:-0.032258064516129", kIsoDates},
        {"MONTHS_BETWEEN('2024-01-01 12:00:00', '2024-01-01')", "real:0", kIsoDates},
        {"MONTHS_BETWEEN('2024-01-02 12:00:00', '2024-01-01')", "real:0.0483870967741935", kIsoDates},
        {"MONTHS_BETWEEN(NULL, '2024-01-01')", "NULL", kIsoDates},
    });
}

// The form with a quoted field name is a plain function call that SQLite can parse. inOracleSubset
// turns it away from the engine, so the FROM rows cover the same fields there. The row giving 229
// joins two results: month 2 of the shifted date times 100, plus day 29 of the month end. The last
// row expects a bare "error:", which accepts whatever message the backend gives for the unknown
// field.
TEST_F(SqlFunctionsTest, ExtractTakesAFieldOfADate)
{
    expectCases({
        {"EXTRACT('YEAR', '2024-02-05 13:07:09')", "int:2024"},
        {"EXTRACT('MONTH', '2024-02-05 13:07:09')", "int:2"},
        {"EXTRACT('DAY', '2024-02-05 13:07:09')", "int:5"},
        {"EXTRACT('year', '2024-02-05')", "int:2024"},
        {"EXTRACT('HOUR', '2024-02-05 13:07:09')", "int:13"},
        {"EXTRACT('MINUTE', '2024-02-05 13:07:09')", "int:7"},
        {"EXTRACT('SECOND', '2024-02-05 13:07:09')", "int:9"},
        {"EXTRACT('YEAR', NULL)", "NULL"},
        {"EXTRACT('WEEK', '2024-01-01')", "error:ORA-30076"},
        // The module's own SQL, EXTRACT(field FROM date).
        {"EXTRACT(YEAR FROM DATE '2024-02-05')", "int:2024", kEngine},
        {"EXTRACT(MONTH FROM DATE '2024-02-05')", "int:2", kEngine},
        {"EXTRACT(DAY FROM DATE '2024-02-05')", "int:5", kEngine},
        {"extract(year from DATE '2024-02-05')", "int:2024", kEngine},
        {"EXTRACT(HOUR FROM TO_DATE('2024-02-05 13:07:09', 'YYYY-MM-DD HH24:MI:SS'))", "int:13", kEngine},
        {"EXTRACT(MINUTE FROM TO_DATE('2024-02-05 13:07:09', 'YYYY-MM-DD HH24:MI:SS'))", "int:7", kEngine},
        {"EXTRACT(SECOND FROM TO_DATE('2024-02-05 13:07:09', 'YYYY-MM-DD HH24:MI:SS'))", "int:9", kEngine},
        {"EXTRACT(YEAR FROM DATE '2024-12-31' + 1)", "int:2025", kEngine},
        {"EXTRACT(MONTH FROM ADD_MONTHS(DATE '2024-01-31', 1)) * 100 + EXTRACT(DAY FROM LAST_DAY(DATE '2024-02-01'))",
         "int:229", kEngine},
        {"EXTRACT(YEAR FROM CAST(NULL AS DATE))", "NULL", kEngine},
        {"EXTRACT(WEEK FROM DATE '2024-01-01')", "error:", kEngine},
    });
}

// The week formats differ in the day a week starts on. For Thursday 2024-02-15, D goes back to
// Sunday the 11th and IW to Monday the 12th. WW counts from the weekday of 1 January, a Monday in
// 2024 but a Sunday in 2023, and W from the first of the month, so weeks start on days 1, 8, 15
// and so on. CC gives 2001 because a century starts in its year 1.
TEST_F(SqlFunctionsTest, TruncOfADateCutsToTheStartOfItsPeriod)
{
    expectCases({
        {"TRUNC('2024-02-15 13:45:20')", "text:2024-02-15 00:00:00", kIsoDates},
        {"TRUNC('2024-02-15 13:45:20', 'DD')", "text:2024-02-15 00:00:00", kIsoDates},
        {"TRUNC('2024-02-15 13:45:20', 'MM')", "text:2024-02-01 00:00:00", kIsoDates},
        {"TRUNC('2024-02-15 13:45:20', 'mon')", "text:2024-02-01 00:00:00", kIsoDates},
        {"TRUNC('2024-02-15 13:45:20', 'YYYY')", "text:2024-01-01 00:00:00", kIsoDates},
        {"TRUNC('2024-02-15', 'Q')", "text:2024-01-01 00:00:00", kIsoDates},
        {"TRUNC('2024-05-15', 'Q')", "text:2024-04-01 00:00:00", kIsoDates},
        {"TRUNC('2024-02-15 13:45:20', 'HH24')", "text:2024-02-15 13:00:00", kIsoDates},
        {"TRUNC('2024-02-15 13:45:20', 'MI')", "text:2024-02-15 13:45:00", kIsoDates},
        {"TRUNC('2024-02-15', 'D')", "text:2024-02-11 00:00:00", kIsoDates},
        {"TRUNC('2024-02-11', 'D')", "text:2024-02-11 00:00:00", kIsoDates},
        {"TRUNC('2024-02-15', 'IW')", "text:2024-02-12 00:00:00", kIsoDates},
        {"TRUNC('2024-02-15', 'CC')", "text:2001-01-01 00:00:00", kIsoDates},
        {"TRUNC('2024-02-15', 'WW')", "text:2024-02-12 00:00:00", kIsoDates},
        {"TRUNC('2023-02-15', 'WW')", "text:2023-02-12 00:00:00", kIsoDates},
        {"TRUNC('2024-02-15', 'W')", "text:2024-02-15 00:00:00", kIsoDates},
        {"TRUNC('2024-02-17', 'W')", "text:2024-02-15 00:00:00", kIsoDates},
        {"TRUNC('2024-02-15', 2)", "error:ORA-01899", kIsoDates},
        {"TRUNC('2024-02-15', 'XX')", "error:ORA-01899", kIsoDates},
        {"TRUNC('2024-02-15', NULL)", "NULL", kIsoDates},
    });
}

// Each pair of rows stands on the two sides of a midpoint, and the midpoint itself goes up. Months
// turn on the 16th whatever the time, so the 15th at 23:00 still goes down; years turn on 1 July
// and quarters on the 16th of their second month. A week turns at Wednesday noon, three and a half
// days after its Sunday.
TEST_F(SqlFunctionsTest, RoundOfADateTurnsAtOraclesMidpoints)
{
    expectCases({
        {"ROUND('2024-02-15 12:00:00')", "text:2024-02-16 00:00:00", kIsoDates},
        {"ROUND('2024-02-15 11:59:59')", "text:2024-02-15 00:00:00", kIsoDates},
        {"ROUND('2024-02-16', 'MM')", "text:2024-03-01 00:00:00", kIsoDates},
        {"ROUND('2024-02-15 23:00:00', 'MM')", "text:2024-02-01 00:00:00", kIsoDates},
        {"ROUND('2024-12-20', 'MM')", "text:2025-01-01 00:00:00", kIsoDates},
        {"ROUND('2024-07-01', 'YYYY')", "text:2025-01-01 00:00:00", kIsoDates},
        {"ROUND('2024-06-30 23:59:59', 'YYYY')", "text:2024-01-01 00:00:00", kIsoDates},
        {"ROUND('2024-02-16', 'Q')", "text:2024-04-01 00:00:00", kIsoDates},
        {"ROUND('2024-02-15', 'Q')", "text:2024-01-01 00:00:00", kIsoDates},
        {"ROUND('2024-02-15 13:30:00', 'HH')", "text:2024-02-15 14:00:00", kIsoDates},
        {"ROUND('2024-02-15 13:29:59', 'HH')", "text:2024-02-15 13:00:00", kIsoDates},
        {"ROUND('2024-02-15 13:29:30', 'MI')", "text:2024-02-15 13:30:00", kIsoDates},
        {"ROUND('2024-02-14 12:00:00', 'D')", "text:2024-02-18 00:00:00", kIsoDates},
        {"ROUND('2024-02-14 11:59:59', 'D')", "text:2024-02-11 00:00:00", kIsoDates},
    });
}

} // namespace
} // namespace sqlfuncs::testing
