#pragma once
// The effective tree of a resolved layout as text (tab-separated), one line per step and per node:
// what a reviewer checks a layout against, and what a golden file holds, so that a change to a
// base layout shows as a diff of every layout below it.

#include "efd/engine/Layout.h"

#include <string>

namespace efd {

std::string manifest(const Layout& layout);

} // namespace efd
