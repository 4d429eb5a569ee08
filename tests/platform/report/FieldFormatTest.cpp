/*
 * Formats one value per table row with a FieldFormat and compares the text exactly, separators and
 * blanks included. The rows cover numbers, dates, date-times, plain text and a custom function,
 * and pair them with values of other types, such as text holding a number or a date. Rows are
 * independent, so a new form needs only a new FormatCase.
 */
#include "report/FieldFormat.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

using namespace report;

// Filled by position. The value is a QVariant, so a row can hold a double, an integer, a string, a
// date or nothing.
struct FormatCase {
    const char* name;
    FieldFormat format;
    QVariant value;
    const char* expected;
};

class FieldFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FieldFormats, WritesValuesInTheModulesTextForms)
{
    const FormatCase& c = GetParam();
    // The expected text is read as UTF-8 because one row holds an accented letter.
    EXPECT_EQ(c.format.format(c.value), QString::fromUtf8(c.expected)) << c.name;
}

// No name generator is given, so the cases are numbered and the name field appears only in the
// failure message. The 2.675 row needs rounding on the decimal digits: as a double it lies
// slightly below 2.675, and rounding the binary value would give 2,67.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldFormats,
    ::testing::Values(
        FormatCase{"null is blank", FieldFormat::number(2), QVariant(), ""},
        FormatCase{"decimal comma and thousands dot", FieldFormat::number(2), 1234567.891, "1.234.567,89"},
        FormatCase{"rounds half away from zero on the decimal value", FieldFormat::number(2), 2.675, "2,68"},
        FormatCase{"negative", FieldFormat::number(2), -1234.5, "-1.234,50"},
        FormatCase{"without thousands", FieldFormat::number(3, false), 1234.5, "1234,500"},
        FormatCase{"no decimals", FieldFormat::number(0), 41.5, "42"},
        FormatCase{"integer value", FieldFormat::number(2), 7, "7,00"},
        FormatCase{"database text with a point", FieldFormat::number(2), QStringLiteral("1500.25"), "1.500,25"},
        FormatCase{"typed text with a comma", FieldFormat::number(2), QStringLiteral("1.500,25"), "1.500,25"},
        FormatCase{"text that is no number stays", FieldFormat::number(2), QStringLiteral("isento"), "isento"},
        FormatCase{"blank when zero", FieldFormat::number(2, true, true), 0.001, ""},
        FormatCase{"blank when zero keeps others", FieldFormat::number(2, true, true), 0.01, "0,01"},
        FormatCase{"date", FieldFormat::date(), QDate(2026, 1, 9), "09/01/2026"},
        FormatCase{"date of a date-time", FieldFormat::date(), QDateTime(QDate(2026, 12, 31), QTime(23, 59)), "31/12/2026"},
        FormatCase{"date from ISO text", FieldFormat::date(), QStringLiteral("2025-02-28 00:00:00"), "28/02/2025"},
        FormatCase{"date-time", FieldFormat::dateTime(), QDateTime(QDate(2026, 3, 5), QTime(8, 4, 3)), "05/03/2026 08:04:03"},
        FormatCase{"plain double uses a comma", FieldFormat::text(), 0.1 + 0.2, "0,3"},
        FormatCase{"plain integer", FieldFormat::text(), 123456789012LL, "123456789012"},
        FormatCase{"plain date", FieldFormat::text(), QDate(2026, 7, 1), "01/07/2026"},
        FormatCase{"plain date-time shows a time only when there is one", FieldFormat::text(),
                   QDateTime(QDate(2026, 7, 1), QTime(0, 0)), "01/07/2026"},
        FormatCase{"plain text", FieldFormat::text(), QStringLiteral("Inconsistência"), "Inconsistência"},
        FormatCase{"custom", FieldFormat::custom([](const QVariant& v) { return QStringLiteral("<%1>").arg(v.toString()); }),
                   QStringLiteral("x"), "<x>"}));
