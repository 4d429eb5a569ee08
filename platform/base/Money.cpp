/*
 * Holds amounts as whole numbers of ten-thousandths in 64 bits and does decimal arithmetic on
 * them. Operations that must round work on the magnitude in 128 bits, round it once, half away
 * from zero, and then put the sign back. Doubles enter through significand() as 15 decimal digits,
 * and text through parse(). Amounts out of range, wrong places and division by zero raise
 * MoneyError. MoneySum adds amounts exactly while they fit and keeps a double beside that sum for
 * what does not.
 */
#include "base/Money.h"

#include "base/Decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace base {
namespace {

using Wide = __int128;

// Counted in units of 1/10000. The lowest int64 value, one further from zero than this, is left
// out of the range.
constexpr std::int64_t kMaxUnits = std::numeric_limits<std::int64_t>::max();

// 10^n for n from 0 to 38, the largest power of ten a signed 128-bit integer holds.
Wide power10(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// `what` completes the sentence: either the number itself or a phrase such as "of the sum".
[[noreturn]] void outOfRange(const std::string& what)
{
    throw MoneyError("The amount " + what + " is out of the range of money values (at most "
                     "922337203685477.5807 either way)");
}

[[noreturn]] void badPlaces(int places)
{
    throw MoneyError("A money amount keeps 0 to 4 decimals, not " + std::to_string(places));
}

// The range is kept symmetric, so that negation and abs never overflow.
std::int64_t checked(Wide units, const char* operation)
{
    if (units > kMaxUnits || units < -kMaxUnits)
        outOfRange(std::string("of the ") + operation);
    return static_cast<std::int64_t>(units);
}

// n / p rounded half away from zero, for n >= 0 and p > 0; r >= p - r avoids doubling r.
Wide divideRounded(Wide n, Wide p)
{
    // With p = 100, n = 12350 leaves r = 50, and 50 >= 50 gives 124. With p = 1 the remainder is 0
    // and nothing is rounded.
    const Wide q = n / p;
    const Wide r = n % p;
    return r >= p - r ? q + 1 : q;
}

// |v| as a whole number of 15 digits times a power of ten: |v| = digits * 10^exponent, after the
// normalisation to 15 significant digits that the engine applies to every NUMBER.
struct Significand {
    std::int64_t digits = 0;
    int exponent = 0;
};

// The value must be finite and its sign is dropped, so callers test the first and restore the
// second. 59.97 prints as 5.99700000000000e+01 and gives digits 599700000000000 with exponent 1 -
// 14 = -13.
Significand significand(double v)
{
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    // d.dddddddddddddde[+-]xx
    Significand s;
    const char* p = buf;
    for (; p != res.ptr && *p != 'e'; ++p)
        if (*p != '.')
            s.digits = s.digits * 10 + (*p - '0');
    int exp10 = 0;
    // p stands on the 'e'. The integer from_chars takes a '-' but no '+', so a '+' is stepped
    // over.
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exp10);
    s.exponent = exp10 - 14;
    return s;
}

// digits * 10^shift, rounded half away from zero when the shift is negative.
Wide scaleRounded(Wide digits, int shift)
{
    if (shift >= 0)
        return shift > 38 ? std::numeric_limits<Wide>::max() : digits * power10(shift);
    // Callers pass numbers below 10^34, so dividing by 10^39 or more leaves far less than half a
    // unit, and that power would not fit in 128 bits.
    if (shift < -38)
        return 0;
    return divideRounded(digits, power10(-shift));
}

std::string plainText(std::int64_t units, int decimals, char decimalSep, char groupSep, bool trimZeros)
{
    const bool negative = units < 0;
    const std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-units) : static_cast<std::uint64_t>(units);
    std::string whole = std::to_string(magnitude / Money::kUnitsPerWhole);
    std::string fraction = std::to_string(magnitude % Money::kUnitsPerWhole);
    // Puts back the leading zeros that to_string drops: 10500 units split into 1 and 500, and the
    // fraction must read 0500.
    fraction.insert(0, 4 - fraction.size(), '0');
    if (trimZeros) {
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
    } else {
        // Cuts without rounding; format() has already rounded to this many decimals, so just zeros
        // fall away.
        fraction.resize(static_cast<std::size_t>(decimals), '0');
    }
    if (groupSep) {
        // Works from the right so that an insert does not shift the positions still to come:
        // 1234567 gets a separator at 4, then at 1. The test i > 0 keeps one from landing in
        // front.
        for (auto i = static_cast<std::ptrdiff_t>(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(static_cast<std::size_t>(i), 1, groupSep);
    }
    std::string out = negative && magnitude != 0 ? "-" : "";
    out += whole;
    if (!fraction.empty()) {
        out += decimalSep;
        out += fraction;
    }
    return out;
}

} // namespace

Money Money::fromCents(std::int64_t cents)
{
    return Money(checked(static_cast<Wide>(cents) * 100, "conversion from cents"));
}

Money Money::fromWhole(std::int64_t whole)
{
    return Money(checked(static_cast<Wide>(whole) * kUnitsPerWhole, "conversion from a whole number"));
}

// Oracle's NUMBER as the engine reads it: 15 significant digits, then ROUND(v, 4).
Money Money::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw MoneyError(std::string("The value ") + (std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF")
                         + " is no amount of money");
    if (value == 0)
        return {};
    const Significand s = significand(value);
    // 59.97 has exponent -13, so the shift is -9 and 599700000000000 becomes 599700 units. 1.00005
    // lies halfway between two units and becomes 1.0001.
    const Wide units = scaleRounded(s.digits, s.exponent + kDecimals);
    if (units > kMaxUnits)
        outOfRange(decimal::toPlain(value));
    return Money(static_cast<std::int64_t>(value < 0 ? -units : units));
}

// Text that is no number gives nullopt, but a number too large throws, so callers must expect
// both. Exponents are not accepted. Either side of the separator may be empty, but not both.
std::optional<Money> Money::parse(std::string_view text, char decimalSep, char groupSep)
{
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    const std::string_view original = text;
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    Wide whole = 0;
    int wholeDigits = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            whole = whole * 10 + (c - '0');
            ++wholeDigits;
            // Tested at each digit, so that whole stays far below the 128-bit limit however long
            // the text is.
            if (whole > kMaxUnits)
                outOfRange(std::string(original));
        } else if (groupSep && c == groupSep && c != decimalSep && wholeDigits > 0) {
            continue;
        } else {
            break;
        }
    }
    std::int64_t fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < text.size() && text[i] == decimalSep) {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (fractionDigits < kDecimals)
                fraction = fraction * 10 + (text[i] - '0');
            else if (fractionDigits == kDecimals)
                roundUp = text[i] >= '5'; // the first dropped digit decides: half away from zero
            ++fractionDigits;
        }
    }
    if (i != text.size() || wholeDigits + fractionDigits == 0)
        return std::nullopt;
    // Brings short fractions to ten-thousandths: the 5 of 1.5 is multiplied by ten three times, to
    // 5000.
    for (int d = std::min(fractionDigits, kDecimals); d < kDecimals; ++d)
        fraction *= 10;
    // The carry needs no extra step: 1.99995 has fraction 9999, and adding 1 gives 20000 units,
    // which is 2.
    Wide units = whole * kUnitsPerWhole + fraction + (roundUp ? 1 : 0);
    if (units > kMaxUnits)
        outOfRange(std::string(original));
    return Money(static_cast<std::int64_t>(negative ? -units : units));
}

Money Money::fromText(std::string_view text, char decimalSep, char groupSep)
{
    if (auto m = parse(text, decimalSep, groupSep))
        return *m;
    throw MoneyError("'" + std::string(text) + "' is not an amount of money");
}

std::int64_t Money::cents() const
{
    const Wide magnitude = divideRounded(units_ < 0 ? -static_cast<Wide>(units_) : units_, 100);
    return static_cast<std::int64_t>(units_ < 0 ? -magnitude : magnitude);
}

double Money::toDouble() const
{
    // Up to 2^53 both operands are exact and the quotient is the double nearest the amount.
    constexpr std::int64_t exact = std::int64_t{1} << 53;
    if (units_ >= -exact && units_ <= exact)
        return static_cast<double>(units_) / static_cast<double>(kUnitsPerWhole);
    // Beyond 2^53 the conversion to double would round once and the division again; reading the
    // decimal text rounds just once.
    const std::string text = toString();
    double out = 0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

std::string Money::toString(char decimalSep) const
{
    return plainText(units_, kDecimals, decimalSep, 0, true);
}

std::string Money::format(int decimals, char decimalSep, char groupSep) const
{
    if (decimals < 0 || decimals > kDecimals)
        badPlaces(decimals);
    return plainText(rounded(decimals).units_, decimals, decimalSep, groupSep, false);
}

// Rounding up can leave the range: the largest amount, 922337203685477.5807, would become
// 922337203685478 at 0 places and throws. format() goes through here and can throw the same way.
Money Money::rounded(int places) const
{
    if (places < 0 || places > kDecimals)
        badPlaces(places);
    const Wide step = power10(kDecimals - places);
    const Wide magnitude = divideRounded(units_ < 0 ? -static_cast<Wide>(units_) : units_, step) * step;
    return Money(checked(units_ < 0 ? -magnitude : magnitude, "rounding"));
}

Money Money::truncated(int places) const
{
    if (places < 0 || places > kDecimals)
        badPlaces(places);
    const std::int64_t step = static_cast<std::int64_t>(power10(kDecimals - places));
    // Integer division cuts towards zero for both signs, so -1.2399 at two places is -1.23.
    return Money(units_ / step * step);
}

// units * digits * 10^exponent, in steps of 10^(4 - places) units: the product of two numbers
// below 10^19 and 10^15 fits in 128 bits, so the only rounding is the last one.
Money Money::times(double factor, int places) const
{
    if (places < 0 || places > kDecimals)
        badPlaces(places);
    if (!std::isfinite(factor))
        throw MoneyError("An amount of money cannot be multiplied by " + decimal::toPlain(factor));
    if (factor == 0 || units_ == 0)
        return {};
    const Significand s = significand(factor);
    const bool negative = (units_ < 0) != (factor < 0);
    const Wide magnitude = (units_ < 0 ? -static_cast<Wide>(units_) : units_) * s.digits;
    const int stepShift = kDecimals - places;
    // 1.05 times 0.5 at two places is 10500 * 500000000000000 with shift -15 - 2 = -17: 52.5
    // steps, rounded to 53, or 0.53. Rounding to four decimals first could round twice and turn
    // 0.00499996 into 0.0050 and then 0.01.
    Wide steps = scaleRounded(magnitude, s.exponent - stepShift);
    if (steps > kMaxUnits)
        outOfRange("of the product");
    steps *= power10(stepShift);
    return Money(checked(negative ? -steps : steps, "product"));
}

Money Money::times(std::int64_t factor) const
{
    // The product of two 64-bit numbers fits in 128 bits, so nothing is rounded.
    return Money(checked(static_cast<Wide>(units_) * factor, "product"));
}

Money Money::dividedBy(std::int64_t divisor, int places) const
{
    if (places < 0 || places > kDecimals)
        badPlaces(places);
    if (divisor == 0)
        throw MoneyError("An amount of money cannot be divided by zero");
    const bool negative = (units_ < 0) != (divisor < 0);
    const Wide step = power10(kDecimals - places);
    const Wide n = units_ < 0 ? -static_cast<Wide>(units_) : units_;
    // Widened before the sign change, because the lowest int64 divisor has no positive counterpart
    // in 64 bits.
    const Wide d = divisor < 0 ? -static_cast<Wide>(divisor) : divisor;
    // With the step inside the divisor a single rounding is enough: 100.00 by 3 at two places is
    // 1000000 / 300 = 3333 steps, or 33.33.
    const Wide magnitude = divideRounded(n, d * step) * step;
    return Money(checked(negative ? -magnitude : magnitude, "division"));
}

Money Money::abs() const
{
    // Cannot overflow as long as units_ keeps to the symmetric range of checked(); the same holds
    // for the unary minus.
    return Money(units_ < 0 ? -units_ : units_);
}

Money Money::operator-() const
{
    return Money(-units_);
}

Money& Money::operator+=(Money other)
{
    // Assigned only once checked() has passed, so a sum that throws leaves the amount as it was.
    // MoneySum::add relies on that.
    units_ = checked(static_cast<Wide>(units_) + other.units_, "sum");
    return *this;
}

Money& Money::operator-=(Money other)
{
    units_ = checked(static_cast<Wide>(units_) - other.units_, "difference");
    return *this;
}

void MoneySum::add(Money value)
{
    if (!overflowed_) {
        try {
            exact_ += value;
            return;
        } catch (const MoneyError&) {
            // From here on exact_ stays at the last sum that fitted, and this amount and later
            // ones go to rest_.
            overflowed_ = true;
        }
    }
    rest_ += value.toDouble();
}

void MoneySum::add(double value)
{
    if (!std::isfinite(value) || overflowed_) {
        rest_ += value;
        return;
    }
    Money part;
    try {
        part = Money::fromDouble(value);
    } catch (const MoneyError&) {
        // A value too large for Money goes to rest_ whole. overflowed_ is not set, so later
        // amounts still add up exactly.
        rest_ += value;
        return;
    }
    // What four decimals do not hold: zero for an amount.
    const double finer = decimal::normalize(value) - part.toDouble();
    // 0.12345 becomes 0.1235 in part, so finer is about -0.00005 and rest_ makes up for the
    // rounding. 0.1 + 0.2 normalises to 0.3 and leaves nothing.
    if (finer != 0)
        rest_ += finer;
    add(part);
}

double MoneySum::value() const
{
    if (exact())
        return exact_.toDouble();
    return decimal::normalize(exact_.toDouble() + rest_);
}

} // namespace base
