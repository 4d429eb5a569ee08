#pragma once
// Decimal-correct arithmetic on doubles: every rounding, truncation and text form works on the
// value's decimal expansion at 15 significant digits (as Oracle's NUMBER does), so that
// trunc(19.99 * 3, 2) is 59.97 and not 59.96. Never uses the process locale.

#include <optional>
#include <string>
#include <string_view>

namespace base::decimal {

// The value rounded to 15 significant digits (the precision a double holds exactly).
double normalize(double v);

// Rounds half away from zero to `places` decimals (negative places round to tens, hundreds...).
double round(double v, int places = 0);

// Cuts to `places` decimals towards zero (negative places cut to tens, hundreds...).
double trunc(double v, int places = 0);

// The shortest plain text of the normalised value: '.' as separator, no exponent, no trailing
// zeros ("59.97", "-0.5", "1200", "0").
std::string toPlain(double v);

// The value rounded to `decimals` and written with exactly that many decimals, `decimalSep`
// between the parts and, when `groupSep` is not 0, groups of three digits separated by it.
std::string format(double v, int decimals, char decimalSep = ',', char groupSep = 0);

// Reads a number written with `decimalSep` (and optionally groups of `groupSep`); leading and
// trailing blanks are allowed, an exponent is accepted. No number: nullopt.
std::optional<double> parse(std::string_view text, char decimalSep = '.', char groupSep = 0);

} // namespace base::decimal
