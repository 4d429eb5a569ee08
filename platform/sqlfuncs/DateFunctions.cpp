#include "base/Decimal.h"
#include "base/Text.h"
#include "Functions.h"
#include "OracleError.h"

#include <cmath>
#include <string>

namespace sqlfuncs::fn {
namespace {

using base::DateTime;

constexpr std::int64_t kMsPerDay = 86400000LL;

enum class Unit { Century, Year, Quarter, Month, WeekOfYear, IsoWeek, WeekOfMonth, Week, Day, Hour, Minute };

// The units of Oracle's ROUND and TRUNC date format models.
Unit unitOf(const FunctionCall& c)
{
    if (c.count() < 2)
        return Unit::Day;
    const std::string f = base::text::upper(*c.text(1));
    if (f == "CC" || f == "SCC")
        return Unit::Century;
    if (f == "SYYYY" || f == "YYYY" || f == "YEAR" || f == "SYEAR" || f == "YYY" || f == "YY" || f == "Y")
        return Unit::Year;
    if (f == "Q")
        return Unit::Quarter;
    if (f == "MONTH" || f == "MON" || f == "MM" || f == "RM")
        return Unit::Month;
    if (f == "WW")
        return Unit::WeekOfYear;
    if (f == "IW")
        return Unit::IsoWeek;
    if (f == "W")
        return Unit::WeekOfMonth;
    if (f == "DAY" || f == "DY" || f == "D")
        return Unit::Week;
    if (f == "DDD" || f == "DD" || f == "J")
        return Unit::Day;
    if (f == "HH" || f == "HH12" || f == "HH24")
        return Unit::Hour;
    if (f == "MI")
        return Unit::Minute;
    throw OracleError("ORA-01899: bad precision specifier");
}

// The start of the period of `unit` that holds d.
DateTime periodStart(const DateTime& d, Unit unit)
{
    const DateTime day = d.date();
    switch (unit) {
    case Unit::Century: return DateTime::fromParts((d.year() - 1) / 100 * 100 + 1, 1, 1);
    case Unit::Year: return DateTime::fromParts(d.year(), 1, 1);
    case Unit::Quarter: return DateTime::fromParts(d.year(), (d.month() - 1) / 3 * 3 + 1, 1);
    case Unit::Month: return DateTime::fromParts(d.year(), d.month(), 1);
    case Unit::WeekOfYear: return day.addDays(-((d.dayOfYear() - 1) % 7));
    case Unit::IsoWeek: return day.addDays(-(d.dayOfWeek() - 1));
    case Unit::WeekOfMonth: return day.addDays(-((d.day() - 1) % 7));
    case Unit::Week: return day.addDays(-(d.dayOfWeek() % 7)); // back to Sunday
    case Unit::Day: return day;
    case Unit::Hour: return day.addSecs(d.hour() * 3600LL);
    case Unit::Minute: return day.addSecs(d.hour() * 3600LL + d.minute() * 60LL);
    }
    return day;
}

// The start of the next period after the one that starts at `start`.
DateTime nextPeriod(const DateTime& start, Unit unit)
{
    switch (unit) {
    case Unit::Century: return start.addMonths(1200);
    case Unit::Year: return start.addMonths(12);
    case Unit::Quarter: return start.addMonths(3);
    case Unit::Month: return start.addMonths(1);
    case Unit::WeekOfYear:
    case Unit::IsoWeek:
    case Unit::WeekOfMonth:
    case Unit::Week: return start.addDays(7);
    case Unit::Day: return start.addDays(1);
    case Unit::Hour: return start.addSecs(3600);
    case Unit::Minute: return start.addSecs(60);
    }
    return start;
}

// Whether ROUND takes d to the next period: Oracle rounds years up from July 1, quarters from
// the 16th day of their second month, months from the 16th, days from noon, hours from minute
// 30, minutes from second 30, and weeks from half a week on.
bool roundsUp(const DateTime& d, const DateTime& start, Unit unit)
{
    switch (unit) {
    case Unit::Century: return (d.year() - 1) % 100 >= 50;
    case Unit::Year: return d.month() >= 7;
    case Unit::Quarter: {
        const int inQuarter = (d.month() - 1) % 3;
        return inQuarter == 2 || (inQuarter == 1 && d.day() >= 16);
    }
    case Unit::Month: return d.day() >= 16;
    case Unit::WeekOfYear:
    case Unit::IsoWeek:
    case Unit::WeekOfMonth:
    case Unit::Week: return d.msecs() - start.msecs() >= kMsPerDay * 7 / 2;
    case Unit::Day: return d.hour() >= 12;
    case Unit::Hour: return d.minute() >= 30;
    case Unit::Minute: return d.second() >= 30;
    }
    return false;
}

} // namespace

// ROUND(date [, fmt]): the date rounded to the unit of fmt (default 'DD'): see roundsUp() for
// where each unit turns.
void roundDate(FunctionCall& c)
{
    if (c.isNull(0) || (c.count() > 1 && c.isNull(1))) {
        c.setNull();
        return;
    }
    const DateTime d = *c.date(0);
    const Unit unit = unitOf(c);
    const DateTime start = periodStart(d, unit);
    c.setDate(roundsUp(d, start, unit) ? nextPeriod(start, unit) : start);
}

// TRUNC(date [, fmt]): the start of the period of fmt (default 'DD', midnight) that holds the
// date: 'MM' the first of the month, 'YYYY' January 1st, 'Q' the quarter, 'D' the Sunday, 'IW'
// the ISO week's Monday, 'HH' and 'MI' the hour and minute.
void truncDate(FunctionCall& c)
{
    if (c.isNull(0) || (c.count() > 1 && c.isNull(1))) {
        c.setNull();
        return;
    }
    c.setDate(periodStart(*c.date(0), unitOf(c)));
}

// ADD_MONTHS(date, n): the same day n months later (n truncated to an integer; negative goes
// back). When the date is its month's last day, or the target month is shorter, the result is
// the target month's last day: 2024-01-31 + 1 = 2024-02-29, 2024-02-29 + 1 = 2024-03-31.
void addMonths(FunctionCall& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const DateTime d = *c.date(0);
    const std::int64_t n = *c.integer(1);
    const std::int64_t target = d.year() * 12LL + (d.month() - 1) + n;
    if (target < 12 || target >= 10000 * 12LL)
        throw OracleError("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    c.setDate(d.addMonths(static_cast<int>(n)));
}

// LAST_DAY(date): the last day of the date's month, at the same time of day.
void lastDay(FunctionCall& c)
{
    const auto d = c.date(0);
    if (!d) {
        c.setNull();
        return;
    }
    c.setDate(d->lastDayOfMonth());
}

// MONTHS_BETWEEN(d1, d2): months from d2 to d1. Whole when both fall on the same day of the
// month or both on their month's last day; otherwise the rest is counted in days of a 31-day
// month, the time of day included. Returned as a double at 15 significant digits.
void monthsBetween(FunctionCall& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const DateTime a = *c.date(0);
    const DateTime b = *c.date(1);
    const double months = (a.year() - b.year()) * 12.0 + (a.month() - b.month());
    const bool aLast = a.day() == DateTime::daysInMonth(a.year(), a.month());
    const bool bLast = b.day() == DateTime::daysInMonth(b.year(), b.month());
    if (a.day() == b.day() || (aLast && bLast)) {
        c.setReal(months);
        return;
    }
    const auto timeOf = [](const DateTime& d) { return static_cast<double>(d.msecs() - d.date().msecs()); };
    const double days = (a.day() - b.day()) + (timeOf(a) - timeOf(b)) / static_cast<double>(kMsPerDay);
    c.setReal(base::decimal::normalize(months + days / 31.0));
}

// EXTRACT(field, date), the function form of EXTRACT(field FROM date): 'YEAR', 'MONTH', 'DAY',
// 'HOUR', 'MINUTE' or 'SECOND' of the date, as an integer.
void extract(FunctionCall& c)
{
    if (c.isNull(1)) {
        c.setNull();
        return;
    }
    if (c.isNull(0))
        throw OracleError("ORA-30076: invalid extract field for extract source");
    const std::string field = base::text::upper(*c.text(0));
    const DateTime d = *c.date(1);
    if (field == "YEAR")
        c.setInteger(d.year());
    else if (field == "MONTH")
        c.setInteger(d.month());
    else if (field == "DAY")
        c.setInteger(d.day());
    else if (field == "HOUR")
        c.setInteger(d.hour());
    else if (field == "MINUTE")
        c.setInteger(d.minute());
    else if (field == "SECOND")
        c.setInteger(d.second());
    else
        throw OracleError("ORA-30076: invalid extract field for extract source");
}

} // namespace sqlfuncs::fn
