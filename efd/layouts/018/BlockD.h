#pragma once
// Block D of layout 018, the transport and communication documents, declared for Layout018.cpp.

#include "efd/engine/Layout.h"

namespace efd::layout018 {

// The step "BlocoD": D001, the transport documents of D100 with their children, the communication
// documents of D500 with theirs, D990.
Step blockD();

} // namespace efd::layout018
