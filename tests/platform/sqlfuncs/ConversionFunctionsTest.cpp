/*
 * Checks TO_CHAR, TO_DATE and TO_NUMBER, with and without a format model. Results depend on the
 * session settings in nls_: by default the cases expect a decimal comma, a point between groups
 * and dates as DD/MM/YYYY. Tests that need other settings change nls_ before they evaluate
 * anything. Dates come back as ISO text with a time, and bad input is matched by its ORA code. The
 * order of topics is numbers out, dates out, dates in, numbers in.
 */
#include "SqlCase.h"

#include "base/DateTime.h"

namespace sqlfuncs::testing {
namespace {

// Without FM a column is kept for the sign, so 5 in '999' takes four characters. D and G follow
// the session, while a literal point or comma is written as it stands. Rounding comes before the
// width check: 999.5 becomes 1000 and no longer fits '999', which fills the field with #. Rounding
// is decimal, so 2.675 gives 2,68 although its double lies slightly below. A negative value that
// rounds to zero loses its minus. The 18-digit integer is beyond what a double holds exactly and
// must keep its last digit.
TEST_F(SqlFunctionsTest, ToCharWritesNumbersThroughFormatModels)
{
    expectCases({
        {"TO_CHAR(-0.5, 'FM9999999999999990.00')", "text:-0.50"},
        {"TO_CHAR(1234.5, 'FM9G999D00')", "text:1.234,50"},
        {"TO_CHAR(1234.5, '9G999D00')", "text: 1.234,50"},
        {"TO_CHAR(1234567.891, 'FM999G999G990D00')", "text:1.234.567,89"},
        {"TO_CHAR(5, '09')", "text: 05"},
        {"TO_CHAR(5102, '0000')", "text: 5102"},
        {"TO_CHAR(5, '999')", "text:   5"},
        {"TO_CHAR(-5, '999')", "text:  -5"},
        {"TO_CHAR(1000, '999')", "text:####"},
        {"TO_CHAR(999.5, '999')", "text:####"},
        {"TO_CHAR(1e20, 'FM999')", "text:####"},
        {"TO_CHAR(0.999, '.99')", "text:####"},
        {"TO_CHAR(0, '999')", "text:   0"},
        {"TO_CHAR(0.5, '999.99')", "text:    .50"},
        {"TO_CHAR(0, '99.99')", "text:   .00"},
        {"TO_CHAR(0.5, 'FM999.99')", "text:.5"},
        {"TO_CHAR(1, 'FM999.99')", "text:1."},
        {"TO_CHAR(0, 'FM999.99')", "text:0."},
        {"TO_CHAR(-0.001, 'FM990.00')", "text:0.00"},
        {"TO_CHAR(12.345, 'FM990D00')", "text:12,35"},
        {"TO_CHAR(19.99 * 3, 'FM9990D00')", "text:59,97"},
        {"TO_CHAR(2.675, 'FM0D00')", "text:2,68"},
        {"TO_CHAR(-12.5, 'FM990D00MI')", "text:12,50-"},
        {"TO_CHAR(12.5, '990D00MI')", "text: 12,50 "},
        {"TO_CHAR(-12.5, 'S990D00')", "text: -12,50"},
        {"TO_CHAR(12.5, 'FMS990D00')", "text:+12,50"},
        {"TO_CHAR(12.5, 'FM990D00S')", "text:12,50+"},
        {"TO_CHAR(-12.5, 'FM990D00PR')", "text:<12,50>"},
        {"TO_CHAR(12.5, '990D00PR')", "text:  12,50 "},
        {"TO_CHAR(1234, 'FM9,999')", "text:1,234"},
        {"TO_CHAR(5, '9,999')", "text:     5"},
        {"TO_CHAR(5, '0,000')", "text: 0,005"},
        {"TO_CHAR(1234.5, 'fm9999.9')", "text:1234.5"},
        {"TO_CHAR(0, 'B999')", "text:    "},
        {"TO_CHAR(123456789012345678, 'FM999999999999999999')", "text:123456789012345678"},
        {"TO_CHAR(7.5, 'TM9')", "text:7,5"},
        {"TO_CHAR('12.5', 'FM990D00')", "text:12,50"},
        {"TO_CHAR('abc', '999')", "error:ORA-01722"},
        {"TO_CHAR(1, 'ABC')", "error:ORA-01481"},
        {"TO_CHAR(1, '9.9.9')", "error:ORA-01481"},
        {"TO_CHAR(1, '9D9G9')", "error:ORA-01481"},
        {"TO_CHAR(NULL, '999')", "NULL"},
        {"TO_CHAR(5, NULL)", "NULL"},
    });
}

// The zero before the decimal character is dropped, so 0.5 becomes ,5. Binary residue must not
// show: 0.1 + 0.2 is written ,3. 1e20 is written out in full, while 1.5e100 takes an exponent. The
// largest 64-bit integer keeps all its digits, and text that is no number passes through
// unchanged.
TEST_F(SqlFunctionsTest, ToCharWithoutFormatGivesTheShortestTextWithTheSessionDecimal)
{
    expectCases({
        {"TO_CHAR(0.5)", "text:,5"},
        {"TO_CHAR(-0.5)", "text:-,5"},
        {"TO_CHAR(1234.5)", "text:1234,5"},
        {"TO_CHAR(100)", "text:100"},
        {"TO_CHAR(2.0)", "text:2"},
        {"TO_CHAR(-7)", "text:-7"},
        {"TO_CHAR(19.99 * 3)", "text:59,97"},
        {"TO_CHAR(0.1 + 0.2)", "text:,3"},
        {"TO_CHAR(1e20)", "text:100000000000000000000"},
        {"TO_CHAR(1.5e100)", "text:1,5E+100"},
        {"TO_CHAR(9223372036854775807)", "text:9223372036854775807"},
        {"'M' || TO_CHAR(123)", "text:M123"},
        {"TO_CHAR('abc')", "text:abc"},
        {"TO_CHAR(NULL)", "NULL"},
    });
}

TEST_F(SqlFunctionsTest, ToCharFollowsTheSessionNumericCharacters)
{
    // Swaps the two characters, which also reverses what TO_NUMBER accepts: 1.5 is now valid and
    // 1,5 is the error.
    nls_.decimal = '.';
    nls_.group = ',';
    expectCases({
        {"TO_CHAR(1234.5, 'FM9G999D00')", "text:1,234.50"},
        {"TO_CHAR(0.5)", "text:.5"},
        {"TO_NUMBER('1.5')", "real:1.5"},
        {"TO_NUMBER('1,5')", "error:ORA-01722"},
    });
}

// Month names are padded to nine characters, the length of Fevereiro, so Março gets four blanks;
// the count is of characters, not bytes, and FM removes the padding. Weeks start on Sunday for D,
// so Monday 5 February 2024 is 2. IW is the ISO week, which puts 3 January 2021 in week 53 of the
// year before. SSSSS counts seconds since midnight: 13 * 3600 + 7 * 60 + 9 = 47229. Half past
// midnight is 12:30 on the twelve-hour clock.
TEST_F(SqlFunctionsTest, ToCharWritesDatesThroughDatetimeModels)
{
    expectCases({
        {"TO_CHAR('2024-02-05 13:07:09', 'DD/MM/YYYY HH24:MI:SS')", "text:05/02/2024 13:07:09", kIsoDates},
        {"TO_CHAR('2024-02-05 13:07:09', 'FMDD/MM/YYYY')", "text:5/2/2024", kIsoDates},
        {"TO_CHAR('2024-02-05', 'DDMMYYYY')", "text:05022024", kIsoDates},
        {"TO_CHAR('2024-02-05', 'YY')", "text:24", kIsoDates},
        {"TO_CHAR('2024-02-05', 'RRRR')", "text:2024", kIsoDates},
        {"TO_CHAR('2024-02-05 13:07:09', 'HH')", "text:01", kIsoDates},
        {"TO_CHAR('2024-02-05 13:07:09', 'HH12 AM')", "text:01 PM", kIsoDates},
        {"TO_CHAR('2024-02-05 00:30:00', 'HH:MI a.m.')", "text:12:30 a.m.", kIsoDates},
        {"TO_CHAR('2024-02-05', '\"Ano\" YYYY')", "text:Ano 2024", kIsoDates},
        {"TO_CHAR('2024-02-05 13:07:09', 'YYYY-MM-DD\"T\"HH24:MI')", "text:2024-02-05T13:07", kIsoDates},
        {"TO_CHAR('2024-02-05')", "text:05/02/2024", kIsoDates},
        {"TO_CHAR('2024-02-05', 'MON')", "text:FEV", kIsoDates},
        {"TO_CHAR('2024-02-05', 'Month')", "text:Fevereiro", kIsoDates},
        {"TO_CHAR('2024-03-05', 'Month')", "text:Março    ", kIsoDates},
        {"TO_CHAR('2024-03-05', 'FMMONTH YYYY')", "text:MARÇO 2024", kIsoDates},
        {"TO_CHAR('2024-02-05', 'DY')", "text:SEG", kIsoDates},
        {"TO_CHAR('2024-02-10', 'fmday')", "text:sábado", kIsoDates},
        {"TO_CHAR('2024-02-05', 'D')", "text:2", kIsoDates},
        {"TO_CHAR('2024-02-11', 'D')", "text:1", kIsoDates},
        {"TO_CHAR('2024-02-05', 'DDD')", "text:036", kIsoDates},
        {"TO_CHAR('2024-02-05', 'Q')", "text:1", kIsoDates},
        {"TO_CHAR('2024-02-05', 'IW')", "text:06", kIsoDates},
        {"TO_CHAR('2021-01-03', 'IW')", "text:53", kIsoDates},
        {"TO_CHAR('2024-02-05', 'J')", "text:2460346", kIsoDates},
        {"TO_CHAR('2000-01-01', 'J')", "text:2451545", kIsoDates},
        {"TO_CHAR('2024-02-05 13:07:09', 'SSSSS')", "text:47229", kIsoDates},
        {"TO_CHAR('2024-02-05', 'CC')", "text:21", kIsoDates},
        {"TO_CHAR('0024-02-05', 'YYYY')", "text:0024", kIsoDates},
        {"TO_CHAR('2024-02-05', 'XYZ')", "error:ORA-01821", kIsoDates},
        {"TO_CHAR(NULL, 'DD')", "NULL"},
    });
}

// Separators may differ from the model or be absent from it, unless FX demands an exact match in
// punctuation and digit count. Parts missing at the end of the text default, so no time means
// midnight, but text left over is ORA-01830. YYYY takes 24 as the year 24, while RR and RRRR place
// it in 2024. Month names are read in Portuguese and in English, in any case. ISO text without a
// model loses its time, because the session's date format has none. Each part out of range has its
// own error code.
TEST_F(SqlFunctionsTest, ToDateReadsTextsLikeOracle)
{
    expectCases({
        {"TO_DATE('31/01/2024', 'DD/MM/YYYY')", "text:2024-01-31 00:00:00"},
        {"TO_DATE('31012024', 'DDMMYYYY')", "text:2024-01-31 00:00:00"},
        {"TO_DATE('2024-01-31', 'YYYY-MM-DD')", "text:2024-01-31 00:00:00"},
        {"TO_DATE('20240131', 'YYYYMMDD')", "text:2024-01-31 00:00:00"},
        {"TO_DATE(20240131, 'YYYYMMDD')", "text:2024-01-31 00:00:00"},
        {"TO_DATE('31/01/24', 'DD/MM/RRRR')", "text:2024-01-31 00:00:00"},
        {"TO_DATE('31/01/99', 'DD/MM/RR')", "text:1999-01-31 00:00:00"},
        {"TO_DATE('31/01/2024', 'DD/MM/RR')", "text:2024-01-31 00:00:00"},
        {"TO_DATE('31/01/1998', 'DD/MM/RRRR')", "text:1998-01-31 00:00:00"},
        {"TO_DATE('31/01/24', 'DD/MM/YYYY')", "text:0024-01-31 00:00:00"},
        {"TO_DATE('31/01/2024 13:45:10', 'DD/MM/YYYY HH24:MI:SS')", "text:2024-01-31 13:45:10"},
        {"TO_DATE('31/12/2023', 'DD-MM-YYYY')", "text:2023-12-31 00:00:00"},
        {"TO_DATE('1/2/2024', 'DD/MM/YYYY')", "text:2024-02-01 00:00:00"},
        {"TO_DATE('2024-01-15', 'YYYYMMDD')", "text:2024-01-15 00:00:00"},
        {"TO_DATE('31/01/2024', 'DD/MM/YYYY HH24:MI')", "text:2024-01-31 00:00:00"},
        {"TO_DATE('15-FEV-2024', 'DD-MON-YYYY')", "text:2024-02-15 00:00:00"},
        {"TO_DATE('15-feb-2024', 'DD-MON-YYYY')", "text:2024-02-15 00:00:00"},
        {"TO_DATE('15 março 2024', 'DD MONTH YYYY')", "text:2024-03-15 00:00:00"},
        {"TO_DATE('01/01/2024 12:30 PM', 'DD/MM/YYYY HH:MI AM')", "text:2024-01-01 12:30:00"},
        {"TO_DATE('01/01/2024 12:30 AM', 'DD/MM/YYYY HH:MI AM')", "text:2024-01-01 00:30:00"},
        {"TO_DATE('01/01/2024 01:30 PM', 'DD/MM/YYYY HH:MI PM')", "text:2024-01-01 13:30:00"},
        {"TO_DATE('31/01/2024')", "text:2024-01-31 00:00:00"},
        {"TO_DATE('2024-01-31 10:20:30')", "text:2024-01-31 00:00:00", kIsoDates},
        {"TO_DATE('29/02/2024', 'FXDD/MM/YYYY')", "text:2024-02-29 00:00:00"},
        {"TO_DATE('29-02-2024', 'FXDD/MM/YYYY')", "error:ORA-01861"},
        {"TO_DATE('1/02/2024', 'FXDD/MM/YYYY')", "error:ORA-01862"},
        {"TO_DATE('31/13/2024', 'DD/MM/YYYY')", "error:ORA-01843: not a valid month"},
        {"TO_DATE('32/01/2024', 'DD/MM/YYYY')", "error:ORA-01847"},
        {"TO_DATE('30/02/2024', 'DD/MM/YYYY')", "error:ORA-01839"},
        {"TO_DATE('29/02/2023')", "error:ORA-01839"},
        {"TO_DATE('x1/01/2024', 'DD/MM/YYYY')", "error:ORA-01858"},
        {"TO_DATE('31/01/2024 10', 'DD/MM/YYYY')", "error:ORA-01830"},
        {"TO_DATE('25:00', 'HH24:MI')", "error:ORA-01850"},
        {"TO_DATE('10:61', 'HH24:MI')", "error:ORA-01851"},
        {"TO_DATE('10:10:60', 'HH24:MI:SS')", "error:ORA-01852"},
        {"TO_DATE('13:00', 'HH:MI')", "error:ORA-01849"},
        {"TO_DATE('01/01/0000', 'DD/MM/YYYY')", "error:ORA-01841"},
        {"TO_DATE('15-XYZ-2024', 'DD-MON-YYYY')", "error:ORA-01843"},
        {"TO_DATE('x31/01/2024', '\"y\"DD/MM/YYYY')", "error:ORA-01861"},
        {"TO_DATE('01/01/01', 'DD/MM/MM')", "error:ORA-01810"},
        {"TO_DATE('2024', 'XYZ')", "error:ORA-01821"},
        {"TO_DATE(NULL)", "NULL"},
        {"TO_DATE('')", "NULL"},
        {"TO_DATE('31/01/2024', NULL)", "NULL"},
    });
}

// With no year or month in the text both come from today, while a missing day is always the 1st;
// the expected values are therefore built from the clock. Day 15 is used because it exists in each
// month.
TEST_F(SqlFunctionsTest, ToDateTakesTheCurrentYearAndMonthForMissingParts)
{
    const base::DateTime now = base::DateTime::now();
    const std::string expected = "text:" + base::DateTime::fromParts(now.year(), now.month(), 15, 10, 30).toIso();
    expectCases({
        {"TO_DATE('15 10:30', 'DD HH24:MI')", expected},
        {"TO_DATE('2023', 'YYYY')", "text:" + base::DateTime::fromParts(2023, now.month(), 1).toIso()},
    });
}

// The format serves as the default in both directions and also for text given to ADD_MONTHS. ISO
// text is still recognised as a date: TO_CHAR reads it as such and writes it in the new format,
// without the time. 31 January plus one month stops at 29 February in a leap year.
TEST_F(SqlFunctionsTest, ToDateFollowsTheSessionDateFormat)
{
    nls_.dateFormat = "YYYY/MM/DD";
    expectCases({
        {"TO_DATE('2024/01/31')", "text:2024-01-31 00:00:00"},
        {"TO_CHAR('2024-01-31 10:00:00')", "text:2024/01/31", kIsoDates},
        {"ADD_MONTHS('2024/01/31', 1)", "text:2024-02-29 00:00:00"},
    });
}

// Without a model only the decimal comma is accepted; a point is an error even where it could
// separate groups, as in '1.234'. Blanks around the number are ignored, but not inside it. Whole
// numbers come back as integers, though the exponent form '1,5E2' stays real. With a model the
// text may not have more digits than it allows on either side of the decimal. S requires a sign to
// be present, MI lets it be missing, and PR reads angle brackets as negative.
TEST_F(SqlFunctionsTest, ToNumberReadsWithTheSessionDecimalOrAFormatModel)
{
    expectCases({
        {"TO_NUMBER('1,5')", "real:1.5"},
        {"TO_NUMBER('10')", "int:10"},
        {"TO_NUMBER(' -3 ')", "int:-3"},
        {"TO_NUMBER('+5')", "int:5"},
        {"TO_NUMBER(',5')", "real:0.5"},
        {"TO_NUMBER('1,5E2')", "real:150"},
        {"TO_NUMBER('1.5')", "error:ORA-01722: invalid number"},
        {"TO_NUMBER('1.234')", "error:ORA-01722"},
        {"TO_NUMBER('abc')", "error:ORA-01722"},
        {"TO_NUMBER('inf')", "error:ORA-01722"},
        {"TO_NUMBER('1 2')", "error:ORA-01722"},
        {"TO_NUMBER('')", "NULL"},
        {"TO_NUMBER(NULL)", "NULL"},
        {"TO_NUMBER(12.5)", "real:12.5"},
        {"TO_NUMBER(12)", "int:12"},
        {"TO_NUMBER('1.234,56', '9G999D99')", "real:1234.56"},
        {"TO_NUMBER('1234,5', '9999D99')", "real:1234.5"},
        {"TO_NUMBER('12345', '999')", "error:ORA-01722"},
        {"TO_NUMBER('1,234', '9D99')", "error:ORA-01722"},
        {"TO_NUMBER('12-', '99MI')", "int:-12"},
        {"TO_NUMBER('12', '99MI')", "int:12"},
        {"TO_NUMBER('<12>', '99PR')", "int:-12"},
        {"TO_NUMBER('-12', 'S99')", "int:-12"},
        {"TO_NUMBER('12', 'S99')", "error:ORA-01722"},
        {"TO_NUMBER('1,234.5', '9,999.9')", "real:1234.5"},
        {"TO_NUMBER('12', NULL)", "NULL"},
    });
}

} // namespace
} // namespace sqlfuncs::testing
