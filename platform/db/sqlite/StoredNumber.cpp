/*
 * Rounds numbers to the scale of a NUMBER(p,s) column and refuses those too large for its
 * precision. storedNumberFunction is the SQL side: it branches on the storage type of its first
 * argument, checks whole numbers directly, sends reals and parsed texts through storeReal, and
 * turns a refusal into an SQL error. SqliteStatement calls the same checks and messages for bound
 * values, so a change here affects both paths.
 */
#include "StoredNumber.h"

#include "base/Decimal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace db::sqlite {
namespace {

// 10^22 is the largest power of ten that a double holds exactly, so the table ends there.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The exponent is p - s and can leave the table: NUMBER(2,4) asks for 10^-2, which std::pow
// supplies.
double powerOfTen(int exponent)
{
    if (exponent >= 0 && exponent <= 22)
        return kPowersOfTen[exponent];
    return std::pow(10.0, exponent);
}

std::string columnText(sqlite3_value* column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(column));
    return text ? std::string(text) : std::string("?");
}

// SQLite copies the message, so the caller may pass a temporary.
void fail(sqlite3_context* context, const std::string& message)
{
    sqlite3_result_error(context, message.c_str(), static_cast<int>(message.size()));
}

void tooLarge(sqlite3_context* context, sqlite3_value** argv, const std::string& value)
{
    fail(context, tooLargeMessage(columnText(argv[3]), sqlite3_value_int(argv[1]), sqlite3_value_int(argv[2]), value));
}

void storeReal(sqlite3_context* context, sqlite3_value** argv, double value, bool keepArgument)
{
    const auto rounded = storedReal(value, sqlite3_value_int(argv[1]), sqlite3_value_int(argv[2]));
    if (!rounded) {
        tooLarge(context, argv, std::isfinite(value) ? base::decimal::toPlain(value) : std::to_string(value));
        return;
    }
    // A number that rounding leaves alone goes back as the argument itself, so an integer keeps
    // its integer storage. Texts come with keepArgument false, since returning the argument would
    // store the text and not its number.
    if (keepArgument && *rounded == value)
        sqlite3_result_value(context, argv[0]);
    else
        sqlite3_result_double(context, *rounded);
}

} // namespace

std::optional<double> storedReal(double value, int precision, int scale)
{
    // This test has to come first: a NaN compares false with everything and would pass the limit
    // below.
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = roundToScale(value, scale);
    // The limit applies after rounding. For NUMBER(4,2) it is 100: 99.994 becomes 99.99 and fits,
    // 99.996 becomes 100 and is refused.
    if (std::fabs(rounded) >= powerOfTen(precision - scale))
        return std::nullopt;
    return rounded;
}

// A whole number fits when it has at most p - s digits.
bool storedWholeFits(std::int64_t value, int precision, int scale)
{
    const int digits = precision - scale;
    // An int64 has at most 19 digits, so every value fits; it also keeps the limit below at 10^18
    // or less, within the range of int64.
    if (digits >= 19)
        return true;
    // No digit is left before the point, so zero is the only whole number that fits.
    if (digits <= 0)
        return value == 0;
    const auto limit = static_cast<std::int64_t>(kPowersOfTen[digits]);
    return value > -limit && value < limit;
}

std::string tooLargeMessage(std::string_view column, int precision, int scale, const std::string& value)
{
    return "ORA-01438: value larger than specified precision allowed for this column (" + std::string(column)
        + " NUMBER(" + std::to_string(precision) + "," + std::to_string(scale) + "): " + value + ")";
}

std::string notANumberMessage(std::string_view column, std::string_view text)
{
    return "ORA-01722: invalid number ('" + std::string(text) + "' for " + std::string(column) + ")";
}

std::string blobMessage(std::string_view column)
{
    return "ORA-00932: inconsistent datatypes: expected NUMBER got BLOB (" + std::string(column) + ")";
}

double roundToScale(double value, int scale)
{
    // Most values are not near a half of the last place kept: the nearest multiple of 10^-scale is
    // then the decimal rounding's result, and r / 10^scale (both exact) is its nearest double. The
    // margin covers the product's error and the reading at 15 significant digits.
    if (scale >= 0 && scale <= 15) {
        const double factor = kPowersOfTen[scale];
        const double scaled = value * factor;
        const double magnitude = std::fabs(scaled);
        // From 2^52 upwards a double has no fraction left to examine; such values go to the
        // decimal rounding.
        if (magnitude < 0x1p52) {
            const double below = std::floor(scaled);
            // floor goes down for negative values too, so the fraction lies between 0 and 1:
            // -12.347 at scale 2 gives -1234.7, below -1235, fraction 0.3, and the result -12.35.
            const double fraction = scaled - below;
            if (std::fabs(fraction - 0.5) > std::max(magnitude * 0x1p-44, 1e-9))
                return (fraction < 0.5 ? below : below + 1) / factor;
        }
    }
    // Values near a half end up here, such as 10.005 at scale 2 (scaled to about 1000.5), as do
    // negative scales and those above 15.
    return base::decimal::round(value, scale);
}

void storedNumberFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    sqlite3_value* value = argv[0];
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: {
        const int scale = sqlite3_value_int(argv[2]);
        const std::int64_t whole = sqlite3_value_int64(value);
        // Rounding to tens or hundreds can change a whole number and even add a digit (95 at scale
        // -1 becomes 100), so the digit check alone is not enough.
        if (scale < 0) {
            storeReal(context, argv, static_cast<double>(whole), true);
            return;
        }
        if (!storedWholeFits(whole, sqlite3_value_int(argv[1]), scale)) {
            tooLarge(context, argv, std::to_string(whole));
            return;
        }
        sqlite3_result_value(context, value);
        return;
    }
    case SQLITE_FLOAT:
        storeReal(context, argv, sqlite3_value_double(value), true);
        return;
    case SQLITE_TEXT: {
        // Read as SQLite reads a text it stores in a numeric column: '.' for the point.
        const std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                    static_cast<std::size_t>(sqlite3_value_bytes(value)));
        const auto number = base::decimal::parse(text);
        if (!number) {
            fail(context, notANumberMessage(columnText(argv[3]), text));
            return;
        }
        storeReal(context, argv, *number, false);
        return;
    }
    case SQLITE_BLOB:
        fail(context, blobMessage(columnText(argv[3])));
        return;
    // Only NULL is left, and it is stored as NULL whatever the precision and scale.
    default:
        sqlite3_result_null(context);
        return;
    }
}

} // namespace db::sqlite
