/*
 * Turns numbers into text and text into numbers, with or without an Oracle format model. A model
 * is parsed into a NumberModel first, and both directions work from that structure. Formatting
 * rounds the value to a plain text with '.', places its digits into the model's slots from the
 * right, then adds separators, sign and padding. Reading strips the sign and separators that the
 * model permits, rebuilds a plain text and gives it to the same scanner that reads texts without a
 * model. A malformed model raises ORA-01481, an unreadable text ORA-01722.
 */
#include "NumberFormat.h"

#include "base/Decimal.h"
#include "base/Text.h"
#include "OracleError.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <vector>

namespace sqlfuncs {
namespace {

// Being [[noreturn]], this tells the compiler that a caller's code after a failed check, such as
// *n, runs only with a value present.
[[noreturn]] void invalidNumber()
{
    throw OracleError("ORA-01722: invalid number");
}

[[noreturn]] void invalidModel()
{
    throw OracleError("ORA-01481: invalid number format model");
}

std::string integerText(std::int64_t v)
{
    // The longest int64 text has 20 characters, a minus and 19 digits, so to_chars cannot run out
    // of room.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Reads sign, digits, one `decimal` and an exponent; the text must be nothing else.
std::optional<Number> readNumber(std::string_view text, char decimal)
{
    text = base::text::trim(text);
    std::string canonical;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        // Only the minus is copied, because std::from_chars does not accept a leading '+'.
        if (text[i] == '-')
            canonical += '-';
        ++i;
    }
    int mantissaDigits = 0;
    bool point = false;
    bool exponent = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            canonical += c;
            // A second decimal character ends the loop and is then rejected as leftover text, so
            // "1.2.3" is no number.
            ++mantissaDigits;
        } else if (c == decimal && !point) {
            canonical += '.';
            point = true;
        } else {
            break;
        }
    }
    // At least one digit is needed on either side of the point: ".5" and "5." pass, "." and "-" do
    // not.
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        exponent = true;
        canonical += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            canonical += text[i++];
        int expDigits = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++expDigits)
            canonical += text[i];
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    const char* first = canonical.data();
    const char* last = canonical.data() + canonical.size();
    // Plain digits are tried as int64 to stay exact. If they overflow it, control falls through
    // and the same text is read as a double.
    if (!point && !exponent) {
        std::int64_t v = 0;
        auto res = std::from_chars(first, last, v);
        if (res.ec == std::errc() && res.ptr == last)
            return Number::ofInteger(v);
    }
    double d = 0;
    auto res = std::from_chars(first, last, d);
    // An exponent too large for a double, as in "1e999", ends here as nullopt and not as infinity.
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(d))
        return std::nullopt;
    return Number::ofReal(d);
}

// The parsed elements of a number format model.
struct NumberModel {
    enum class Sign { Default, LeadingS, TrailingS, TrailingMinus, Brackets };
    bool fillMode = false;
    bool blankZero = false;
    bool textMinimum = false;
    Sign sign = Sign::Default;
    std::string intPart; // '9', '0', ',' and 'G' from left to right
    bool hasPoint = false;
    char pointKind = 0; // '.' or 'D'
    std::string fracPart; // '9' and '0'

    // Counts digit positions only; separators take up width but hold no digit, so "9G999" has 4
    // slots.
    int intSlots() const
    {
        int n = 0;
        for (char c : intPart)
            n += (c == '9' || c == '0');
        return n;
    }
    // Every element takes one character, plus one for the sign or two for the brackets: "9G999D99"
    // gives 5 + 2 + 1 positions and a width of 9.
    int width() const
    {
        const int positions = static_cast<int>(intPart.size() + fracPart.size()) + (hasPoint ? 1 : 0);
        return positions + (sign == Sign::Brackets ? 2 : 1);
    }
};

// `at` must not exceed the size of s, or substr throws; a tail shorter than `what` simply compares
// unequal.
bool startsWith(std::string_view s, std::size_t at, std::string_view what)
{
    return s.substr(at, what.size()) == what;
}

NumberModel parseModel(std::string_view format)
{
    std::string f;
    for (char c : format)
        f += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    NumberModel m;
    // The text minimum is accepted only as the whole model, so TM next to other elements falls
    // through to the loop and is refused there.
    if (f == "TM" || f == "TM9" || f == "FMTM" || f == "FMTM9") {
        m.textMinimum = true;
        return m;
    }
    bool digitsSeen = false;
    bool ended = false; // a trailing sign element closes the model
    std::size_t i = 0;
    while (i < f.size()) {
        // Whatever follows a trailing sign is refused, so "999MI9" is an invalid model.
        if (ended)
            invalidModel();
        const char c = f[i];
        if (!digitsSeen && startsWith(f, i, "FM")) {
            m.fillMode = true;
            i += 2;
        } else if (!digitsSeen && c == 'B') {
            m.blankZero = true;
            ++i;
        } else if (c == 'S') {
            if (m.sign != NumberModel::Sign::Default)
                invalidModel();
            // The same letter means a leading sign before the first digit or point and a trailing
            // one after it. Only the trailing form closes the model.
            m.sign = digitsSeen ? NumberModel::Sign::TrailingS : NumberModel::Sign::LeadingS;
            ended = digitsSeen;
            ++i;
        } else if (digitsSeen && startsWith(f, i, "MI")) {
            if (m.sign != NumberModel::Sign::Default)
                invalidModel();
            m.sign = NumberModel::Sign::TrailingMinus;
            ended = true;
            i += 2;
        } else if (digitsSeen && startsWith(f, i, "PR")) {
            if (m.sign != NumberModel::Sign::Default)
                invalidModel();
            m.sign = NumberModel::Sign::Brackets;
            ended = true;
            i += 2;
        } else if (c == '9' || c == '0') {
            (m.hasPoint ? m.fracPart : m.intPart) += c;
            digitsSeen = true;
            ++i;
        } else if (c == ',' || c == 'G') {
            // A group separator needs a digit before it and cannot follow the decimal point.
            if (m.hasPoint || m.intSlots() == 0)
                invalidModel();
            m.intPart += c;
            ++i;
        } else if (c == '.' || c == 'D') {
            if (m.hasPoint)
                invalidModel();
            m.hasPoint = true;
            m.pointKind = c;
            // The point counts as a digit here, so that in ".99S" or ".MI" the sign is taken as
            // trailing.
            digitsSeen = true;
            ++i;
        } else {
            invalidModel();
        }
    }
    // A leading S needs at least one digit slot; "S" or "S." alone is refused.
    if (m.sign == NumberModel::Sign::LeadingS && m.intSlots() + static_cast<int>(m.fracPart.size()) == 0)
        invalidModel();
    return m;
}

// The value rounded half away from zero to `decimals` and written plainly with '.'.
std::string fixedText(const Number& value, int decimals)
{
    // Integers never pass through a double, which would lose digits beyond 2^53; with 2 decimals,
    // 5 becomes "5.00".
    if (value.isInteger) {
        std::string s = integerText(value.integer);
        if (decimals > 0)
            s += '.' + std::string(static_cast<std::size_t>(decimals), '0');
        return s;
    }
    return base::decimal::format(value.real, decimals, '.', 0);
}

std::string scientificText(double v, char decimal)
{
    char buf[64];
    // One digit before the point and 14 after it make 15 significant digits.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    std::string s(buf, res.ptr);
    const auto e = s.find('e');
    std::string mantissa = s.substr(0, e);
    std::string exp = s.substr(e + 1);
    if (mantissa.find('.') != std::string::npos) {
        // The loop stops at the point at the latest, so "1.00000000000000" shrinks to "1." and the
        // next test drops the point.
        while (mantissa.back() == '0')
            mantissa.pop_back();
        if (mantissa.back() == '.')
            mantissa.pop_back();
    }
    for (char& c : mantissa)
        if (c == '.')
            c = decimal;
    return mantissa + "E" + exp;
}

} // namespace

std::optional<Number> readSqlNumber(std::string_view text)
{
    return readNumber(text, '.');
}

std::string numberText(const Number& value, char decimal)
{
    if (value.isInteger)
        return integerText(value.integer);
    if (std::isnan(value.real))
        return "NaN";
    if (std::isinf(value.real))
        return value.real < 0 ? "-~" : "~";
    std::string s = base::decimal::toPlain(value.real);
    // The length is measured with '.' and before the leading zero is dropped.
    if (s.size() > 64)
        return scientificText(base::decimal::normalize(value.real), decimal);
    // The zero before the point goes, but the minus stays: -0.5 becomes "-.5", and "-,5" when the
    // decimal character is ','.
    if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    for (char& c : s)
        if (c == '.')
            c = decimal;
    return s;
}

std::string formatNumber(const Number& value, std::string_view format, const Nls& nls)
{
    const NumberModel m = parseModel(format);
    if (m.textMinimum)
        return numberText(value, nls.decimal);
    // NaN and infinity have no digits to place, so they are shown like a number that does not fit.
    if (!value.isInteger && !std::isfinite(value.real))
        return std::string(static_cast<std::size_t>(m.width()), '#');

    const int fracSlots = static_cast<int>(m.fracPart.size());
    // Rounding precedes the slot check because it can add a digit: 999.5 under "999" becomes
    // "1000", needs 4 slots and gives "####".
    std::string fixed = fixedText(value, fracSlots);
    bool negative = !fixed.empty() && fixed[0] == '-';
    if (negative)
        fixed.erase(0, 1);
    const auto point = fixed.find('.');
    std::string intDigits = fixed.substr(0, point);
    std::string fracDigits = point == std::string::npos ? std::string() : fixed.substr(point + 1);
    // Leading zeros are dropped, so a zero integer part becomes empty and needs no slot; 0.5
    // therefore fits ".99".
    intDigits.erase(0, intDigits.find_first_not_of('0'));
    const bool zero = intDigits.empty() && fracDigits.find_first_not_of('0') == std::string::npos;
    // A value that rounds to zero loses its minus, as -0.004 does with two decimals.
    negative = negative && !zero;

    const int width = m.width();
    const int intSlots = m.intSlots();
    if (static_cast<int>(intDigits.size()) > intSlots)
        return std::string(static_cast<std::size_t>(width), '#');
    if (m.blankZero && zero)
        return m.fillMode ? std::string() : std::string(static_cast<std::size_t>(width), ' ');

    // The fraction: in fill mode, trailing zeros under '9' go away.
    std::size_t fracKeep = fracDigits.size();
    // fracDigits and fracPart have the same length, so one index serves both. Under "FM990.09",
    // 1.5 keeps "5" and 1 keeps "0", since the '0' slot stops the loop.
    if (m.fillMode)
        while (fracKeep > 0 && m.fracPart[fracKeep - 1] == '9' && fracDigits[fracKeep - 1] == '0')
            --fracKeep;

    // The integer part, filled from the right; from the leftmost '0' on, missing digits are zeros.
    int firstZeroSlot = intSlots;
    {
        int slot = 0;
        for (char c : m.intPart) {
            // Slots are numbered from the left without separators. In "9099" the first '0' is slot
            // 1, so 5 prints as "005" with slot 0 blank.
            if (c == '0') {
                firstZeroSlot = slot;
                break;
            }
            if (c == '9')
                ++slot;
        }
    }
    std::string intChars(m.intPart.size(), ' ');
    std::vector<bool> printed(m.intPart.size(), false);
    int fromRight = 0;
    int lastDigitPos = -1;
    for (int j = static_cast<int>(m.intPart.size()) - 1; j >= 0; --j) {
        const char c = m.intPart[static_cast<std::size_t>(j)];
        if (c != '9' && c != '0')
            continue;
        if (lastDigitPos < 0)
            lastDigitPos = j;
        // fromRight counts the slots already passed, so this is the current slot's number from the
        // left, comparable with firstZeroSlot.
        const int slot = intSlots - 1 - fromRight;
        if (fromRight < static_cast<int>(intDigits.size())) {
            intChars[static_cast<std::size_t>(j)] = intDigits[intDigits.size() - 1 - static_cast<std::size_t>(fromRight)];
            printed[static_cast<std::size_t>(j)] = true;
        } else if (slot >= firstZeroSlot) {
            intChars[static_cast<std::size_t>(j)] = '0';
            printed[static_cast<std::size_t>(j)] = true;
        }
        ++fromRight;
    }
    // A zero integer part shows one '0' when nothing else would show (no decimals to print).
    const bool anyIntPrinted = lastDigitPos >= 0 && printed[static_cast<std::size_t>(lastDigitPos)];
    // The last slot is filled first, so if it is blank, all are. 0 under "999" then shows "0", and
    // 0 under "FM9D99" shows "0" before the point, while 0.5 under "9D9" keeps the slot blank.
    if (!anyIntPrinted && lastDigitPos >= 0 && (!m.hasPoint || (m.fillMode && fracKeep == 0))) {
        intChars[static_cast<std::size_t>(lastDigitPos)] = '0';
        printed[static_cast<std::size_t>(lastDigitPos)] = true;
    }
    // A separator appears only after a printed digit: 12 under "9G999" leaves the G position
    // blank, 1234 fills it.
    bool seenPrinted = false;
    for (std::size_t j = 0; j < m.intPart.size(); ++j) {
        const char c = m.intPart[j];
        if (c == '9' || c == '0') {
            seenPrinted = seenPrinted || printed[j];
        } else if (seenPrinted) {
            intChars[j] = c == 'G' ? nls.group : ',';
        }
    }

    std::string body = intChars;
    // The point is written even when fill mode removed all the decimals, so 5 under "FM9D9" ends
    // with the decimal character.
    if (m.hasPoint)
        body += m.pointKind == 'D' ? nls.decimal : '.';
    body += fracDigits.substr(0, fracKeep);
    // Blanks stand only at the front, because slots fill from the right. Removing them before the
    // sign is added puts the sign next to the first character: -12 under "9999" is "-12", then
    // padded to "  -12".
    body.erase(0, body.find_first_not_of(' '));

    std::string out;
    switch (m.sign) {
    case NumberModel::Sign::Default:
        out = (negative ? "-" : (m.fillMode ? "" : " ")) + body;
        break;
    case NumberModel::Sign::LeadingS:
        out = (negative ? "-" : "+") + body;
        break;
    case NumberModel::Sign::TrailingS:
        out = body + (negative ? "-" : "+");
        break;
    case NumberModel::Sign::TrailingMinus:
        out = body + (negative ? "-" : (m.fillMode ? "" : " "));
        break;
    case NumberModel::Sign::Brackets:
        // Without FM a value that is not negative gets a blank on each side, which keeps its
        // digits in line with those of a bracketed one.
        out = negative ? "<" + body + ">" : (m.fillMode ? body : " " + body + " ");
        break;
    }
    // Padding goes on the left, so results of one model align on the right. With '.' as group and
    // ',' as decimal, 1234.5 under "9G999D99" is " 1.234,50", already 9 wide.
    if (!m.fillMode && static_cast<int>(out.size()) < width)
        out.insert(0, static_cast<std::size_t>(width) - out.size(), ' ');
    return out;
}

Number parseNumber(std::string_view text, const Nls& nls)
{
    // Only the session decimal character counts here and group separators are refused; with ',' as
    // decimal, "1.5" is an error.
    auto n = readNumber(text, nls.decimal);
    if (!n)
        invalidNumber();
    return *n;
}

Number parseNumber(std::string_view text, std::string_view format, const Nls& nls)
{
    // The model is parsed before the text is looked at, so a bad model is reported even when the
    // text is bad too.
    const NumberModel m = parseModel(format);
    if (m.textMinimum)
        return parseNumber(text, nls);
    std::string_view s = base::text::trim(text);
    bool negative = false;
    auto takeFront = [&](char c) {
        if (!s.empty() && s.front() == c) {
            s.remove_prefix(1);
            return true;
        }
        return false;
    };
    auto takeBack = [&](char c) {
        if (!s.empty() && s.back() == c) {
            s.remove_suffix(1);
            return true;
        }
        return false;
    };
    // The sign is taken off first, so the digit loop below refuses any other sign. S requires an
    // explicit '+' or '-', while the other styles accept a text without a sign.
    switch (m.sign) {
    case NumberModel::Sign::LeadingS:
        if (takeFront('-'))
            negative = true;
        else if (!takeFront('+'))
            invalidNumber();
        break;
    case NumberModel::Sign::TrailingS:
        if (takeBack('-'))
            negative = true;
        else if (!takeBack('+'))
            invalidNumber();
        break;
    case NumberModel::Sign::TrailingMinus:
        negative = takeBack('-');
        break;
    case NumberModel::Sign::Brackets:
        if (takeFront('<')) {
            if (!takeBack('>'))
                invalidNumber();
            negative = true;
        }
        break;
    case NumberModel::Sign::Default:
        if (takeFront('-'))
            negative = true;
        else
            takeFront('+');
        break;
    }
    // Separators are accepted only if the model has that kind, and they are dropped wherever they
    // stand before the point.
    const bool usesG = m.intPart.find('G') != std::string::npos;
    const bool usesComma = m.intPart.find(',') != std::string::npos;
    const char pointChar = m.pointKind == 'D' ? nls.decimal : '.';
    std::string canonical = negative ? "-" : "";
    int intCount = 0;
    int fracCount = 0;
    bool inFraction = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            canonical += c;
            (inFraction ? fracCount : intCount) += 1;
        } else if (m.hasPoint && !inFraction && c == pointChar) {
            inFraction = true;
            canonical += '.';
        } else if (!inFraction && ((usesG && c == nls.group) || (usesComma && c == ','))) {
            continue;
        } else {
            invalidNumber();
        }
    }
    // Digits are counted as written, leading zeros included, so "0012" does not fit "99". Fewer
    // digits than slots are accepted.
    if (intCount + fracCount == 0 || intCount > m.intSlots() || fracCount > static_cast<int>(m.fracPart.size()))
        invalidNumber();
    // canonical uses '.' whatever the session says: "1.234,5" under "9G999D99" arrives as
    // "1234.5". Without a point the result stays an exact integer if it fits int64.
    auto n = readNumber(canonical, '.');
    if (!n)
        invalidNumber();
    return *n;
}

} // namespace sqlfuncs
