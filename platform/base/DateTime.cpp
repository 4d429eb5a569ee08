/*
 * Keeps a moment as one signed count of milliseconds, ms_, from 1899-12-30 00:00, and converts it
 * to and from calendar parts and text. Everything built from parts goes through fromParts, and the
 * getters undo it by splitting ms_ into a day number and a time of day. The calendar arithmetic
 * counts days from 1970, so kEpochShift is subtracted on the way in and added on the way out. The
 * parsers check ranges before calling fromParts, which checks nothing itself.
 */
#include "base/DateTime.h"

#include "base/Text.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace base {
namespace {

constexpr std::int64_t kMsPerDay = 86400000LL;
// Days from 1970-01-01 to 1899-12-30.
constexpr std::int64_t kEpochShift = -25569;

// Howard Hinnant's days_from_civil / civil_from_days (public domain algorithms).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years run from March here, so January and February belong to the year before and the leap
    // day falls at the very end.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted first to round down: year -1
    // gives era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year, from 0. Five months from March hold 153 days, which the formula
    // spreads correctly: April 1 gives (153 + 2) / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01: y is 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 -
    // 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing by 365. On the last day of an era, 146096 - 100 + 4
    // - 1 = 145999 still gives year 399; without the last term it would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March as 0. With doy 306, mp is 10, the day 1 and the month 1; January
    // and February then add one to the year.
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

// Rounds down, so moments before 1899-12-30 fall on the right day: -1 ms gives day -1, leaving
// 86399999 ms, or 23:59:59.999.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Takes exactly `len` digits, with no sign or blank, and leaves `out` untouched on failure. The
// length is tested before any character is read.
bool readInt(std::string_view s, size_t pos, size_t len, int& out)
{
    if (pos + len > s.size())
        return false;
    int v = 0;
    for (size_t i = pos; i < pos + len; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}


} // namespace

bool DateTime::isLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DateTime::daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12)
        return 0;
    // February of a leap year is the one exception to the table; an impossible month gave 0 above.
    return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

bool DateTime::validParts(int y, int m, int d, int hh, int mi, int ss)
{
    return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m) && hh >= 0
        && hh < 24 && mi >= 0 && mi < 60 && ss >= 0 && ss < 60;
}

DateTime DateTime::fromParts(int y, int m, int d, int hh, int mi, int ss, int ms)
{
    // Subtracting the negative shift adds 25569: 1900-01-01 is day -25567 from 1970 and so day 2
    // here.
    std::int64_t days = daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - kEpochShift;
    return fromMsecs(days * kMsPerDay + ((hh * 60LL + mi) * 60LL + ss) * 1000LL + ms);
}

DateTime DateTime::fromDays(double days)
{
    // Rounded, since a fraction of a day is seldom exact in binary. Negative values run straight
    // back: -0.25 is 1899-12-29 18:00.
    return fromMsecs(static_cast<std::int64_t>(std::llround(days * kMsPerDay)));
}

DateTime DateTime::now()
{
    using namespace std::chrono;
    auto tp = system_clock::now();
    // The result is local time. The calendar fields and the milliseconds come from the same clock
    // reading, so they belong to the same moment.
    std::time_t t = system_clock::to_time_t(tp);
    std::tm tm{};
    localtime_r(&t, &tm);
    int ms = static_cast<int>(duration_cast<milliseconds>(tp.time_since_epoch()).count() % 1000);
    return fromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
}

std::optional<DateTime> DateTime::parseIso(std::string_view s)
{
    s = text::trimSpaces(s);
    int y, m, d, hh = 0, mi = 0, ss = 0, ms = 0;
    // The length test stands before the fixed positions are read. Accepted are a date alone, or
    // one followed by HH:MM, then optional seconds, then an optional fraction.
    if (!readInt(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !readInt(s, 5, 2, m) || s[7] != '-'
        || !readInt(s, 8, 2, d))
        return std::nullopt;
    if (s.size() > 10) {
        if ((s[10] != ' ' && s[10] != 'T') || !readInt(s, 11, 2, hh) || s.size() < 16 || s[13] != ':'
            || !readInt(s, 14, 2, mi))
            return std::nullopt;
        size_t pos = 16;
        if (s.size() > 16) {
            if (s[16] != ':' || !readInt(s, 17, 2, ss))
                return std::nullopt;
            pos = 19;
            if (s.size() > 19) {
                if (s[19] != '.')
                    return std::nullopt;
                int digits = 0;
                if (s.size() == 20)
                    return std::nullopt;
                for (size_t i = 20; i < s.size(); ++i) {
                    if (s[i] < '0' || s[i] > '9')
                        return std::nullopt;
                    // Digits after the third are checked but dropped, not rounded: ".1239" gives
                    // 123. The loop below pads short fractions, so ".5" gives 500.
                    if (digits < 3)
                        ms = ms * 10 + (s[i] - '0');
                    ++digits;
                }
                for (; digits < 3; ++digits)
                    ms *= 10;
                pos = s.size();
            }
        }
        if (pos != s.size())
            return std::nullopt;
    }
    // Digits alone are not enough: 2023-02-29 and 24:00 are refused here.
    if (!validParts(y, m, d, hh, mi, ss))
        return std::nullopt;
    return fromParts(y, m, d, hh, mi, ss, ms);
}

std::optional<DateTime> DateTime::parseBr(std::string_view s)
{
    s = text::trimSpaces(s);
    int y, m, d, hh = 0, mi = 0, ss = 0;
    if (s.size() < 10 || !readInt(s, 0, 2, d) || s[2] != '/' || !readInt(s, 3, 2, m) || s[5] != '/'
        || !readInt(s, 6, 4, y))
        return std::nullopt;
    if (s.size() > 10) {
        if (s[10] != ' ' || !readInt(s, 11, 2, hh) || s.size() < 16 || s[13] != ':' || !readInt(s, 14, 2, mi))
            return std::nullopt;
        // After the minutes, only the full ":SS" form is allowed; fractions and the 'T' separator
        // are not accepted in this format.
        if (s.size() > 16 && (s.size() != 19 || s[16] != ':' || !readInt(s, 17, 2, ss)))
            return std::nullopt;
    }
    if (!validParts(y, m, d, hh, mi, ss))
        return std::nullopt;
    return fromParts(y, m, d, hh, mi, ss);
}

int DateTime::year() const { int y, m, d; civilFromDays(floorDiv(ms_, kMsPerDay) + kEpochShift, y, m, d); return y; }
int DateTime::month() const { int y, m, d; civilFromDays(floorDiv(ms_, kMsPerDay) + kEpochShift, y, m, d); return m; }
int DateTime::day() const { int y, m, d; civilFromDays(floorDiv(ms_, kMsPerDay) + kEpochShift, y, m, d); return d; }
// Subtracting the day's midnight leaves 0 to 86399999 ms, also for dates before 1899-12-30.
int DateTime::hour() const { return static_cast<int>((ms_ - floorDiv(ms_, kMsPerDay) * kMsPerDay) / 3600000LL); }
int DateTime::minute() const { return static_cast<int>((ms_ - floorDiv(ms_, kMsPerDay) * kMsPerDay) / 60000LL % 60); }
int DateTime::second() const { return static_cast<int>((ms_ - floorDiv(ms_, kMsPerDay) * kMsPerDay) / 1000LL % 60); }
int DateTime::msec() const { return static_cast<int>((ms_ - floorDiv(ms_, kMsPerDay) * kMsPerDay) % 1000); }

int DateTime::dayOfWeek() const
{
    // 1899-12-30 was a Saturday.
    std::int64_t days = floorDiv(ms_, kMsPerDay);
    // Adding 7 keeps the remainder positive for earlier days. Day 0 gives 5, returned as 6 for
    // Saturday; day -1 gives Friday, 5.
    int w = static_cast<int>(((days % 7) + 7 + 5) % 7); // 0 = Monday
    return w + 1;
}

int DateTime::dayOfYear() const
{
    // Both ends are midnights, so the division is exact; 2024-03-01 gives 60 + 1 = 61.
    return static_cast<int>((date().ms_ - fromParts(year(), 1, 1).ms_) / kMsPerDay) + 1;
}

DateTime DateTime::date() const
{
    return fromMsecs(floorDiv(ms_, kMsPerDay) * kMsPerDay);
}

DateTime DateTime::addMonths(int months) const
{
    int y, m, d;
    civilFromDays(floorDiv(ms_, kMsPerDay) + kEpochShift, y, m, d);
    std::int64_t timeOfDay = ms_ - floorDiv(ms_, kMsPerDay) * kMsPerDay;
    // The last day of a month stays the last day: 2023-02-28 plus one month is 2023-03-31. Other
    // days are kept or cut to fit, so 2024-01-30 becomes 2024-02-29.
    bool wasLastDay = d == daysInMonth(y, m);
    // Months are counted from year 0 so that years carry both ways: January 2024 minus one is
    // 24287, giving year 2023 and month 12.
    const std::int64_t total = y * 12LL + (m - 1) + months;
    const int ny = static_cast<int>(floorDiv(total, 12));
    const int nm = static_cast<int>(total - floorDiv(total, 12) * 12) + 1;
    int nd = (wasLastDay || d > daysInMonth(ny, nm)) ? daysInMonth(ny, nm) : d;
    return fromParts(ny, nm, nd).addMsecs(timeOfDay);
}

DateTime DateTime::lastDayOfMonth() const
{
    // The time of day is kept, unlike in firstDayOfMonth, which returns midnight.
    DateTime d = date();
    return fromParts(d.year(), d.month(), daysInMonth(d.year(), d.month()))
        .addMsecs(ms_ - floorDiv(ms_, kMsPerDay) * kMsPerDay);
}

DateTime DateTime::firstDayOfMonth() const
{
    return fromParts(year(), month(), 1);
}

std::string DateTime::toIso() const
{
    char buf[32];
    // Milliseconds are left out, so parseIso reads this text back only to the second.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year(), month(), day(), hour(), minute(), second());
    return buf;
}

std::string DateTime::toIsoDate() const
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year(), month(), day());
    return buf;
}

std::string DateTime::toBrDate() const
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", day(), month(), year());
    return buf;
}

std::string DateTime::toBr() const
{
    std::string out = toBrDate();
    // The time is added unless the value is exactly midnight; half a second past it still prints "
    // 00:00:00".
    if (ms_ != date().ms_) {
        char buf[16];
        std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", hour(), minute(), second());
        out += buf;
    }
    return out;
}

} // namespace base
