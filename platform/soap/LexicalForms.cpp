// The lexical forms of XML Schema 1.1 for dateTime and decimal, checked character by character:
//   dateTime  '-'? yyyy '-' mm '-' dd 'T' hh ':' mi ':' ss ('.' s+)? (Z | (+|-) hh ':' mi)?
//             (a year of more than four digits has no leading zero; the day exists in its
//             month; 24:00:00 stands for the end of the day; a zone runs from -14:00 to +14:00)
//   decimal   (+|-)? (digits ('.' digits?)? | '.' digits)

#include "soap/DateTimeValue.h"
#include "soap/DecimalValue.h"
#include "soap/Error.h"

#include <cctype>

namespace soap {
namespace {

// Walks one text from left to right. Only a view of the text is held, so the text must outlive the
// cursor. A failed check throws through fail(), so the code after an expect() or digits() can rely
// on what was read.
class Cursor {
public:
    Cursor(std::string_view text, const char* what) : text_(text), what_(what) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    // The end reads as '\0', which is neither a digit nor a character of the grammar, so the tests
    // below need no bounds check. accept() must not be given '\0', as it would match past the end.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    bool accept(char c)
    {
        if (peek() != c)
            return false;
        ++pos_;
        return true;
    }
    void expect(char c)
    {
        if (!accept(c))
            fail(std::string("expected '") + c + "'");
    }
    // The cast matters: isdigit is undefined for a negative char, such as a byte of UTF-8 text.
    bool digitAhead() const { return std::isdigit(static_cast<unsigned char>(peek())); }
    // Exactly `count` digits as a number.
    int digits(int count, const char* field)
    {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            if (!digitAhead())
                fail(std::string("expected ") + std::to_string(count) + " digits of the " + field);
            value = value * 10 + (text_[pos_++] - '0');
        }
        return value;
    }
    std::size_t position() const { return pos_; }
    // Positions count from 0 inside and from 1 in the message: a fault at the first character is
    // reported as character 1.
    [[noreturn]] void fail(const std::string& why, std::size_t at) const
    {
        throw Error(std::string("Invalid ") + what_ + " \"" + std::string(text_) + "\": " + why + " at character "
                    + std::to_string(at + 1));
    }
    [[noreturn]] void fail(const std::string& why) const { fail(why, pos_); }

private:
    std::string_view text_;
    const char* what_;
    std::size_t pos_ = 0;
};

bool leapYear(long long year)
{
    // 2024 and 2000 are leap years; 1900 is not, being divisible by 100 but not by 400.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysIn(int month, long long year)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be known to lie in 1 to 12, since it indexes the table.
    return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

void checkDateTime(std::string_view text)
{
    Cursor c(text, "date-time");
    // The sign is not carried into the year: divisibility by 4, 100 and 400 is the same either
    // way.
    c.accept('-');
    const std::size_t yearAt = c.position();
    long long year = 0;
    int yearDigits = 0;
    while (c.digitAhead()) {
        year = year * 10 + (c.peek() - '0');
        // Tested after each digit, so the number stays far below overflow however long the text
        // is. Leading zeros do not enlarge it; they are refused below by the digit count.
        if (year > 99999999)
            c.fail("the year is too large");
        c.accept(c.peek());
        ++yearDigits;
    }
    if (yearDigits < 4)
        c.fail("expected a year of at least 4 digits", yearAt);
    // "02024" fails here, while "0024" has exactly four digits and passes.
    if (yearDigits > 4 && text[yearAt] == '0')
        c.fail("a year of more than 4 digits has a leading zero", yearAt);
    c.expect('-');
    const std::size_t monthAt = c.position();
    const int month = c.digits(2, "month");
    if (month < 1 || month > 12)
        c.fail("month out of range", monthAt);
    c.expect('-');
    const std::size_t dayAt = c.position();
    const int day = c.digits(2, "day");
    // Needs the month checked and the year read: 2024-02-29 passes, 2023-02-29 fails.
    if (day < 1 || day > daysIn(month, year))
        c.fail("the day does not exist in its month", dayAt);
    c.expect('T');
    const std::size_t hourAt = c.position();
    const int hour = c.digits(2, "hour");
    c.expect(':');
    const std::size_t minuteAt = c.position();
    const int minute = c.digits(2, "minutes");
    c.expect(':');
    const std::size_t secondAt = c.position();
    const int second = c.digits(2, "seconds");
    // Stays true without a fraction, so 24:00:00 and 24:00:00.000 pass but 24:00:00.001 fails.
    bool fractionZero = true;
    if (c.accept('.')) {
        if (!c.digitAhead())
            c.fail("expected the digits of the fraction of a second");
        while (c.digitAhead()) {
            fractionZero = fractionZero && c.peek() == '0';
            c.accept(c.peek());
        }
    }
    if (hour == 24) {
        if (minute != 0 || second != 0 || !fractionZero)
            c.fail("hour 24 stands only for 24:00:00", hourAt);
    } else if (hour > 23) {
        c.fail("hour out of range", hourAt);
    }
    if (minute > 59)
        c.fail("minutes out of range", minuteAt);
    if (second > 59)
        c.fail("seconds out of range", secondAt);
    // Nothing remains to be done for Z, as accept() has consumed it. With neither Z nor a sign the
    // zone is absent, which is allowed.
    if (c.accept('Z')) {
    } else if (c.peek() == '+' || c.peek() == '-') {
        c.accept(c.peek());
        const std::size_t zoneAt = c.position();
        const int zh = c.digits(2, "zone's hours");
        c.expect(':');
        const int zm = c.digits(2, "zone's minutes");
        // 14 hours are allowed only with zero minutes: +14:00 and -13:59 pass, +14:01 fails.
        if (zm > 59 || zh > 14 || (zh == 14 && zm != 0))
            c.fail("time zone out of range", zoneAt);
    }
    if (!c.atEnd())
        c.fail("unexpected text after the date-time");
}

void checkDecimal(std::string_view text)
{
    Cursor c(text, "decimal");
    // At most one sign is taken; in "+-5" the minus is left over and fails as a missing digit.
    if (!c.accept('+'))
        c.accept('-');
    // Set by a digit on either side of the point, so "5." and ".5" pass, while "", "+" and "."
    // fail.
    bool digits = false;
    while (c.digitAhead()) {
        c.accept(c.peek());
        digits = true;
    }
    if (c.accept('.')) {
        while (c.digitAhead()) {
            c.accept(c.peek());
            digits = true;
        }
    }
    if (!digits)
        c.fail("expected a digit");
    if (!c.atEnd())
        c.fail("unexpected character");
}

} // namespace

DateTimeValue::DateTimeValue(std::string_view text)
{
    // A bad text throws before anything is stored, so no object with an invalid text comes into
    // being. The text is stored as written, not normalized.
    checkDateTime(text);
    text_ = text;
}

std::unique_ptr<DateTimeValue> DateTimeValue::parse(std::string_view text)
{
    return std::make_unique<DateTimeValue>(text);
}

DecimalValue::DecimalValue(std::string_view text)
{
    checkDecimal(text);
    text_ = text;
}

std::unique_ptr<DecimalValue> DecimalValue::parse(std::string_view text)
{
    return std::make_unique<DecimalValue>(text);
}

} // namespace soap
