#include "SqlCase.h"

namespace sqlfuncs::testing {
namespace {

TEST_F(SqlFunctionsTest, AddAndSubtractKeepNumbersAsSqliteHasThem)
{
    expectCases({
        {"KELVO_ADD(2, 3)", "int:5"},
        {"KELVO_SUB(2, 3)", "int:-1"},
        {"KELVO_ADD(-3, 10)", "int:7"},
        {"KELVO_SUB(KELVO_SUB(7, 2), 1)", "int:4"},
        {"KELVO_ADD(1.5, 1)", "real:2.5"},
        {"KELVO_SUB(0.3, 0.1)", "real:0.19999999999999998"},
        {"KELVO_ADD(2.5, 0.5)", "real:3"},
        {"KELVO_ADD('5', 1)", "int:6"},
        {"KELVO_ADD('1.25', '1')", "real:2.25"},
        {"KELVO_ADD('1,25', 1)", "real:2.25"},
        {"KELVO_ADD(9223372036854775807, 1)", "real:9223372036854775808"},
        {"KELVO_SUB(-9223372036854775808, 1)", "real:-9223372036854775808"},
        {"KELVO_ADD('abc', 1)", "error:ORA-01722"},
        {"KELVO_ADD(1e308, 1e308)", "error:ORA-01426"},
    });
}

TEST_F(SqlFunctionsTest, AddAndSubtractGiveNullForNullOrEmptyText)
{
    expectCases({
        {"KELVO_ADD(NULL, 1)", "NULL"},
        {"KELVO_ADD(1, NULL)", "NULL"},
        {"KELVO_SUB(NULL, NULL)", "NULL"},
        {"KELVO_ADD('', 1)", "NULL"},
        {"KELVO_SUB('2024-01-01', NULL)", "NULL"},
        {"KELVO_SUB(NULL, '2024-01-01')", "NULL"},
        {"KELVO_ADD(NULL, 'abc')", "NULL"},
    });
}

TEST_F(SqlFunctionsTest, DatePlusOrMinusDaysIsADate)
{
    expectCases({
        {"KELVO_ADD('2026-01-31 00:00:00', 1)", "text:2026-02-01 00:00:00"},
        {"KELVO_ADD('2026-01-31', 1)", "text:2026-02-01 00:00:00"},
        {"KELVO_ADD(1, '2026-01-31')", "text:2026-02-01 00:00:00"},
        {"KELVO_SUB('2026-03-01', 1)", "text:2026-02-28 00:00:00"},
        {"KELVO_SUB('2024-03-01', 1)", "text:2024-02-29 00:00:00"},
        {"KELVO_SUB('2026-01-01 00:00:00', 1)", "text:2025-12-31 00:00:00"},
        {"KELVO_ADD('2025-12-31 23:59:59', 1)", "text:2026-01-01 23:59:59"},
        {"KELVO_ADD('2026-01-31 10:00:00', -1)", "text:2026-01-30 10:00:00"},
        {"KELVO_SUB('2026-01-31 10:00:00', -1)", "text:2026-02-01 10:00:00"},
        {"KELVO_ADD('2026-01-31', 1.0 / 24)", "text:2026-01-31 01:00:00"},
        {"KELVO_ADD('2026-01-31', 0.5)", "text:2026-01-31 12:00:00"},
        {"KELVO_SUB('2026-01-31', 1.0 / 86400)", "text:2026-01-30 23:59:59"},
        {"KELVO_ADD('2026-01-31', 1.0 / 24 / 60 / 60 / 3)", "text:2026-01-31 00:00:00"},
        {"KELVO_ADD('2026-01-31', 1.0 / 24 / 60 / 60 * 2 / 3)", "text:2026-01-31 00:00:01"},
        {"KELVO_ADD('2026-01-31', '2')", "text:2026-02-02 00:00:00"},
        {"KELVO_ADD('9999-12-31', 1)", "error:ORA-01841"},
        {"KELVO_SUB('0001-01-01', 1)", "error:ORA-01841"},
        {"KELVO_ADD('2026-01-31', 1e300)", "error:ORA-01841"},
    });
}

TEST_F(SqlFunctionsTest, DateMinusDateIsDaysBetween)
{
    expectCases({
        {"KELVO_SUB('2026-03-31', '2026-03-01')", "int:30"},
        {"KELVO_SUB('2026-03-01', '2026-03-31')", "int:-30"},
        {"KELVO_SUB('2026-01-01 12:00:00', '2026-01-01')", "real:0.5"},
        {"KELVO_SUB('2026-01-01 06:00:00', '2025-12-31 18:00:00')", "real:0.5"},
        {"KELVO_SUB('2024-03-01', '2024-02-01')", "int:29"},
        {"KELVO_SUB('2026-01-01', '2026-01-01')", "int:0"},
        {"KELVO_ADD(KELVO_SUB('2026-01-31', '2026-01-01'), 1)", "int:31"},
    });
}

TEST_F(SqlFunctionsTest, RefusesWhatOracleRefusesInDateArithmetic)
{
    expectCases({
        {"KELVO_ADD('2026-01-01', '2026-01-02')", "error:ORA-00975"},
        {"KELVO_SUB(1, '2026-01-02')", "error:ORA-00932"},
        {"KELVO_ADD('31/01/2026', 1)", "error:ORA-01722"},
    });
}

} // namespace
} // namespace sqlfuncs::testing
