#pragma once
// The one clock that the bank rules read (the year of a nosso número, today's date of a check):
// the computer's, unless a test or the console has set the day to take as today.

#include "base/DateTime.h"

#include <optional>

namespace bankslip {

// Today's date (midnight).
base::DateTime Hoje();

// The current moment: the one DefinirHoje set (with its time of day), else the computer's clock.
base::DateTime Agora();

// Sets the date taken as today; nullopt goes back to the computer's clock.
void DefinirHoje(std::optional<base::DateTime> dia);

} // namespace bankslip
