#pragma once
// Oracle's number format models (TO_CHAR(n, fmt), TO_NUMBER(text, fmt)) and the text form of a
// number without a format. Rounding goes through base::decimal, never the process locale.

#include "sqlfuncs/SqlFunctions.h"
#include "Number.h"

#include <optional>
#include <string>
#include <string_view>

namespace sqlfuncs {

// TO_CHAR(n) without a format (Oracle's "text minimum"): the shortest text of the value at 15
// significant digits with the session decimal character and no zero before it (0.5 is ",5"); a
// text longer than 64 characters is written in scientific notation.
std::string numberText(const Number& value, char decimal);

// TO_CHAR(n, fmt) with the elements FM, B, S (leading or trailing), 9, 0, '.', ',', D, G, MI, PR
// and TM. Without FM the text is as wide as the model plus a sign position; a value whose integer
// part does not fit gives a row of '#' of that width. Other elements: ORA-01481.
std::string formatNumber(const Number& value, std::string_view format, const Nls& nls);

// TO_NUMBER(text): an optional sign, digits with the session decimal character, an optional
// exponent; blanks around are allowed. Else ORA-01722.
Number parseNumber(std::string_view text, const Nls& nls);
// TO_NUMBER(text, fmt): the text read under the same elements as TO_CHAR's; more digits than the
// model holds or characters it does not name give ORA-01722.
Number parseNumber(std::string_view text, std::string_view format, const Nls& nls);

// A number as SQLite writes one ('.' decimal, optional exponent, blanks around); nullopt if the
// text is no number.
std::optional<Number> readSqlNumber(std::string_view text);

} // namespace sqlfuncs
