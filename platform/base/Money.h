#pragma once
// An exact amount of money: a whole number of 1/10,000 units in 64 bits, as the suite's currency
// type keeps it (four decimals, so cents and finer are exact; +-922,337,203,685,477.5807). Sums
// of any length are exact, where doubles drift (100,000 times 0.01 is 1000.00 here, and
// 1000.0000000001 in binary floating point).
//
// Rules: every rounding is half away from zero on the decimal value; a double is first
// normalised to 15 significant digits, as the database engine and the SQL functions read
// NUMBER values, so Money::fromDouble(19.99 * 3) is 59.97; texts are read and written with an
// explicit decimal separator, never through the process locale; a result out of range raises
// base::MoneyError, never wraps.

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace base {

class MoneyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Money {
public:
    static constexpr int kDecimals = 4;
    static constexpr std::int64_t kUnitsPerWhole = 10000;

    constexpr Money() = default;

    // From a count of 1/10,000 units, as stored.
    static constexpr Money fromUnits(std::int64_t units) { return Money(units); }
    static Money fromCents(std::int64_t cents);
    static Money fromWhole(std::int64_t whole);
    // From a number of the engine (a NUMBER column, a SQL result): normalised to 15 significant
    // digits, then rounded half away from zero to four decimals. NaN, an infinity or a value out of
    // range raises.
    static Money fromDouble(double value);
    // Reads "1234.56", "-0,5", " 1.234,56 " (with `groupSep` '.'): an optional sign, digits, and
    // digits after `decimalSep`; more than four decimals round half away from zero. Blanks around
    // the number are allowed. No number: nullopt. A number out of range raises.
    static std::optional<Money> parse(std::string_view text, char decimalSep = '.', char groupSep = 0);
    // The same, raising base::MoneyError with a message that quotes the text when it is no number.
    static Money fromText(std::string_view text, char decimalSep = '.', char groupSep = 0);

    constexpr std::int64_t units() const { return units_; }
    // The amount in cents, rounded half away from zero (for files that write whole cents).
    std::int64_t cents() const;
    // The nearest double, as bound to a NUMBER parameter.
    double toDouble() const;

    // "1234.5", "-0.01", "1000": shortest text, '.' or `decimalSep` between the parts.
    std::string toString(char decimalSep = '.') const;
    // Exactly `decimals` (0 to 4) decimals after rounding half away from zero, with groups of
    // three digits separated by `groupSep` when it is not 0: format(2, ',', '.') is "1.234,50".
    std::string format(int decimals, char decimalSep = ',', char groupSep = 0) const;

    // Rounded half away from zero, or cut towards zero, to `places` decimals (0 to 4).
    Money rounded(int places) const;
    Money truncated(int places) const;

    // The product with a rate or quantity given as a number of the engine (normalised to 15
    // significant digits), computed exactly and rounded once, half away from zero, to `places`
    // decimals (0 to 4): Money::fromText("100.00").times(0.175, 2) is 17.50. Rounding once matters:
    // rounding to four places and then to two can differ from rounding the exact product.
    Money times(double factor, int places = kDecimals) const;
    Money times(std::int64_t factor) const;
    // Divided by a whole number, rounded half away from zero to `places` decimals (0 to 4).
    Money dividedBy(std::int64_t divisor, int places = kDecimals) const;

    constexpr bool isZero() const { return units_ == 0; }
    constexpr int sign() const { return units_ > 0 ? 1 : units_ < 0 ? -1 : 0; }
    Money abs() const;

    Money operator-() const;
    Money& operator+=(Money other);
    Money& operator-=(Money other);
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }

    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(std::int64_t units) : units_(units) {}

    std::int64_t units_ = 0;
};

// A running total of numbers of the engine (a column summed down a grid or a report): exact in
// Money while every addend has at most four decimals, as amounts do. The part of an addend beyond
// the fourth decimal (a quantity or a rate with six) is kept beside it as a double, so such an
// addend still counts in full. A total beyond Money's range goes on as a double sum, which is as
// much as a double can hold there; it never raises.
class MoneySum {
public:
    void add(double value);
    void add(Money value);
    void clear() { *this = MoneySum(); }

    // The total as a number of the engine (normalised to 15 significant digits).
    double value() const;
    // True while the total is an exact Money (no finer part, no overflow).
    bool exact() const { return !overflowed_ && rest_ == 0; }
    Money money() const { return exact_; }

private:
    Money exact_;
    double rest_ = 0;
    bool overflowed_ = false;
};

} // namespace base
