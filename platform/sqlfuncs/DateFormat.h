#pragma once
// Oracle's datetime format models for TO_CHAR(date, fmt) and TO_DATE(text, fmt). Month and day
// names are those of the Brazilian Portuguese date language (JANEIRO / JAN, SEGUNDA-FEIRA / SEG);
// TO_DATE also reads the English ones. Weeks start on Sunday (D = 1), as in the Brazilian
// territory.

#include "base/DateTime.h"

#include <string>
#include <string_view>

namespace sqlfuncs {

// Elements: YYYY, SYYYY, YYY, YY, Y, RRRR, RR, MM, MON, MONTH, DD, DDD, D, DY, DAY, HH, HH12,
// HH24, MI, SS, SSSSS, AM/PM (A.M./P.M.), Q, W, WW, IW, CC, J, FM (toggles suppression of
// padding), FX, quoted literals and punctuation. Anything else: ORA-01821.
std::string formatDate(const base::DateTime& value, std::string_view format);

// Oracle's string-to-date rules: numbers may have fewer digits than their element, any
// punctuation matches any punctuation (FX makes both exact), and parts that the text does not
// give take the defaults: the current year and month, day 1, midnight. RR and RRRR read two-digit
// years into the century nearest `now`. Errors carry Oracle's codes (ORA-01843 not a valid month,
// ORA-01847 day of month, ORA-01839 date not valid for month, ORA-01830 text left over,
// ORA-01858 non-numeric character, ORA-01861 literal does not match...).
base::DateTime parseDate(std::string_view text, std::string_view format, const base::DateTime& now);

} // namespace sqlfuncs
