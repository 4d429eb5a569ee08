#pragma once
// Block C of layout 018, the goods documents, declared for Layout018.cpp.

#include "efd/engine/Layout.h"

namespace efd::layout018 {

// The step "BlocoC": C001, the invoices of C100 with their children, C990.
Step blockC();

} // namespace efd::layout018
