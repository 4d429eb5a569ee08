#include "Functions.h"
#include "OracleError.h"

#include <cmath>

namespace sqlfuncs::fn {
namespace {

using base::DateTime;

constexpr double kSecondsPerDay = 86400.0;
constexpr double kMsPerDay = 86400000.0;

// An operand of + or -, as Oracle types it: a DATE (an ISO date text), or a number (a SQLite
// number, or a text that converts to one, else ORA-01722).
struct Operand {
    bool isDate = false;
    DateTime date;
    Number number;
};

Operand operand(const FunctionCall& c, int i)
{
    Operand o;
    if (c.isDateText(i)) {
        o.isDate = true;
        o.date = *c.date(i);
        return o;
    }
    o.number = *c.number(i);
    return o;
}

// Integers stay integers, as SQLite's own + and - keep them; an overflow goes on in floating
// point, as SQLite's does.
void setSum(FunctionCall& c, const Number& a, const Number& b, bool subtract)
{
    if (a.isInteger && b.isInteger) {
        std::int64_t result = 0;
        const bool overflow = subtract ? __builtin_sub_overflow(a.integer, b.integer, &result)
                                       : __builtin_add_overflow(a.integer, b.integer, &result);
        if (!overflow) {
            c.setInteger(result);
            return;
        }
    }
    c.setReal(subtract ? a.value() - b.value() : a.value() + b.value());
}

// A date moved by a number of days; a DATE holds whole seconds, so the result is rounded to the
// nearest second (d + 1/24 is exactly one hour later).
void setDatePlusDays(FunctionCall& c, const DateTime& d, double days)
{
    const double seconds = std::round(days * kSecondsPerDay);
    // Ten thousand years of seconds: anything further lies outside every DATE.
    if (!(std::fabs(seconds) < 3.2e11))
        throw OracleError("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    c.setDate(d.addSecs(static_cast<std::int64_t>(seconds)));
}

} // namespace

// a + b with Oracle's datetime arithmetic (SQL Language Reference, "Datetime/Interval
// Arithmetic"): number + number is a number; date + n and n + date are the date n days later,
// fractions of a day included; date + date is ORA-00975. NULL (or an empty text) gives NULL.
void add(FunctionCall& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const Operand a = operand(c, 0);
    const Operand b = operand(c, 1);
    if (a.isDate && b.isDate)
        throw OracleError("ORA-00975: date + date not allowed");
    if (a.isDate) {
        setDatePlusDays(c, a.date, b.number.value());
        return;
    }
    if (b.isDate) {
        setDatePlusDays(c, b.date, a.number.value());
        return;
    }
    setSum(c, a.number, b.number, false);
}

// a - b with Oracle's datetime arithmetic: number - number is a number; date - n is the date n
// days earlier; date - date is the number of days between them (a fraction for the time of day,
// a whole number as an integer); number - date is ORA-00932. NULL (or an empty text) gives NULL.
void subtract(FunctionCall& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const Operand a = operand(c, 0);
    const Operand b = operand(c, 1);
    if (a.isDate && b.isDate) {
        const std::int64_t ms = a.date.msecs() - b.date.msecs();
        if (ms % 86400000LL == 0)
            c.setInteger(ms / 86400000LL);
        else
            c.setReal(static_cast<double>(ms) / kMsPerDay);
        return;
    }
    if (a.isDate) {
        setDatePlusDays(c, a.date, -b.number.value());
        return;
    }
    if (b.isDate)
        throw OracleError("ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
    setSum(c, a.number, b.number, true);
}

} // namespace sqlfuncs::fn
