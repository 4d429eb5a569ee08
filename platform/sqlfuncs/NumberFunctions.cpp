#include "base/Decimal.h"
#include "Functions.h"
#include "OracleError.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sqlfuncs::fn {
namespace {

constexpr int kMaxPlaces = 400;

std::int64_t power10(int n)
{
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// ROUND or TRUNC of a number to `places` decimals. Integers stay exact; doubles are cut on their
// decimal expansion at 15 significant digits.
void roundNumber(FunctionCall& c, bool halfUp)
{
    if (c.isNull(0) || (c.count() > 1 && c.isNull(1))) {
        c.setNull();
        return;
    }
    const Number n = *c.number(0);
    const int places = static_cast<int>(std::clamp<std::int64_t>(c.count() > 1 ? *c.integer(1) : 0, -kMaxPlaces, kMaxPlaces));
    if (n.isInteger) {
        if (places >= 0) {
            c.setInteger(n.integer);
            return;
        }
        if (-places > 18) {
            c.setInteger(0);
            return;
        }
        const std::int64_t unit = power10(-places);
        std::int64_t q = n.integer / unit;
        const std::int64_t r = n.integer % unit;
        if (halfUp && (r >= 0 ? r : -r) >= unit - (r >= 0 ? r : -r))
            q += n.integer < 0 ? -1 : 1;
        if (q > std::numeric_limits<std::int64_t>::max() / unit || q < std::numeric_limits<std::int64_t>::min() / unit) {
            c.setReal(static_cast<double>(q) * static_cast<double>(unit));
            return;
        }
        c.setInteger(q * unit);
        return;
    }
    const double v = halfUp ? base::decimal::round(n.real, places) : base::decimal::trunc(n.real, places);
    if (places <= 0)
        c.setWhole(v);
    else
        c.setReal(v);
}

} // namespace

// ROUND(n [, places]): n rounded half away from zero to `places` decimals (default 0; negative
// places round left of the point; a fractional count is truncated), so ROUND(2.675, 2) = 2.68
// and ROUND(-2.5) = -3. ROUND(date [, fmt]) rounds a date (see roundDate).
void round(FunctionCall& c)
{
    if (!c.isNull(0) && c.isDateText(0)) {
        roundDate(c);
        return;
    }
    roundNumber(c, true);
}

// TRUNC(n [, places]): n cut towards zero to `places` decimals, on the decimal value, so
// TRUNC(19.99 * 3, 2) = 59.97. TRUNC(date [, fmt]) truncates a date (see truncDate).
void trunc(FunctionCall& c)
{
    if (!c.isNull(0) && c.isDateText(0)) {
        truncDate(c);
        return;
    }
    roundNumber(c, false);
}

// ABS(n): the absolute value, of the argument's type.
void abs(FunctionCall& c)
{
    const auto n = c.number(0);
    if (!n) {
        c.setNull();
        return;
    }
    if (n->isInteger && n->integer != std::numeric_limits<std::int64_t>::min())
        c.setInteger(n->integer < 0 ? -n->integer : n->integer);
    else
        c.setReal(std::fabs(n->value()));
}

// MOD(m, n): m - n * TRUNC(m / n), so the result has the sign of m; MOD(m, 0) = m. Decimals are
// taken exactly (MOD(0.3, 0.1) = 0).
void mod(FunctionCall& c)
{
    if (c.isNull(0) || c.isNull(1)) {
        c.setNull();
        return;
    }
    const Number m = *c.number(0);
    const Number n = *c.number(1);
    if (n.isZero()) {
        c.setNumber(m);
        return;
    }
    if (m.isInteger && n.isInteger) {
        c.setInteger(n.integer == -1 ? 0 : m.integer % n.integer);
        return;
    }
    const double a = base::decimal::normalize(m.value());
    const double b = base::decimal::normalize(n.value());
    // On a common decimal scale both are integers, and the remainder is exact.
    auto decimals = [](double v) {
        const std::string s = base::decimal::toPlain(v);
        const auto point = s.find('.');
        return point == std::string::npos ? 0 : static_cast<int>(s.size() - point - 1);
    };
    const int scale = std::max(decimals(a), decimals(b));
    const double factor = std::pow(10.0, scale);
    if (scale <= 15 && std::fabs(a) * factor < 9e15 && std::fabs(b) * factor < 9e15) {
        const auto ia = static_cast<std::int64_t>(std::llround(a * factor));
        const auto ib = static_cast<std::int64_t>(std::llround(b * factor));
        c.setReal(base::decimal::normalize(static_cast<double>(ia % ib) / factor));
        return;
    }
    c.setReal(base::decimal::normalize(std::fmod(a, b)));
}

namespace {

// An integer stays itself; a real is rounded to a whole number by `toWhole` after being cut to
// its 15 significant digits.
void wholeNumber(FunctionCall& c, double (*toWhole)(double))
{
    const auto n = c.number(0);
    if (!n) {
        c.setNull();
        return;
    }
    if (n->isInteger)
        c.setInteger(n->integer);
    else
        c.setWhole(toWhole(base::decimal::normalize(n->real)));
}

} // namespace

// FLOOR(n): the largest integer not above n (of the value at 15 significant digits).
void floor(FunctionCall& c)
{
    wholeNumber(c, [](double v) { return std::floor(v); });
}

// CEIL(n): the smallest integer not below n (of the value at 15 significant digits).
void ceil(FunctionCall& c)
{
    wholeNumber(c, [](double v) { return std::ceil(v); });
}

// SIGN(n): -1, 0 or 1 as an integer.
void sign(FunctionCall& c)
{
    const auto n = c.number(0);
    if (!n) {
        c.setNull();
        return;
    }
    const double v = n->isInteger ? static_cast<double>(n->integer) : base::decimal::normalize(n->real);
    c.setInteger(v > 0 ? 1 : (v < 0 ? -1 : 0));
}

} // namespace sqlfuncs::fn
