#include "DateFormat.h"
#include "Functions.h"
#include "NumberFormat.h"
#include "OracleError.h"

namespace sqlfuncs::fn {

// TO_CHAR(n [, fmt]) and TO_CHAR(date [, fmt]): a number through its format model (without one,
// its shortest text with the session decimal character); a DATE (an ISO text) through a
// datetime model, by default the session's date format. Any other text is returned as it is
// without a format, and read as a number under a number format. A NULL format gives NULL.
void toChar(FunctionCall& c)
{
    if (c.isNull(0) || (c.count() > 1 && c.isNull(1))) {
        c.setNull();
        return;
    }
    const bool hasFormat = c.count() > 1;
    if (c.isDateText(0)) {
        c.setText(formatDate(*c.date(0), hasFormat ? *c.text(1) : c.nls().dateFormat));
        return;
    }
    if (!c.isNumeric(0) && !hasFormat) {
        c.setText(*c.text(0));
        return;
    }
    const Number n = *c.number(0);
    c.setText(hasFormat ? formatNumber(n, *c.text(1), c.nls()) : numberText(n, c.nls().decimal));
}

// TO_DATE(text [, fmt]): the date that the text gives under the format (by default the
// session's date format), as 'YYYY-MM-DD HH:MM:SS'. A text that does not match but holds a DATE
// value is first written in the session format and read again, as Oracle converts a DATE
// argument. A NULL format gives NULL.
void toDate(FunctionCall& c)
{
    if (c.isNull(0) || (c.count() > 1 && c.isNull(1))) {
        c.setNull();
        return;
    }
    const std::string text = *c.text(0);
    const std::string format = c.count() > 1 ? *c.text(1) : c.nls().dateFormat;
    const base::DateTime now = base::DateTime::now();
    try {
        c.setDate(parseDate(text, format, now));
    } catch (const OracleError& original) {
        if (!c.isDateText(0))
            throw;
        try {
            c.setDate(parseDate(formatDate(*c.date(0), c.nls().dateFormat), format, now));
        } catch (const OracleError&) {
            throw original;
        }
    }
}

// TO_NUMBER(text [, fmt]): the number the text writes, with the session decimal character, or
// under the number format model. Invalid: ORA-01722. A number is returned unchanged.
void toNumber(FunctionCall& c)
{
    if (c.isNull(0) || (c.count() > 1 && c.isNull(1))) {
        c.setNull();
        return;
    }
    if (c.isNumeric(0)) {
        c.setArgument(0);
        return;
    }
    const std::string text = *c.text(0);
    c.setNumber(c.count() > 1 ? parseNumber(text, *c.text(1), c.nls()) : parseNumber(text, c.nls()));
}

} // namespace sqlfuncs::fn
