/*
 * Reads a display mask once into sections and writes numbers and dates by it. The constructor
 * splits the mask at ';' and parseSection() reduces each part to literal text, counts and flags;
 * number() picks a section by the sign of the rounded value, and apply() fills it with digits from
 * decimal::format. date() does not use the sections: it walks the raw mask on every call.
 */
#include "base/DisplayFormat.h"

#include "base/Decimal.h"

#include <cmath>

namespace base {

namespace {

std::string twoDigits(int v)
{
    return {static_cast<char>('0' + (v / 10) % 10), static_cast<char>('0' + v % 10)};
}

bool isDigitSpec(char c)
{
    return c == '0' || c == '#' || c == ',' || c == '.';
}

// The mask split at ';' outside quotes.
std::vector<std::string_view> splitSections(std::string_view mask)
{
    // The views point into the mask; parseSection() copies what it needs out of them. An unclosed
    // quote runs to the end, and a final ';' yields an empty last section.
    std::vector<std::string_view> parts;
    char quote = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const char c = mask[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            parts.push_back(mask.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(mask.substr(start));
    return parts;
}

} // namespace

DisplayFormat::DisplayFormat(std::string_view mask) : mask_(mask)
{
    if (mask_.empty())
        return;
    for (std::string_view part : splitSections(mask_))
        sections_.push_back(parseSection(part));
}

// An unquoted '.' or ',' counts as a digit place even amid words, so text that contains one must
// be quoted.
DisplayFormat::Section DisplayFormat::parseSection(std::string_view text)
{
    Section s;
    bool afterPoint = false;
    char quote = 0;
    for (const char c : text) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                (s.hasDigits ? s.suffix : s.prefix) += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        if (!isDigitSpec(c)) {
            (s.hasDigits ? s.suffix : s.prefix) += c;
            continue;
        }
        // Literal text between digit places goes after the number.
        s.hasDigits = true;
        if (c == '.') {
            afterPoint = true;
        } else if (c == ',') {
            if (!afterPoint)
                s.groups = true;
        } else if (afterPoint) {
            // Every decimal up to the last '0' is always shown.
            if (c == '0') {
                // A '0' also makes the '#' places before it fixed: .0#0 goes from 1 fixed, to 1
                // fixed and 1 optional, to 3 fixed.
                s.fixedDecimals += s.optionalDecimals + 1;
                s.optionalDecimals = 0;
            } else {
                ++s.optionalDecimals;
            }
        } else if (c == '0') {
            // '#' before the point counts nothing, because apply() writes all significant integer
            // digits anyway; '0' sets a minimum.
            ++s.integerZeros;
        }
    }
    return s;
}

std::string DisplayFormat::apply(const Section& s, double magnitude)
{
    if (!s.hasDigits)
        return s.prefix + s.suffix;
    std::string digits = decimal::format(magnitude, s.fixedDecimals + s.optionalDecimals, ',', s.groups ? '.' : 0);
    const auto comma = digits.find(',');
    if (comma != std::string::npos) {
        // Only zeros in '#' places may go: 1.5 under 0.00## starts as 1,5000 and ends as 1,50. If
        // no decimal is left the comma goes too, so 2 under 0.## is 2.
        int removable = s.optionalDecimals;
        while (removable > 0 && digits.back() == '0') {
            digits.pop_back();
            --removable;
        }
        if (digits.size() == comma + 1)
            digits.pop_back();
    }
    const std::size_t intEnd = std::min(digits.find(','), digits.size());
    // Counts digits one by one, since intEnd also spans the group separators.
    int intDigits = 0;
    for (std::size_t i = 0; i < intEnd; ++i)
        intDigits += digits[i] >= '0' && digits[i] <= '9';
    // Zero itself under #.## ends up with no digits, just prefix and suffix.
    if (intEnd == 1 && digits[0] == '0' && s.integerZeros == 0) {
        digits.erase(0, 1); // "#.##" writes 0,5 as ",5"
    } else {
        for (; intDigits < s.integerZeros; ++intDigits)
            digits.insert(0, 1, '0');
    }
    return s.prefix + digits + s.suffix;
}

std::string DisplayFormat::number(double value) const
{
    if (sections_.empty()) {
        std::string plain = decimal::toPlain(value);
        for (char& c : plain)
            if (c == '.')
                c = ',';
        return plain;
    }
    const Section& positive = sections_[0];
    const int places = positive.fixedDecimals + positive.optionalDecimals;
    // The sign is judged after rounding to the positive section's decimals, so -0.004 under 0.00
    // is written 0,00 without a minus and takes the zero section if there is one.
    const double rounded = decimal::round(value, places);
    // Text without digit places lands in the prefix, so testing the suffix is not needed. A
    // missing or empty section falls back to the positive one.
    auto given = [this](std::size_t i) {
        return sections_.size() > i && (sections_[i].hasDigits || !sections_[i].prefix.empty());
    };
    if (rounded == 0 && given(2))
        return apply(sections_[2], 0);
    if (rounded < 0 && given(1))
        return apply(sections_[1], -value);
    std::string text = apply(positive, std::fabs(value));
    // The minus goes between text and number: -1234 under Total:,0 gives Total:-1.234.
    if (rounded < 0)
        text.insert(positive.prefix.size(), 1, '-');
    return text;
}

std::string DisplayFormat::date(const base::DateTime& d) const
{
    if (mask_.empty())
        return d.toBr();
    std::string out;
    // Decides whether 'm' is minutes: set by an hour, kept over ':', blanks, quoted text, n and s,
    // and cleared by the rest. In dd/mm/yyyy hh:mm the first mm is the month and the second the
    // minute; a later m is a month again.
    bool afterHour = false;
    const std::string& fmt = mask_;
    for (std::size_t i = 0; i < fmt.size();) {
        const char c = fmt[i];
        if (c == '\'' || c == '"') {
            const auto end = fmt.find(c, i + 1);
            out += fmt.substr(i + 1, (end == std::string::npos ? fmt.size() : end) - i - 1);
            i = end == std::string::npos ? fmt.size() : end + 1;
            continue;
        }
        const char lc = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        std::size_t n = 0;
        if (lc == 'd' || lc == 'm' || lc == 'y' || lc == 'h' || lc == 'n' || lc == 's')
            while (i + n < fmt.size() && (fmt[i + n] == lc || fmt[i + n] == lc - 'a' + 'A'))
                ++n;
        if (n == 0) {
            if (c != ':' && c != ' ')
                afterHour = false;
            out += c;
            ++i;
            continue;
        }
        auto part = [&](int v) { return n >= 2 ? twoDigits(v) : std::to_string(v); };
        switch (lc) {
        case 'd': out += part(d.day()); afterHour = false; break;
        case 'y': out += n >= 4 ? std::to_string(d.year()) : twoDigits(d.year() % 100); afterHour = false; break;
        case 'h': out += part(d.hour()); afterHour = true; break;
        case 'n': out += part(d.minute()); break;
        case 's': out += part(d.second()); break;
        case 'm': out += part(afterHour ? d.minute() : d.month()); afterHour = false; break;
        }
        i += n;
    }
    return out;
}

int DisplayFormat::fixedDecimals() const
{
    if (sections_.empty() || !sections_[0].hasDigits)
        return -1;
    // '#' decimals are not counted: 0.00## gives 2.
    return sections_[0].fixedDecimals;
}

bool DisplayFormat::hasTimeParts() const
{
    if (mask_.empty())
        return false;
    // 'm' is not looked for: it means minutes only after an hour letter, which already answers the
    // question.
    for (const char c : mask_)
        if (c == 'h' || c == 'H' || c == 'n' || c == 'N' || c == 's' || c == 'S')
            return true;
    return false;
}

} // namespace base
