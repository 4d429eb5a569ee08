/*
 * Turns dates into text and text into dates under Oracle datetime format models. Both directions
 * start with tokenize(), which splits the format into elements and literals and rejects what it
 * does not know. formatDate() then walks the tokens and appends one piece of text for each, while
 * parseDate() hands them to a DateReader that moves through the input text alongside them. The
 * reader first collects the values it finds in optional slots, and only after the whole text is
 * consumed does it fill in defaults, check ranges and build the date. Failures leave as an
 * OracleError carrying the ORA code, and the current date comes in as an argument.
 */
#include "DateFormat.h"

#include "base/Text.h"
#include "sqlfuncs/Utf8.h"
#include "OracleError.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace sqlfuncs {
namespace {

// The meaning of a format element, apart from its spelling: HH and HH12 share Hour12, for example.
// A new element needs an entry in kPatterns and a case in both formatDate() and
// DateReader::read(). If it is not written in digits it must also be listed in isNumericElement(),
// whose default is true.
enum class Element {
    Literal, // punctuation or a quoted text
    SignedYear, Year4, Year3, Year2, Year1, RoundYear4, RoundYear2,
    Month, MonthAbbrev, MonthName,
    Day, DayOfYear, DayOfWeek, DayAbbrev, DayName,
    Hour12, Hour24, Minute, Second, SecondOfDay, Meridian, MeridianDots,
    Quarter, WeekOfMonth, WeekOfYear, IsoWeek, Century, Julian,
    FillMode, ExactMode,
};

// One piece of the format, in the order written. An unquoted literal holds exactly one byte, which
// is why the reader may look at text[0]; a quoted one may be longer or empty.
struct Token {
    Element element;
    std::string text; // as written (its case chooses the case of names); the literal's text
    // Quoted text must match the input exactly, while an unquoted literal is matched loosely
    // unless FX is on.
    bool quoted = false;
};

// The spelling must be in upper-case ASCII, because tokenize() upper-cases only the format's
// characters before comparing.
struct Pattern {
    std::string_view upper;
    Element element;
};

// Longest first where one element's name starts another's.
constexpr std::array kPatterns{
    Pattern{"SYYYY", Element::SignedYear}, Pattern{"YYYY", Element::Year4}, Pattern{"YYY", Element::Year3},
    Pattern{"YY", Element::Year2}, Pattern{"Y", Element::Year1}, Pattern{"RRRR", Element::RoundYear4},
    Pattern{"RR", Element::RoundYear2}, Pattern{"MONTH", Element::MonthName}, Pattern{"MON", Element::MonthAbbrev},
    Pattern{"MM", Element::Month}, Pattern{"MI", Element::Minute}, Pattern{"DDD", Element::DayOfYear},
    Pattern{"DD", Element::Day}, Pattern{"DAY", Element::DayName}, Pattern{"DY", Element::DayAbbrev},
    Pattern{"D", Element::DayOfWeek}, Pattern{"HH24", Element::Hour24}, Pattern{"HH12", Element::Hour12},
    Pattern{"HH", Element::Hour12}, Pattern{"SSSSS", Element::SecondOfDay}, Pattern{"SS", Element::Second},
    Pattern{"A.M.", Element::MeridianDots}, Pattern{"P.M.", Element::MeridianDots}, Pattern{"AM", Element::Meridian},
    Pattern{"PM", Element::Meridian}, Pattern{"Q", Element::Quarter}, Pattern{"WW", Element::WeekOfYear},
    Pattern{"W", Element::WeekOfMonth}, Pattern{"IW", Element::IsoWeek}, Pattern{"CC", Element::Century},
    Pattern{"J", Element::Julian}, Pattern{"FM", Element::FillMode}, Pattern{"FX", Element::ExactMode},
};

// Indexed by month - 1, so the order is part of the meaning: formatDate() looks names up by index
// and the reader turns the matched index back into a month.
constexpr std::array<std::string_view, 12> kMonthNames{"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO",
    "JULHO", "AGOSTO", "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
constexpr std::array<std::string_view, 12> kMonthAbbrevs{"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO",
    "SET", "OUT", "NOV", "DEZ"};
// The English tables serve reading only; formatDate() writes the Portuguese names.
constexpr std::array<std::string_view, 12> kEnglishMonthNames{"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE",
    "JULY", "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr std::array<std::string_view, 12> kEnglishMonthAbbrevs{"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL",
    "AUG", "SEP", "OCT", "NOV", "DEC"};
// Sunday first.
constexpr std::array<std::string_view, 7> kDayNames{"DOMINGO", "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
    "QUINTA-FEIRA", "SEXTA-FEIRA", "SÁBADO"};
constexpr std::array<std::string_view, 7> kDayAbbrevs{"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};
constexpr std::array<std::string_view, 7> kEnglishDayNames{"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY",
    "FRIDAY", "SATURDAY"};
constexpr std::array<std::string_view, 7> kEnglishDayAbbrevs{"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

// Julian day number of 1899-12-30, the day DateTime counts from.
constexpr std::int64_t kJulianOfBase = 2415019;

// Being noreturn, it lets callers use it as the last step of a branch without a return value.
// toDate() catches this exception type to give texts that hold a DATE a second try.
[[noreturn]] void fail(const char* message)
{
    throw OracleError(message);
}

// ASCII only, whatever the locale. The bytes of an accented letter count as not alphanumeric, so
// in a format they become literals and in the input they pass as separators.
bool isAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Splits a format into tokens, without regard to letter case: 'HH24:MI' gives Hour24, the literal
// ':' and Minute. Letters and digits must belong to a known element, so 'MONTHS' gives MonthName
// and then fails on the 'S' with ORA-01821. Free text therefore has to be quoted.
std::vector<Token> tokenize(std::string_view format)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '"') {
            const auto end = format.find('"', i + 1);
            if (end == std::string_view::npos)
                fail("ORA-01821: date format not recognized");
            tokens.push_back({Element::Literal, std::string(format.substr(i + 1, end - i - 1)), true});
            i = end + 1;
            continue;
        }
        // Each byte of punctuation becomes its own literal. A multi-byte character is split here,
        // but formatDate() appends the bytes in order and so restores it.
        if (!isAsciiAlnum(c)) {
            tokens.push_back({Element::Literal, std::string(1, c)});
            ++i;
            continue;
        }
        bool matched = false;
        // The first pattern that fits wins, so 'DDDD' is read as DDD followed by D.
        for (const Pattern& p : kPatterns) {
            if (i + p.upper.size() > format.size())
                continue;
            bool same = true;
            for (std::size_t k = 0; k < p.upper.size() && same; ++k)
                same = base::text::upperAscii(format[i + k]) == p.upper[k];
            if (!same)
                continue;
            tokens.push_back({p.element, std::string(format.substr(i, p.upper.size()))});
            i += p.upper.size();
            matched = true;
            break;
        }
        if (!matched)
            fail("ORA-01821: date format not recognized");
    }
    return tokens;
}

// The case of a name follows its element: "MON" -> "JAN", "Mon" -> "Jan", "mon" -> "jan".
std::string applyCase(std::string_view upperName, const std::string& written)
{
    // Only the first two characters decide. A lower-case first letter makes the whole name lower
    // case, whatever follows; an upper-case one followed by a character that is not lower case
    // leaves the name in capitals.
    const bool firstLower = !written.empty() && written[0] >= 'a' && written[0] <= 'z';
    const bool secondLower = written.size() > 1 && written[1] >= 'a' && written[1] <= 'z';
    if (firstLower)
        return utf8::lower(upperName);
    if (secondLower)
        return utf8::initcap(upperName);
    return std::string(upperName);
}

// Pads with trailing blanks to a width in characters, not bytes: 'MARÇO' counts as five although
// it takes six bytes in UTF-8. Here and in number(), fill is the FM state, so true means that no
// padding is added.
std::string padName(std::string name, std::size_t width, bool fill)
{
    const std::size_t len = utf8::length(name);
    if (!fill && len < width)
        name.append(width - len, ' ');
    return name;
}

template <std::size_t N>
std::size_t longestName(const std::array<std::string_view, N>& names)
{
    std::size_t w = 0;
    for (auto n : names)
        w = std::max(w, utf8::length(n));
    return w;
}

// Pads with leading zeros up to width but never cuts a longer number: 7 at width 2 gives '07', or
// '7' under FM. Zeros go in before the sign is added, so the width counts digits only.
std::string number(std::int64_t v, int width, bool fill)
{
    std::string s = std::to_string(v < 0 ? -v : v);
    if (!fill && static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return v < 0 ? "-" + s : s;
}

// Sunday = 1 ... Saturday = 7.
int sundayWeekday(const base::DateTime& d)
{
    return d.dayOfWeek() % 7 + 1;
}

// Moves to the Thursday of the date's week and counts that day's week within its own year, so days
// near New Year may belong to a neighbouring year. Monday 2024-12-30 moves to 2025-01-02, day 2,
// and gives week 1; Friday 2021-01-01 moves to 2020-12-31, day 366, and gives week 53.
int isoWeek(const base::DateTime& d)
{
    // The ISO week holds its Thursday; week 1 is the one with the year's first Thursday.
    const base::DateTime thursday = d.date().addDays(4 - d.dayOfWeek());
    return (thursday.dayOfYear() - 1) / 7 + 1;
}

} // namespace

// The format is tokenized in full before anything is written, so an unknown element raises
// ORA-01821 even when it stands last.
std::string formatDate(const base::DateTime& d, std::string_view format)
{
    const std::vector<Token> tokens = tokenize(format);
    std::string out;
    bool fill = false;
    const int year = d.year();
    for (const Token& t : tokens) {
        switch (t.element) {
        case Element::Literal: out += t.text; break;
        // FM is a switch that holds until the next FM: March 5 under 'FMDD/FMMM' gives '5/03'.
        case Element::FillMode: fill = !fill; break;
        case Element::ExactMode: break;
        // The leading blank keeps the place of a sign; FM drops it together with the zeros.
        case Element::SignedYear: out += (fill ? "" : " ") + number(year, 4, fill); break;
        case Element::Year4:
        case Element::RoundYear4: out += number(year, 4, fill); break;
        case Element::Year3: out += number(year % 1000, 3, fill); break;
        case Element::Year2:
        case Element::RoundYear2: out += number(year % 100, 2, fill); break;
        case Element::Year1: out += number(year % 10, 1, fill); break;
        case Element::Month: out += number(d.month(), 2, fill); break;
        case Element::MonthAbbrev: out += applyCase(kMonthAbbrevs[static_cast<std::size_t>(d.month() - 1)], t.text); break;
        case Element::MonthName:
            out += padName(applyCase(kMonthNames[static_cast<std::size_t>(d.month() - 1)], t.text), longestName(kMonthNames), fill);
            break;
        case Element::Day: out += number(d.day(), 2, fill); break;
        case Element::DayOfYear: out += number(d.dayOfYear(), 3, fill); break;
        case Element::DayOfWeek: out += number(sundayWeekday(d), 1, fill); break;
        case Element::DayAbbrev: out += applyCase(kDayAbbrevs[static_cast<std::size_t>(sundayWeekday(d) - 1)], t.text); break;
        case Element::DayName:
            out += padName(applyCase(kDayNames[static_cast<std::size_t>(sundayWeekday(d) - 1)], t.text), longestName(kDayNames), fill);
            break;
        // Maps 0..23 to 12, 1..11, 12, 1..11: hour 0 gives 11 % 12 + 1 = 12 and hour 13 gives 24 %
        // 12 + 1 = 1.
        case Element::Hour12: out += number((d.hour() + 11) % 12 + 1, 2, fill); break;
        case Element::Hour24: out += number(d.hour(), 2, fill); break;
        case Element::Minute: out += number(d.minute(), 2, fill); break;
        case Element::Second: out += number(d.second(), 2, fill); break;
        case Element::SecondOfDay: out += number(d.hour() * 3600 + d.minute() * 60 + d.second(), 5, fill); break;
        case Element::Meridian: out += applyCase(d.hour() < 12 ? "AM" : "PM", t.text); break;
        case Element::MeridianDots: out += applyCase(d.hour() < 12 ? "A.M." : "P.M.", t.text); break;
        case Element::Quarter: out += number((d.month() - 1) / 3 + 1, 1, fill); break;
        // W and WW count blocks of seven days from the first of the month or year, whatever
        // weekday that is: days 1 to 7 are week 1, day 8 starts week 2.
        case Element::WeekOfMonth: out += number((d.day() - 1) / 7 + 1, 1, fill); break;
        case Element::WeekOfYear: out += number((d.dayOfYear() - 1) / 7 + 1, 2, fill); break;
        case Element::IsoWeek: out += number(isoWeek(d), 2, fill); break;
        // A century ends with its hundredth year: 2000 gives 2099 / 100 = 20 and 2001 gives 21.
        case Element::Century: out += number((year + 99) / 100, 2, fill); break;
        // date() drops the time of day first, so the division by the milliseconds of a day leaves
        // no remainder, also for days before the base date.
        case Element::Julian: out += number(d.date().msecs() / 86400000LL + kJulianOfBase, 7, fill); break;
        }
    }
    return out;
}

namespace {

// Reads one text once. The slots keep their values after read(), so a second call on the same
// object would meet them as duplicates.
class DateReader {
public:
    DateReader(std::string_view text, const base::DateTime& now) : text_(text), now_(now) {}

    base::DateTime read(const std::vector<Token>& tokens);

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    void skipSeparators();
    std::optional<int> readNumber(int width, bool exactWidth);
    template <std::size_t N>
    std::optional<int> readName(const std::array<std::string_view, N>& names);
    void set(std::optional<int>& slot, int value);
    int roundYear(int twoDigits) const;

    // A view, not a copy: the caller's text must outlive the reader, as it does in parseDate().
    std::string_view text_;
    // Byte offset of the next unread input; it only moves forward.
    std::size_t pos_ = 0;
    base::DateTime now_;
    // Whether FX is on. Like FM in formatting, each FX in the format flips it for the elements
    // after it.
    bool exact_ = false;
    // How many digits the last successful readNumber() took, which the value alone cannot tell:
    // '05' and '5' are both 5. RR and RRRR need it to tell a short year from a full one.
    int lastDigits_ = 0;

    // An empty slot means the text gave no such value. That is what lets set() detect a repeated
    // element and read() apply defaults at the end.
    std::optional<int> year_, month_, day_, dayOfYear_, hour_, minute_, second_, secondOfDay_, julian_;
    std::optional<int> pm_;
    bool twelveHour_ = false;
    std::optional<int> weekday_;
};

// Under FX nothing is skipped, so the input must have the next value exactly where the format
// expects it.
void DateReader::skipSeparators()
{
    if (exact_)
        return;
    while (!atEnd() && !isAsciiAlnum(text_[pos_]))
        ++pos_;
}

// Takes at most width digits, which is how unseparated input such as '20240131' splits correctly
// under 'YYYYMMDD'. Returns nothing when only separators were left, so the caller leaves its slot
// empty; input that remains but does not start with a digit is ORA-01858.
std::optional<int> DateReader::readNumber(int width, bool exactWidth)
{
    skipSeparators();
    if (atEnd())
        return std::nullopt;
    int value = 0;
    int digits = 0;
    while (digits < width && !atEnd() && isDigit(text_[pos_])) {
        value = value * 10 + (text_[pos_] - '0');
        ++pos_;
        ++digits;
    }
    if (digits == 0)
        fail("ORA-01858: a non-numeric character was found where a numeric was expected");
    lastDigits_ = digits;
    if (exactWidth && digits < width)
        fail("ORA-01862: the numeric value does not match the length of the format item");
    return value;
}

// Finds which name the remaining input starts with, in any letter case, and returns its index. The
// position moves past the name only on a match, so callers can try one table after another from
// the same place.
template <std::size_t N>
std::optional<int> DateReader::readName(const std::array<std::string_view, N>& names)
{
    skipSeparators();
    if (atEnd())
        return std::nullopt;
    const std::string rest = utf8::upper(text_.substr(pos_));
    std::optional<int> best;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < N; ++i)
        if (rest.rfind(names[i], 0) == 0 && names[i].size() > bestLength) {
            best = static_cast<int>(i);
            bestLength = names[i].size();
        }
    if (best) {
        // The upper-cased text may differ in bytes only beyond the name; the name's own bytes
        // keep their length for every letter these names use.
        pos_ += bestLength;
    }
    return best;
}

// Elements that share a slot exclude each other: YYYY with RR, or HH24 with HH12, raises ORA-01810
// once the text supplies both.
void DateReader::set(std::optional<int>& slot, int value)
{
    if (slot)
        fail("ORA-01810: format code appears twice");
    slot = value;
}

// Years 00..49 and 50..99 form two halves, and the result depends on which half the current year
// is in. In 2024, 49 gives 2049 and 50 gives 1950; in 2060, 49 gives 2149 and 50 gives 2050.
int DateReader::roundYear(int yy) const
{
    const int current = now_.year();
    const int century = current / 100;
    const int currentYy = current % 100;
    if (yy < 50)
        return (currentYy < 50 ? century : century + 1) * 100 + yy;
    return (currentYy < 50 ? century - 1 : century) * 100 + yy;
}

bool isNumericElement(Element e)
{
    switch (e) {
    case Element::Literal:
    case Element::MonthAbbrev:
    case Element::MonthName:
    case Element::DayAbbrev:
    case Element::DayName:
    case Element::Meridian:
    case Element::MeridianDots:
    case Element::FillMode:
    case Element::ExactMode:
        return false;
    default:
        return true;
    }
}

// Works in two stages: the loop stores what the text says, and the code after it combines the
// slots. Checks that need several values, such as the day against its month, have to wait for the
// second stage because the elements may come in any order.
base::DateTime DateReader::read(const std::vector<Token>& tokens)
{
    for (std::size_t ti = 0; ti < tokens.size(); ++ti) {
        const Token& t = tokens[ti];
        if (t.element == Element::FillMode)
            continue;
        if (t.element == Element::ExactMode) {
            exact_ = !exact_;
            continue;
        }
        // A text shorter than its format is accepted, and the remaining elements take their
        // defaults: '2024' under 'YYYY-MM-DD' gives the first day of the current month in 2024.
        if (atEnd())
            break;
        const bool nextIsNumeric = ti + 1 < tokens.size() && isNumericElement(tokens[ti + 1].element);
        std::optional<int> v;
        switch (t.element) {
        case Element::Literal:
            if (t.quoted) {
                if (text_.substr(pos_, t.text.size()) != t.text)
                    fail("ORA-01861: literal does not match format string");
                pos_ += t.text.size();
            } else if (exact_) {
                if (text_[pos_] != t.text[0])
                    fail("ORA-01861: literal does not match format string");
                // Without FX, a blank in the format matches any number of blanks, even none, and
                // other punctuation matches one separator of any kind. If the input is already at
                // a letter or digit nothing is consumed, so '20240131' also reads under
                // 'YYYY-MM-DD'.
                ++pos_;
            } else if (t.text[0] == ' ') {
                while (!atEnd() && text_[pos_] == ' ')
                    ++pos_;
            } else if (!isAsciiAlnum(text_[pos_])) {
                ++pos_;
            }
            break;
        case Element::SignedYear:
        case Element::Year4:
            // The digits are the year as they stand: '24' under YYYY is the year 24, with no
            // century added. YYY, YY and Y below complete theirs from the current year instead.
            if ((v = readNumber(4, exact_)))
                set(year_, *v);
            break;
        case Element::Year3:
            if ((v = readNumber(3, exact_)))
                set(year_, now_.year() / 1000 * 1000 + *v);
            break;
        case Element::Year2:
            if ((v = readNumber(2, exact_)))
                set(year_, now_.year() / 100 * 100 + *v);
            break;
        case Element::Year1:
            if ((v = readNumber(1, exact_)))
                set(year_, now_.year() / 10 * 10 + *v);
            break;
        case Element::RoundYear4:
        // RR accepts a four-digit year too, so '31/01/2024' reads under 'DD/MM/RR'. When a numeric
        // element follows directly, as in 'RRMMDD', it must stop at two digits or it would swallow
        // the month.
        case Element::RoundYear2: {
            // Two digits take the century nearest today; three or four are the year itself.
            const int width = t.element == Element::RoundYear4 || !nextIsNumeric ? 4 : 2;
            if ((v = readNumber(width, false)))
                set(year_, lastDigits_ <= 2 ? roundYear(*v) : *v);
            break;
        }
        case Element::Month:
            if ((v = readNumber(2, exact_)))
                set(month_, *v);
            break;
        case Element::MonthAbbrev:
        case Element::MonthName: {
            // Full names are tried before abbreviations in both languages. Otherwise 'JANUARY'
            // would match 'JAN' and leave 'UARY' in the input for the next element to fail on.
            v = readName(kMonthNames);
            if (!v)
                v = readName(kEnglishMonthNames);
            if (!v)
                v = readName(kMonthAbbrevs);
            if (!v)
                v = readName(kEnglishMonthAbbrevs);
            if (!v)
                fail("ORA-01843: not a valid month");
            set(month_, *v + 1);
            break;
        }
        case Element::Day:
            if ((v = readNumber(2, exact_)))
                set(day_, *v);
            break;
        case Element::DayOfYear:
            if ((v = readNumber(3, exact_)))
                set(dayOfYear_, *v);
            break;
        case Element::DayOfWeek:
            if ((v = readNumber(1, exact_))) {
                if (*v < 1 || *v > 7)
                    fail("ORA-01846: not a valid day of the week");
                set(weekday_, *v);
            }
            break;
        case Element::DayAbbrev:
        case Element::DayName: {
            // Full names come first here too, for the same reason as with months: 'DOM' would
            // otherwise match the start of 'DOMINGO'.
            v = readName(kDayNames);
            if (!v)
                v = readName(kEnglishDayNames);
            if (!v)
                v = readName(kDayAbbrevs);
            if (!v)
                v = readName(kEnglishDayAbbrevs);
            if (!v)
                fail("ORA-01846: not a valid day of the week");
            set(weekday_, *v + 1);
            break;
        }
        case Element::Hour12:
            // Recorded apart from the hour because AM or PM may come before or after it in the
            // format; the two are combined only after the loop.
            twelveHour_ = true;
            if ((v = readNumber(2, exact_))) {
                if (*v < 1 || *v > 12)
                    fail("ORA-01849: hour must be between 1 and 12");
                set(hour_, *v);
            }
            break;
        case Element::Hour24:
            if ((v = readNumber(2, exact_))) {
                if (*v > 23)
                    fail("ORA-01850: hour must be between 0 and 23");
                set(hour_, *v);
            }
            break;
        case Element::Minute:
            if ((v = readNumber(2, exact_))) {
                if (*v > 59)
                    fail("ORA-01851: minutes must be between 0 and 59");
                set(minute_, *v);
            }
            break;
        case Element::Second:
            if ((v = readNumber(2, exact_))) {
                if (*v > 59)
                    fail("ORA-01852: seconds must be between 0 and 59");
                set(second_, *v);
            }
            break;
        case Element::SecondOfDay:
            if ((v = readNumber(5, exact_))) {
                if (*v > 86399)
                    fail("ORA-01853: seconds in day must be between 0 and 86399");
                set(secondOfDay_, *v);
            }
            break;
        case Element::Meridian:
        case Element::MeridianDots: {
            // Either spelling is accepted for either element, so 'PM' in the text satisfies 'A.M.'
            // in the format. The dotted form is compared over four characters, the plain one over
            // two.
            skipSeparators();
            const std::string rest = utf8::upper(text_.substr(pos_, 4));
            if (rest.rfind("A.M.", 0) == 0 || rest.rfind("P.M.", 0) == 0) {
                set(pm_, rest[0] == 'P');
                pos_ += 4;
            } else if (rest.rfind("AM", 0) == 0 || rest.rfind("PM", 0) == 0) {
                set(pm_, rest[0] == 'P');
                pos_ += 2;
            } else {
                fail("ORA-01855: AM/A.M. or PM/P.M. required");
            }
            break;
        }
        case Element::Julian:
            if ((v = readNumber(7, exact_)))
                set(julian_, *v);
            break;
        case Element::Quarter:
        case Element::WeekOfMonth:
        case Element::WeekOfYear:
        case Element::IsoWeek:
        case Element::Century:
            fail("ORA-01820: format code cannot appear in date input format");
        case Element::FillMode:
        case Element::ExactMode:
            break;
        }
    }
    // Trailing blanks are tolerated; anything else left over is an error, such as the time in
    // '2024-01-31 10:00' under 'YYYY-MM-DD'.
    while (!atEnd() && text_[pos_] == ' ')
        ++pos_;
    if (!atEnd())
        fail("ORA-01830: date format picture ends before converting entire input string");

    // A Julian day fixes the whole date and replaces any year, month and day read from the text.
    // 2460341 minus the base 2415019 is 45322 days after 1899-12-30, which is 2024-01-31.
    if (julian_) {
        const auto base = base::DateTime::fromParts(1899, 12, 30).addDays(*julian_ - kJulianOfBase);
        if (base.year() < 1 || base.year() > 9999)
            fail("ORA-01854: julian date must be between 1 and 5373484");
        year_ = base.year();
        month_ = base.month();
        day_ = base.day();
    }
    const int year = year_.value_or(now_.year());
    if (year < 1 || year > 9999)
        fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    int month = month_.value_or(now_.month());
    if (month < 1 || month > 12)
        fail("ORA-01843: not a valid month");
    int day = day_.value_or(1);
    if (day < 1 || day > 31)
        fail("ORA-01847: day of month must be between 1 and last day of month");
    // The day of the year replaces both month and day, and needs the final year to be known: day
    // 60 is February 29 in 2024 but March 1 in 2023.
    if (dayOfYear_) {
        const int daysInYear = base::DateTime::isLeapYear(year) ? 366 : 365;
        if (*dayOfYear_ < 1 || *dayOfYear_ > daysInYear)
            fail("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
        const auto d = base::DateTime::fromParts(year, 1, 1).addDays(*dayOfYear_ - 1);
        month = d.month();
        day = d.day();
    }
    // Month and year have been validated by now. A day above 31 was already refused with
    // ORA-01847, so this catches dates such as February 30.
    if (day > base::DateTime::daysInMonth(year, month))
        fail("ORA-01839: date not valid for month specified");
    int hour = hour_.value_or(0);
    // AM or PM changes the hour only together with HH or HH12; with HH24 it is read but has no
    // effect. Twelve becomes 0 before the afternoon is added, so 12 AM is 0, 12 PM is 12 and 3 PM
    // is 15.
    if (twelveHour_ && pm_) {
        if (hour == 12)
            hour = 0;
        if (*pm_)
            hour += 12;
    }
    int minute = minute_.value_or(0);
    int second = second_.value_or(0);
    // Seconds of the day replace hour, minute and second together: 45000 gives 45000 / 3600 = 12,
    // 750 % 60 = 30 and 0, that is 12:30:00.
    if (secondOfDay_) {
        hour = *secondOfDay_ / 3600;
        minute = *secondOfDay_ / 60 % 60;
        second = *secondOfDay_ % 60;
    }
    return base::DateTime::fromParts(year, month, day, hour, minute, second);
}

} // namespace

// The format is checked before any input is read, so a bad one raises ORA-01821 whatever the text
// holds. A fresh reader for each call keeps values from leaking between texts.
base::DateTime parseDate(std::string_view text, std::string_view format, const base::DateTime& now)
{
    const std::vector<Token> tokens = tokenize(format);
    DateReader reader(text, now);
    return reader.read(tokens);
}

} // namespace sqlfuncs
