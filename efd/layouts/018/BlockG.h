#pragma once
// Block G of layout 018, the ICMS credit control of the fixed assets, declared for Layout018.cpp.

#include "efd/engine/Layout.h"

namespace efd::layout018 {

// The step "BlocoG": G001, G110 with the movements of G125, their documents (G130) and lines
// (G140), G990.
Step blockG();

} // namespace efd::layout018
