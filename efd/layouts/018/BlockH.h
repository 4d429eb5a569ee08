#pragma once
// Block H of layout 018, the inventory, and its preparation, declared for Layout018.cpp.

#include "efd/engine/Layout.h"

namespace efd::layout018 {

// The step "PreparaInventario", run when block H is asked for: the inventory read once, its
// participants, items and units into keys 13, 6, 10 and 11 and its total summed.
Step prepareInventory();
// The step "BlocoH": H001, and with an inventory above 0 H005 and its H010 lines, H990.
Step blockH();

} // namespace efd::layout018
