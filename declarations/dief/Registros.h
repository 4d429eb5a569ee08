#pragma once
// The records of Pará's DIEF, one layout per subtype of record 88, their fields named as the
// queries' columns: 10 (687 characters), 11 (78), 12 (46), 13 (158: ten expense codes and their
// sum), 14 and 15 (60: three stock codes and their sum), 18 (144), 19 (242), 20 (130), 21 (56) and
// 23 (57).
//
// Amounts are of 14 positions with two implied decimals and zeros on the left ("1234.5" is
// 00000000123450); a negative amount or one of more than 14 digits is refused, naming the record
// and the field, where the declaration's own forms would write a floating minus or cut it.

#include "textfile/RecordLayout.h"

#include <vector>

namespace declaracoes::dief {

inline constexpr int kCodigosDespesa = 10;
inline constexpr int kCodigosEstoque = 3;

struct Registros {
    textfile::RecordLayout r10, r11, r12, r13, r14, r15, r18, r19, r20, r21, r23;
    // In the order the file writes them.
    std::vector<const textfile::RecordLayout*> todos() const;
};

const Registros& registros();

} // namespace declaracoes::dief
