#include "base/Decimal.h"
#include "Functions.h"
#include "NumberFormat.h"
#include "OracleError.h"


namespace sqlfuncs::fn {
namespace {

std::string_view rawText(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

// Numbers compare by their decimal value at 15 significant digits, as NUMBER arithmetic would
// have produced them (0.1 + 0.2 equals 0.3).
int compareNumbers(const Number& a, const Number& b)
{
    if (a.isInteger && b.isInteger)
        return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
    const double x = base::decimal::normalize(a.value());
    const double y = base::decimal::normalize(b.value());
    return x < y ? -1 : (x > y ? 1 : 0);
}

// DECODE's and NULLIF's equality: NULL (or empty text) equals NULL; a number and a text that
// reads as that number are equal, as Oracle converts the text to the number's type; dates
// compare as dates.
bool sameValue(const FunctionCall& c, int i, int j)
{
    const bool nullI = c.isNull(i);
    const bool nullJ = c.isNull(j);
    if (nullI || nullJ)
        return nullI && nullJ;
    const bool numI = c.isNumeric(i);
    const bool numJ = c.isNumeric(j);
    if (numI && numJ)
        return compareNumbers(*c.number(i), *c.number(j)) == 0;
    if (numI || numJ) {
        const int textArg = numI ? j : i;
        if (sqlite3_value_type(c.raw(textArg)) != SQLITE_TEXT)
            return false;
        const auto n = readSqlNumber(rawText(c.raw(textArg)));
        return n && compareNumbers(*c.number(numI ? i : j), *n) == 0;
    }
    const std::string_view a = rawText(c.raw(i));
    const std::string_view b = rawText(c.raw(j));
    if (a == b)
        return true;
    // Two forms of one DATE ('2024-01-31' and '2024-01-31 00:00:00') are the same value.
    const auto da = base::DateTime::parseIso(a);
    const auto db = da ? base::DateTime::parseIso(b) : std::nullopt;
    return da && db && *da == *db;
}

void requireArguments(const FunctionCall& c, int minimum)
{
    if (c.count() < minimum)
        throw OracleError("ORA-00938: not enough arguments for function");
}

// GREATEST / LEAST: NULL when any argument is NULL; the first argument's type decides how all
// compare (numbers by value, dates by time, texts by their bytes, as the binary sort does).
void extreme(FunctionCall& c, int wanted)
{
    requireArguments(c, 1);
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    if (c.isNumeric(0)) {
        Number best = *c.number(0);
        for (int i = 1; i < c.count(); ++i) {
            const Number n = *c.number(i);
            if (compareNumbers(n, best) == wanted)
                best = n;
        }
        c.setNumber(best);
        return;
    }
    if (c.isDateText(0)) {
        base::DateTime best = *c.date(0);
        for (int i = 1; i < c.count(); ++i) {
            const base::DateTime d = *c.date(i);
            if ((wanted > 0 && d > best) || (wanted < 0 && d < best))
                best = d;
        }
        c.setDate(best);
        return;
    }
    std::string best = *c.text(0);
    for (int i = 1; i < c.count(); ++i) {
        const std::string t = *c.text(i);
        const int cmp = t.compare(best);
        if ((wanted > 0 && cmp > 0) || (wanted < 0 && cmp < 0))
            best = t;
    }
    c.setText(best);
}

} // namespace

// NVL(a, b): b when a is NULL (an empty text counts as NULL), else a, returned as given.
void nvl(FunctionCall& c)
{
    c.setArgument(c.isNull(0) ? 1 : 0);
}

// NVL2(a, b, c): b when a is not NULL, else c.
void nvl2(FunctionCall& c)
{
    c.setArgument(c.isNull(0) ? 2 : 1);
}

// DECODE(expr, search1, result1, ... [, default]): the result of the first search equal to
// expr, where NULL equals NULL; else the default, or NULL without one.
void decode(FunctionCall& c)
{
    requireArguments(c, 3);
    int i = 1;
    for (; i + 1 < c.count(); i += 2) {
        if (sameValue(c, 0, i)) {
            c.setArgument(i + 1);
            return;
        }
    }
    if (i < c.count())
        c.setArgument(i);
    else
        c.setNull();
}

// COALESCE(a, b, ...): the first argument that is not NULL (nor an empty text); when all are,
// the last one as given. Unlike Oracle's, every argument is evaluated.
void coalesce(FunctionCall& c)
{
    requireArguments(c, 2);
    for (int i = 0; i < c.count(); ++i) {
        if (!c.isNull(i)) {
            c.setArgument(i);
            return;
        }
    }
    c.setArgument(c.count() - 1);
}

// NULLIF(a, b): NULL when a equals b, else a.
void nullif(FunctionCall& c)
{
    if (c.isNull(0) || sameValue(c, 0, 1))
        c.setNull();
    else
        c.setArgument(0);
}

// GREATEST(a, b, ...): the largest argument; NULL if any is NULL.
void greatest(FunctionCall& c)
{
    extreme(c, 1);
}

// LEAST(a, b, ...): the smallest argument; NULL if any is NULL.
void least(FunctionCall& c)
{
    extreme(c, -1);
}

} // namespace sqlfuncs::fn
