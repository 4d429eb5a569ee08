#pragma once
// The criteria of block K's production queries (K230, K260, K290, K291): their marked blocks
// "CRITERIO-A" to "CRITERIO-J" give two texts, one for a month's document (A, B, E and F on) and
// one for a day's or an order's (C, D, G, H, I and J on). Before each open, the hook
// "CriteriaSwitch" chooses the second whenever the assessment's TIPO_DOC_BLOCO_K (the header's) is
// not 0, the first otherwise.

#include "efd/engine/Layout.h"

#include <vector>

namespace efd {

class Hooks;

// The two texts, for a layout's Options::sqlVariants.
std::vector<SqlVariant> criteriaVariants();

void addCriteriaSwitch(Hooks& hooks);

} // namespace efd
