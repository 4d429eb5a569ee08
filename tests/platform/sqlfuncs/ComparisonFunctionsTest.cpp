/*
 * Checks the functions that choose between values: NVL, NVL2, DECODE, COALESCE, NULLIF, GREATEST
 * and LEAST. Common to them is that empty text counts as NULL when tested, and that the chosen
 * value keeps its own type in the result.
 */
#include "SqlCase.h"

namespace sqlfuncs::testing {
namespace {

// Only the tested value is treated this way: an empty fallback comes back as empty text, not as
// NULL. Zero is a value, so NVL2(0, ...) takes the second argument.
TEST_F(SqlFunctionsTest, NvlTreatsEmptyTextAsNullAndReturnsTheFallbackAsGiven)
{
    expectCases({
        {"NVL(NULL, 'x')", "text:x"},
        {"NVL('', 'x')", "text:x"},
        {"NVL('a', 'x')", "text:a"},
        {"NVL(NULL, 0)", "int:0"},
        {"NVL(1.5, 0)", "real:1.5"},
        {"NVL(-3, 0)", "int:-3"},
        {"NVL(NULL, NULL)", "NULL"},
        {"NVL(NULL, '')", "text:"},
        {"NVL(NULL, '') || NVL('b', '')", "text:b"},
        {"NVL2(NULL, 'a', 'b')", "text:b"},
        {"NVL2('', 'a', 'b')", "text:b"},
        {"NVL2(0, 'a', 'b')", "text:a"},
        {"NVL2('x', NULL, 'b')", "NULL"},
    });
}

// Pairs are tried in order, and an odd argument at the end is the default; without one, no match
// gives NULL. NULL matches only NULL, so DECODE(NULL, 2, '0', 0, '1', '2') passes over 0 and ends
// at '2'. Comparison is numeric when '2' meets 2, and 0.1 + 0.2 equals 0.3 despite the binary
// error. A date without time equals midnight of that day.
TEST_F(SqlFunctionsTest, DecodeMatchesNullWithNullAndConvertsTextToNumbers)
{
    expectCases({
        {"DECODE(1, 1, 'one', 2, 'two', 'other')", "text:one"},
        {"DECODE(2, 1, 'one', 2, 'two', 'other')", "text:two"},
        {"DECODE(3, 1, 'one', 2, 'two', 'other')", "text:other"},
        {"DECODE(3, 1, 'one')", "NULL"},
        {"DECODE(NULL, NULL, 'null', 'x')", "text:null"},
        {"DECODE('', NULL, 'empty', 'x')", "text:empty"},
        {"DECODE(NULL, 1, 'a', 'b')", "text:b"},
        {"DECODE(2, '2', 'text two')", "text:text two"},
        {"DECODE('1', 1, 'yes', 'no')", "text:yes"},
        {"DECODE('x', 1, 'yes', 'no')", "text:no", kSqliteOnly},
        {"DECODE(0.1 + 0.2, 0.3, 'eq', 'ne')", "text:eq"},
        {"DECODE('a', 'A', 'x', 'y')", "text:y"},
        {"DECODE(-1, -1.0, 'minus one')", "text:minus one"},
        {"DECODE(1, 1, '0', '1')", "text:0"},
        {"DECODE(0, 1, '0', '1')", "text:1"},
        {"DECODE(2, 2, '0', 0, '1', '2')", "text:0"},
        {"DECODE(NULL, 2, '0', 0, '1', '2')", "text:2"},
        {"DECODE('2024-01-31', '2024-01-31 00:00:00', 'same day')", "text:same day", kIsoDates},
        {"DECODE('2024-01-31', '2024-01-31 00:00:01', 'same', 'later')", "text:later", kIsoDates},
        {"DECODE(1, 2)", "error:ORA-00938"},
    });
}

// COALESCE needs at least two arguments. NULLIF compares as DECODE does, by number or by date
// where the values allow it.
TEST_F(SqlFunctionsTest, CoalesceAndNullifFollowOracleNullRules)
{
    expectCases({
        {"COALESCE(NULL, '', 'c')", "text:c"},
        {"COALESCE(NULL, NULL)", "NULL"},
        {"COALESCE(NULL, 2, 3)", "int:2"},
        {"COALESCE('a', 'b')", "text:a"},
        {"COALESCE(1)", "error:ORA-00938"},
        {"NULLIF(1, 1)", "NULL"},
        {"NULLIF(1, 2)", "int:1"},
        {"NULLIF('a', 'b')", "text:a"},
        {"NULLIF('a', NULL)", "text:a"},
        {"NULLIF('', 'a')", "NULL"},
        {"NULLIF(0.1 + 0.2, 0.3)", "NULL"},
        {"NULLIF('2024-01-31 00:00:00', '2024-01-31')", "NULL", kIsoDates},
    });
}

// A number in first place makes the others numbers: LEAST(3, '2') returns the integer 2, and 'x'
// is an error. One NULL anywhere makes the result NULL.
TEST_F(SqlFunctionsTest, GreatestAndLeastCompareByTheFirstArgumentsType)
{
    expectCases({
        {"GREATEST(1, 3, 2)", "int:3"},
        {"GREATEST(1, 2.5)", "real:2.5"},
        {"GREATEST(1, NULL)", "NULL"},
        {"GREATEST('', 'a')", "NULL"},
        {"GREATEST('b', 'a', 'c')", "text:c"},
        {"LEAST('b', 'a', 'c')", "text:a"},
        {"LEAST(3, '2')", "int:2"},
        {"LEAST(-1, -2.5)", "real:-2.5"},
        {"GREATEST(1, 'x')", "error:ORA-01722"},
        {"GREATEST('2024-01-05', '2024-01-05 10:00:00')", "text:2024-01-05 10:00:00", kIsoDates},
        {"LEAST('2024-02-01', '2024-01-31 23:59:59')", "text:2024-01-31 23:59:59", kIsoDates},
        {"LEAST(NULL, 1)", "NULL"},
        {"GREATEST(7)", "int:7"},
    });
}

} // namespace
} // namespace sqlfuncs::testing
