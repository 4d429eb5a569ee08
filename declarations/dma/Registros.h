#pragma once
// The records of Bahia's DMA, one layout per record type, its fields named as the queries'
// columns. The records have the lengths their fields give them (58 for 00, 93 for 01, 7 for 99).

#include "textfile/RecordLayout.h"

#include <vector>

namespace declaracoes::dma {

struct Registros {
    textfile::RecordLayout r00, r01, r08, r09, r10, r11, r13, r14, r15, r16, r17, r21, r22, r99;
    // In the order the file writes them.
    std::vector<const textfile::RecordLayout*> todos() const;
};

const Registros& registros();

} // namespace declaracoes::dma
