#pragma once
// Block E of layout 018, the assessments, declared for Layout018.cpp.

#include "efd/engine/Layout.h"

namespace efd::layout018 {

// The step "BlocoE": E001, the ICMS, substitution, rate-differential and IPI assessments, E990.
Step blockE();

} // namespace efd::layout018
