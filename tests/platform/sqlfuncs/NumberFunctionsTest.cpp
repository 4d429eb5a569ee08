/*
 * Checks the numeric functions for two things: values worked out in decimal rather than on the raw
 * binary double, and the storage class of the result. The int: and real: prefixes are told apart
 * on the bare SQLite handle alone, since the engine comparison goes by value.
 */
#include "SqlCase.h"

namespace sqlfuncs::testing {
namespace {

TEST_F(SqlFunctionsTest, RoundAndTruncWorkOnTheDecimalValue)
{
    expectCases({
        {"TRUNC(19.99 * 3, 2)", "real:59.97"},
        {"ROUND(2.675, 2)", "real:2.68"},
        {"ROUND(-2.5)", "int:-3"},
        {"ROUND(2.5)", "int:3"},
        {"ROUND(1.005, 2)", "real:1.01"},
        {"ROUND(-1.005, 2)", "real:-1.01"},
        {"TRUNC(-1.999, 2)", "real:-1.99"},
        {"ROUND(1234.5678, -2)", "int:1200"},
        {"TRUNC(1234.5678, -2)", "int:1200"},
        {"ROUND(1250, -2)", "int:1300"},
        {"ROUND(-1250, -2)", "int:-1300"},
        {"TRUNC(-1299, -2)", "int:-1200"},
        {"ROUND(15, -5)", "int:0"},
        {"ROUND(15.79, 1)", "real:15.8"},
        {"TRUNC(15.79, 1)", "real:15.7"},
        {"ROUND(15.79)", "int:16"},
        {"TRUNC(-15.79)", "int:-15"},
        {"TRUNC(5.0)", "int:5"},
        {"ROUND(2.999, 2)", "real:3"},
        {"ROUND(7)", "int:7"},
        {"ROUND(7, 2)", "int:7"},
        {"ROUND(123456789012345678, -2)", "int:123456789012345700"},
        {"ROUND(2.5, 0.9)", "int:3"},
        {"ROUND(0.1 + 0.2, 1)", "real:0.3"},
        {"TRUNC(0.1 * 3, 15)", "real:0.3"},
        {"ROUND(1e20)", "real:1e+20"},
        {"ROUND(1e300)", "real:1e+300"},
        {"ROUND(4e18)", "int:4000000000000000000"},
        {"ROUND('2.5')", "int:3"},
        {"ROUND(NULL)", "NULL"},
        {"ROUND(1.5, NULL)", "NULL"},
        {"ROUND('')", "NULL"},
        {"ROUND('x')", "error:ORA-01722"},
        {"TRUNC('-1,5')", "int:-1"},
        {"TRUNC('1.234,5')", "error:ORA-01722"},
    });
}

// MOD takes the sign of the dividend and returns the dividend for a zero divisor. The binary
// remainder of 0.3 by 0.1 is nearly 0.1, not 0, and 0.1 * 3 * 10 lies just above 3, where a plain
// ceiling would give 4.
TEST_F(SqlFunctionsTest, AbsModFloorCeilAndSignFollowOracle)
{
    expectCases({
        {"ABS(-5)", "int:5"},
        {"ABS(-2.5)", "real:2.5"},
        {"ABS(NULL)", "NULL"},
        {"ABS('-3')", "int:3"},
        {"ABS('')", "NULL"},
        {"MOD(11, 4)", "int:3"},
        {"MOD(-11, 4)", "int:-3"},
        {"MOD(11, -4)", "int:3"},
        {"MOD(11, 0)", "int:11"},
        {"MOD(5.5, 0)", "real:5.5"},
        {"MOD(0.3, 0.1)", "real:0"},
        {"MOD(10.5, 3)", "real:1.5"},
        {"MOD(-10.5, 3)", "real:-1.5"},
        {"MOD(19.99 * 3, 1)", "real:0.97"},
        {"MOD(NULL, 2)", "NULL"},
        {"MOD(2, NULL)", "NULL"},
        {"MOD(7, -1)", "int:0"},
        {"FLOOR(-0.5)", "int:-1"},
        {"FLOOR(2.7)", "int:2"},
        {"FLOOR(0.1 * 3 * 10)", "int:3"},
        {"FLOOR(-3)", "int:-3"},
        {"CEIL(2.1)", "int:3"},
        {"CEIL(-2.1)", "int:-2"},
        {"CEIL(3)", "int:3"},
        {"CEIL(0.1 * 3 * 10)", "int:3"},
        {"CEIL(NULL)", "NULL"},
        {"SIGN(-2.5)", "int:-1"},
        {"SIGN(0)", "int:0"},
        {"SIGN(0.0)", "int:0"},
        {"SIGN(3)", "int:1"},
        {"SIGN(NULL)", "NULL"},
    });
}

} // namespace
} // namespace sqlfuncs::testing
