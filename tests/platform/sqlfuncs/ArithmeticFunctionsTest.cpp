/*
 * Checks addition and subtraction of numbers, dates and mixtures of both. The KELVO_ADD and
 * KELVO_SUB cases call the functions directly, with dates given as ISO text, while the kEngine
 * cases write the operators in the module's own SQL with real DATE values. The two sets share most
 * rules but differ in number handling: the functions follow SQLite's integers and doubles, the
 * operators follow decimal NUMBER. The last tests add state of their own, a fixed session clock
 * and a table with date columns, before they query.
 */
#include "SqlCase.h"

namespace sqlfuncs::testing {
namespace {

// Two integers give an integer until the result leaves 64 bits, then a real. Text counts as a
// number with either a point or a comma, so '1,25' + 1 is 2.25. The direct functions keep the
// binary error in 0.3 - 0.1, whereas the operator gives 0.2. Likewise -9223372036854775808 - 1 is
// exact only through the operator, because a double has no room for the last digit. 2.5 + 0.5 is
// real:3 from the function but int:3 from the operator. Overflow of a double is an error, not
// infinity.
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
        // The module's own SQL: Oracle's NUMBER, decimal, through the engine on each backend.
        {"2 + 3", "int:5", kEngine},
        {"2 - 3", "int:-1", kEngine},
        {"-3 + 10", "int:7", kEngine},
        {"7 - 2 - 1", "int:4", kEngine},
        {"1.5 + 1", "real:2.5", kEngine},
        {"0.3 - 0.1", "real:0.2", kEngine},
        {"2.5 + 0.5", "int:3", kEngine},
        {"100000 * 100000", "int:10000000000", kEngine},
        {"(2147483647 + 1) * 2", "int:4294967296", kEngine},
        {"9223372036854775807 + 1", "real:9223372036854775808", kEngine},
        {"-9223372036854775808 - 1", "real:-9223372036854775809", kEngine},
        {"2 + 3 * 4 - 6 / 4", "real:12.5", kEngine},
        {"10 - (2 + 3)", "int:5", kEngine},
        {"- 2 * - 3 + 1", "int:7", kEngine},
        {"10 - - 2", "int:12", kEngine},
        {"7 / 2 - 1", "real:2.5", kEngine},
        {"'n=' || 2 * 3", "text:n=6", kEngine},
        {"'n=' || (2 + 3)", "text:n=5", kEngine},
        {"'n=' || 2.5 + 1", "error:ORA-01722", kEngine}, // ('n=' || 2.5) + 1: one level, left to right
        {"'abc' + 1", "error:ORA-01722", kEngine},
    });
}

// NULL is decided before the other operand is read as a number: NULL with 'abc' gives NULL, not
// ORA-01722. Empty text counts as NULL, and a date with NULL gives NULL in either position.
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
        {"NULL + 1", "NULL", kEngine},
        {"1 - NULL", "NULL", kEngine},
        {"NULL - NULL", "NULL", kEngine},
        {"'' + 1", "NULL", kEngine},
        {"NVL(NULL + 1, 0) + 1", "int:1", kEngine},
        {"DATE '2026-01-01' + NULL", "NULL", kEngine},
        {"DATE '2026-01-01' - NULL", "NULL", kEngine},
        {"NULL + DATE '2026-01-01'", "NULL", kEngine},
    });
}

// ISO text is taken as a date, with midnight when it has no time, and the number counts days from
// either side of the plus. Fractions are rounded to the nearest second: a third of a second is
// lost, two thirds become one. 1/24/60 * 90 is ninety minutes, so midnight becomes 01:30. Text
// such as '2' is still a number of days. Results outside years 1 to 9999 raise ORA-01841, as do
// day counts as large as 1e300. ADD_MONTHS from 31 January stops at 28 February, so one day less
// is the 27th.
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
        // The module's own SQL: Oracle's DATE and its days, through the engine on each backend.
        {"TO_DATE('31/01/2026','DD/MM/YYYY') + 1", "text:2026-02-01 00:00:00", kEngine},
        {"1 + TO_DATE('31/01/2026','DD/MM/YYYY')", "text:2026-02-01 00:00:00", kEngine},
        {"DATE '2026-03-01' - 1", "text:2026-02-28 00:00:00", kEngine},
        {"DATE '2024-03-01' - 1", "text:2024-02-29 00:00:00", kEngine},
        {"DATE '2026-01-01' - 1", "text:2025-12-31 00:00:00", kEngine},
        {"DATE '2025-12-31' + 1", "text:2026-01-01 00:00:00", kEngine},
        {"TO_DATE('2025-12-31 23:59:59', 'YYYY-MM-DD HH24:MI:SS') + 1", "text:2026-01-01 23:59:59", kEngine},
        {"TO_DATE('2026-01-31 10:00', 'YYYY-MM-DD HH24:MI') + -1", "text:2026-01-30 10:00:00", kEngine},
        {"TO_DATE('2026-01-31 10:00', 'YYYY-MM-DD HH24:MI') - -1", "text:2026-02-01 10:00:00", kEngine},
        {"DATE '2026-01-31' + 1/24", "text:2026-01-31 01:00:00", kEngine},
        {"DATE '2026-01-31' + 1/24/60 * 90", "text:2026-01-31 01:30:00", kEngine},
        {"DATE '2026-01-31' + 0.5 - 1/86400", "text:2026-01-31 11:59:59", kEngine},
        {"DATE '2026-01-31' - 1/86400", "text:2026-01-30 23:59:59", kEngine},
        {"DATE '2026-01-31' + 1/24/60/60/3", "text:2026-01-31 00:00:00", kEngine},
        {"DATE '2026-01-31' + 1/24/60/60 * 2/3", "text:2026-01-31 00:00:01", kEngine},
        {"ADD_MONTHS(DATE '2026-01-31', 1) - 1", "text:2026-02-27 00:00:00", kEngine},
        {"LAST_DAY(DATE '2026-02-10') + 1", "text:2026-03-01 00:00:00", kEngine},
        {"TRUNC(DATE '2026-02-10' - 1, 'MM')", "text:2026-02-01 00:00:00", kEngine},
        {"TO_CHAR(DATE '2026-01-31' + 1, 'DD/MM/YYYY')", "text:01/02/2026", kEngine},
        {"DATE '9999-12-31' + 1", "error:ORA-01841", kEngine},
        {"DATE '2026-01-31' + 1e100", "error:ORA-01841", kEngine},
    });
}

// A whole number of days comes back as an integer and anything else as a real: 06:00 minus 18:00
// of the day before is 12 hours, hence 0.5. One second is 1/86400, about 1.157e-05. The sign
// follows the order of the operands, and the result is a plain number that can be multiplied or
// compared further.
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
        {"DATE '2026-03-31' - DATE '2026-03-01'", "int:30", kEngine},
        {"DATE '2026-03-01' - DATE '2026-03-31'", "int:-30", kEngine},
        {"TO_DATE('01/01/2026 12:00','DD/MM/YYYY HH24:MI') - DATE '2026-01-01'", "real:0.5", kEngine},
        {"TO_DATE('2026-01-01 06:00', 'YYYY-MM-DD HH24:MI') - TO_DATE('2025-12-31 18:00', 'YYYY-MM-DD HH24:MI')",
         "real:0.5", kEngine},
        {"TO_DATE('2026-01-01 00:00:01', 'YYYY-MM-DD HH24:MI:SS') - DATE '2026-01-01'", "real:1.1574074074074073e-05",
         kEngine},
        {"DATE '2024-03-01' - DATE '2024-02-01'", "int:29", kEngine},
        {"DATE '2026-01-01' - DATE '2026-01-01'", "int:0", kEngine},
        {"DATE '2026-01-31' - DATE '2026-01-01' + 1", "int:31", kEngine},
        {"(DATE '2026-01-02' - DATE '2026-01-01') * 24", "int:24", kEngine},
        {"CASE WHEN DATE '2026-01-02' - DATE '2026-01-01' > 0 THEN 'depois' ELSE 'antes' END", "text:depois", kEngine},
    });
}

// Two dates cannot be added, and a date cannot be taken from a number; each has its own error
// code. '31/01/2026' is not in ISO form, so it is tried as a number and fails with ORA-01722, even
// though it looks like a date in the session's format.
TEST_F(SqlFunctionsTest, RefusesWhatOracleRefusesInDateArithmetic)
{
    expectCases({
        {"KELVO_ADD('2026-01-01', '2026-01-02')", "error:ORA-00975"},
        {"KELVO_SUB(1, '2026-01-02')", "error:ORA-00932"},
        {"KELVO_ADD('31/01/2026', 1)", "error:ORA-01722"},
        {"DATE '2026-01-01' + DATE '2026-01-02'", "error:ORA-00975", kEngine},
        {"TO_DATE('02/01/2026', 'DD/MM/YYYY') + DATE '2026-01-01'", "error:ORA-00975", kEngine},
        {"1 - DATE '2026-01-02'", "error:ORA-00932", kEngine},
        {"'31/01/2026' + 1", "error:ORA-01722", kEngine},
        {"1 - '31/01/2026'", "error:ORA-01722", kEngine},
    });
}

// SYSDATE is the session's clock, which a test sets: its days move as any date's.
TEST_F(SqlFunctionsTest, SysdateMovesByDaysAsADate)
{
    // Must be set before the cases run, since their expected values are worked out from this
    // moment. 10:20:30 is 37230 seconds, and 37230 / 86400 gives the 0.430902777777778 expected
    // for the time of day. The last day of May is chosen so that adding one day crosses into June.
    setSysdate(base::DateTime::fromParts(2024, 5, 31, 10, 20, 30));
    expectCases({
        {"SYSDATE", "text:2024-05-31 10:20:30", kEngine},
        {"TRUNC(SYSDATE) - 1", "text:2024-05-30 00:00:00", kEngine},
        {"SYSDATE + 1", "text:2024-06-01 10:20:30", kEngine},
        {"SYSDATE - 1/24", "text:2024-05-31 09:20:30", kEngine},
        {"SYSDATE - TRUNC(SYSDATE)", "real:0.430902777777778", kEngine},
        {"TRUNC(SYSDATE) - DATE '2024-05-01'", "int:30", kEngine},
        {"TO_CHAR(SYSDATE + 1, 'DD/MM/YYYY HH24:MI:SS')", "text:01/06/2024 10:20:30", kEngine},
    });
}

// Dates bound as parameters and held in DATE columns, as the period queries have them.
TEST_F(SqlFunctionsTest, PeriodBoundsMoveByDaysOnColumnsAndParameters)
{
    testdb::TestDatabase& t = engineDb();
    t.execute("CREATE TABLE nota (numero NUMBER(9), data_emissao DATE, data_entrada DATE)");
    const auto at = [](int month, int day, int hour = 0) { return db::Value(base::DateTime::fromParts(2026, month, day, hour)); };
    // One row lies a day before the period, one inside it in the afternoon, and one exactly at
    // midnight after it; the last has a NULL entry date.
    const std::vector<std::pair<int, std::pair<db::Value, db::Value>>> notas = {
        {1, {at(1, 31), at(2, 3)}}, {2, {at(2, 1, 15), at(2, 1, 18)}}, {3, {at(3, 1), db::Value()}}};
    for (const auto& [numero, datas] : notas)
        t.execute("INSERT INTO nota (numero, data_emissao, data_entrada) VALUES (:N, :E, :D)",
                  {{"N", numero}, {"E", datas.first}, {"D", datas.second}});
    const testdb::Params period = {{"DATA_INICIAL", at(2, 1)}, {"DATA_FINAL", at(2, 28)}};
    // The range runs from 31 January 00:00 up to, but not including, 1 March 00:00. Row 1 sits on
    // the included bound and row 3 on the excluded one. The parameters are written in lower case
    // here and bound in upper case, so names must match regardless of case.
    expectRows("SELECT numero FROM nota WHERE data_emissao >= :data_inicial - 1 AND data_emissao < :data_final + 1 "
               "ORDER BY numero",
               period, {{"int:1"}, {"int:2"}});
    // BETWEEN includes both ends, so the upper bound is one second short of the next day: 28
    // February 23:59:59. That keeps row 3 out.
    expectRows("SELECT numero FROM nota WHERE data_emissao BETWEEN :DATA_INICIAL AND :DATA_FINAL + 1 - 1/86400", period,
               {{"int:2"}});
    // 28 February minus 1 February is 27 days, and the added 1 counts both ends. The day before
    // the start is 31 January, whose month begins on the 1st.
    expectRows("SELECT :DATA_FINAL - :DATA_INICIAL + 1, TRUNC(:DATA_INICIAL - 1, 'MM'), :DATA_INICIAL - 1 FROM DUAL",
               period, {{"int:28", "text:2026-01-01 00:00:00", "text:2026-01-31 00:00:00"}});
    // Row 2 spans 15:00 to 18:00, and three hours are 0.125 of a day. Adding a day keeps the
    // 15:00.
    expectRows("SELECT numero, data_entrada - data_emissao, data_emissao + 1 FROM nota ORDER BY numero", {},
               {{"int:1", "int:3", "text:2026-02-01 00:00:00"},
                {"int:2", "real:0.125", "text:2026-02-02 15:00:00"},
                {"int:3", "NULL", "text:2026-03-02 00:00:00"}});
    // Only row 1, with 3 days, exceeds the bound value. Row 3 drops out because a comparison with
    // NULL is not true.
    expectRows("SELECT numero FROM nota WHERE data_entrada - data_emissao > :DIAS ORDER BY numero", {{"DIAS", 1}},
               {{"int:1"}});
    // Both assignments and the condition go through the alias. Row 3's entry date was NULL and is
    // rebuilt from its issue date, 1 March plus 2 days, while its number moves to 13 so the next
    // query can find it alone.
    t.execute("UPDATE nota n SET n.data_entrada = n.data_emissao + 2, n.numero = n.numero + 10 WHERE n.numero = 3");
    expectRows("SELECT numero, data_entrada FROM nota WHERE numero > 10", {}, {{"int:13", "text:2026-03-03 00:00:00"}});
}

} // namespace
} // namespace sqlfuncs::testing
