#pragma once
// A civil date and time without time zone, as the suite's DATE columns and the module's clock
// hold it. Counted in milliseconds from 1899-12-30 00:00, so that toDays() is the serial day
// number that the module's date arithmetic (differences in days, 0.125 day = 3 hours) uses.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

class DateTime {
public:
    constexpr DateTime() = default;

    static DateTime fromParts(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0, int msec = 0);
    // Whether the parts name a real date and time (no 31/04, no 24:00).
    static bool validParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static DateTime fromDays(double days);
    static DateTime fromMsecs(std::int64_t msecs) { DateTime d; d.ms_ = msecs; return d; }
    static DateTime now(); // the computer's local clock

    // "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" (also with 'T' and fractions of a second).
    static std::optional<DateTime> parseIso(std::string_view text);
    // "dd/mm/yyyy", optionally followed by " hh:mm" or " hh:mm:ss".
    static std::optional<DateTime> parseBr(std::string_view text);

    std::string toIso() const;       // "YYYY-MM-DD HH:MM:SS"
    std::string toIsoDate() const;   // "YYYY-MM-DD"
    std::string toBrDate() const;    // "dd/mm/yyyy"
    // "dd/mm/yyyy", with " hh:mm:ss" after it when the time is not midnight.
    std::string toBr() const;

    std::int64_t msecs() const { return ms_; }
    double toDays() const { return static_cast<double>(ms_) / 86400000.0; }

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int msec() const;
    int dayOfWeek() const; // 1 = Monday ... 7 = Sunday
    int dayOfYear() const;

    DateTime date() const; // the same day at midnight
    DateTime addDays(std::int64_t days) const { return fromMsecs(ms_ + days * 86400000LL); }
    DateTime addSecs(std::int64_t secs) const { return fromMsecs(ms_ + secs * 1000LL); }
    DateTime addMsecs(std::int64_t msecs) const { return fromMsecs(ms_ + msecs); }
    // Oracle's ADD_MONTHS: the same day n months on; a day past the target month's end, or the
    // last day of a month, becomes the target month's last day.
    DateTime addMonths(int months) const;
    DateTime lastDayOfMonth() const;
    DateTime firstDayOfMonth() const;

    static int daysInMonth(int year, int month);
    static bool isLeapYear(int year);

    auto operator<=>(const DateTime&) const = default;

private:
    std::int64_t ms_ = 0;
};

} // namespace base
