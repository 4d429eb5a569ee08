#pragma once
// Block K of layout 018, the production and stock control, declared for Layout018.cpp.

#include "efd/engine/Layout.h"

#include <vector>

namespace efd::layout018 {

// Block K's preparation inside block 0, after 0100 and before the participants are gathered: the
// queries of block K whose participants, items and units registers 0150, 0190 and 0200 declare.
// Only for an assessment that writes block K.
std::vector<Node> preparaBlocoK();

// The step "BlocoK": K001, the layout, the period and the stock, the complete layout's
// production registers, K990.
Step blockK();

} // namespace efd::layout018
