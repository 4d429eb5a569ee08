#pragma once
// The due-date factor of a collection barcode, by FEBRABAN's rule: the days from 07/10/1997 to
// the due date, kept in the four digits 1000 to 9999 by starting again at 1000 every 9000 days.
// 03/07/2000 is 1000, 21/02/2025 is 9999, 22/02/2025 is 1000 again, 13/10/2049 is 9999.

#include "base/DateTime.h"

#include <optional>
#include <string>

namespace bankslip {

// The base date of the count, 07/10/1997.
base::DateTime DataBaseFatorVencimento();

// The four digits of the factor of `vencimento` (the time of day is ignored). An unset date (0)
// is refused with "Título sem data de vencimento"; one before 03/07/2000, which has no factor of
// four digits from 1000 on, with "Data de vencimento anterior a 03/07/2000 não tem fator de
// vencimento".
std::string CalcularFatorVencimento(base::DateTime vencimento);

// The date of the factor `fator` nearest to `referencia` (a factor repeats every 9000 days; the
// factors below 1000 were only ever given before 03/07/2000). nullopt for 0, which means no due
// date, and for a factor outside 0 to 9999.
std::optional<base::DateTime> DataDoFatorVencimento(int fator, base::DateTime referencia);

} // namespace bankslip
