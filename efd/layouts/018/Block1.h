#pragma once
// Block 1 of layout 018, the other information, declared for Layout018.cpp.

#include "efd/engine/Layout.h"

namespace efd::layout018 {

// The step "Bloco1": 1001, 1010 with the indicators of the registers that follow, the exports of
// 1100 with 1105 and 1110, the values added of 1400, the card sales of 1601, the contingency
// ranges of 1700 with 1710, 1990.
Step block1();

} // namespace efd::layout018
