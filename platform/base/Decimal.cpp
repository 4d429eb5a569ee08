/*
 * Rounds, cuts, writes and reads numbers as strings of decimal digits, so that the binary error
 * beyond the 15th digit does not decide a result. decompose() turns a value into digits and a
 * point position, cut() shortens that form by rounding or truncation, and compose() or the text
 * writers turn it back into a double or a string. parse() goes its own way: it checks the syntax
 * by hand and lets from_chars convert.
 */
#include "base/Decimal.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace base::decimal {
namespace {

// Digits and exponent of |v| at 15 significant digits: v = 0.d1d2...d15 * 10^exp10.
struct Digits {
    // May stay set after cut() has dropped every digit, so a writer must look at digits before it
    // writes a minus sign.
    bool negative = false;
    std::string digits; // without leading or trailing zeros; empty for zero
    int pointPos = 0;   // digits[0..pointPos) is the integer part (may be <= 0 or > size)
};

// One digit before the point and 14 after it make the 15. 19.99 * 3 prints as 5.99700000000000e+01
// and is stored as digits 5997 with pointPos 2. Zero, NaN and the infinities give no digits and so
// count as zero.
Digits decompose(double v)
{
    Digits d;
    if (v == 0 || !std::isfinite(v))
        return d;
    d.negative = v < 0;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    std::string_view s(buf, res.ptr - buf); // d.dddddddddddddde[+-]xx
    auto e = s.find('e');
    // atoi takes the leading '+' of the exponent, which from_chars would refuse.
    int exp10 = std::atoi(std::string(s.substr(e + 1)).c_str());
    std::string digits;
    for (char c : s.substr(0, e))
        if (c != '.')
            digits += c;
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    d.digits = digits;
    d.pointPos = exp10 + 1;
    return d;
}

double compose(const Digits& d)
{
    if (d.digits.empty())
        return 0.0;
    std::string s = d.negative ? "-" : "";
    s += "0.";
    s += d.digits;
    s += "e";
    s += std::to_string(d.pointPos);
    double out = 0;
    std::from_chars(s.data(), s.data() + s.size(), out);
    return out;
}

// Keeps the digits up to `places` after the point; `roundUp` decides on the dropped ones.
Digits cut(Digits d, int places, bool roundHalfUp)
{
    // A double has no digit beyond 10^-340 nor above 10^309: wider places change nothing.
    places = std::clamp(places, -400, 400);
    int keep = d.pointPos + places; // number of digits to keep
    if (keep >= static_cast<int>(d.digits.size()))
        return d;
    if (keep <= 0) {
        // Every digit is dropped; only a first dropped digit of 5 or more at the cut rounds up.
        Digits r;
        r.negative = d.negative;
        // keep is 0 when the first digit sits just after the cut: 0.07 at one place becomes 0.1,
        // and 60 at -2 becomes 100. Below 0 a zero lies in between, as for 0.007 at one place, and
        // the result is zero.
        if (roundHalfUp && keep == 0 && d.digits[0] >= '5') {
            r.digits = "1";
            r.pointPos = 1 - places;
        }
        return r;
    }
    bool up = roundHalfUp && d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        // Carries through the nines: 59.97 at one place goes from 599 to 600 and pointPos stays 2.
        // When all kept digits are nines, as in 9.97, 99 becomes 00, a 1 goes in front and the
        // point moves right, giving 10.
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        } else {
            ++d.digits[static_cast<size_t>(i)];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

} // namespace

double normalize(double v)
{
    return compose(decompose(v));
}

double round(double v, int places)
{
    return compose(cut(decompose(v), places, true));
}

double trunc(double v, int places)
{
    return compose(cut(decompose(v), places, false));
}

std::string toPlain(double v)
{
    Digits d = decompose(v);
    if (d.digits.empty())
        return "0";
    std::string out = d.negative ? "-" : "";
    int n = static_cast<int>(d.digits.size());
    if (d.pointPos <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-d.pointPos), '0');
        out += d.digits;
    } else if (d.pointPos >= n) {
        out += d.digits;
        out.append(static_cast<size_t>(d.pointPos - n), '0');
    } else {
        out += d.digits.substr(0, static_cast<size_t>(d.pointPos));
        out += '.';
        out += d.digits.substr(static_cast<size_t>(d.pointPos));
    }
    return out;
}

std::string format(double v, int decimals, char decimalSep, char groupSep)
{
    Digits d = cut(decompose(v), decimals, true);
    int n = static_cast<int>(d.digits.size());
    std::string intPart;
    std::string fracPart;
    for (int i = 0; i < std::max(d.pointPos, 0); ++i)
        intPart += i < n ? d.digits[static_cast<size_t>(i)] : '0';
    if (intPart.empty())
        intPart = "0";
    // Positions outside the stored digits read as zeros: 0.07 has pointPos -1, so its first
    // decimal is index -1, a filler, and its second is the 7.
    for (int i = 0; i < decimals; ++i) {
        int idx = d.pointPos + i;
        fracPart += (idx >= 0 && idx < n) ? d.digits[static_cast<size_t>(idx)] : '0';
    }
    if (groupSep) {
        std::string grouped;
        int count = 0;
        for (auto it = intPart.rbegin(); it != intPart.rend(); ++it) {
            if (count && count % 3 == 0)
                grouped.insert(grouped.begin(), groupSep);
            grouped.insert(grouped.begin(), *it);
            ++count;
        }
        intPart = grouped;
    }
    // A value rounded to zero loses its sign: -0.004 at two decimals gives 0,00.
    std::string out = (d.negative && !d.digits.empty()) ? "-" : "";
    out += intPart;
    if (decimals > 0) {
        out += decimalSep;
        out += fracPart;
    }
    return out;
}

std::optional<double> parse(std::string_view text, char decimalSep, char groupSep)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    std::string s;
    for (char c : text) {
        // Dropped wherever it stands, without checking for groups of three. This test must come
        // before the one for '.', which would refuse a '.' used as group separator.
        if (groupSep && c == groupSep)
            continue;
        if (c == decimalSep)
            s += '.';
        else if (c == '.' && decimalSep != '.')
            return std::nullopt;
        else
            s += c;
    }
    // Only sign, digits, one point and an exponent: from_chars alone would also take "inf",
    // "nan" or a second sign.
    std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    const std::size_t mantissaStart = i;
    int digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            ++digits;
        else if (s[i] == '.' && !point)
            point = true;
        else
            break;
    }
    // Also catches text made only of group separators, which leaves s empty.
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        const std::size_t expStart = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        if (i == expStart)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    double out = 0;
    // from_chars takes no '+', so it starts after the sign and the minus is put back at the end.
    // Numbers beyond the range of a double are refused.
    auto res = std::from_chars(s.data() + mantissaStart, s.data() + s.size(), out);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(out))
        return std::nullopt;
    return s[0] == '-' ? -out : out;
}

} // namespace base::decimal
