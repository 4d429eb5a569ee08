#pragma once
// The records of Santa Catarina's DIME, one layout per record type, its fields named as the
// queries' columns; the item lines of the quadros of items (24, 25, 26, 30, 32, 51 and 80 to 84)
// share one form: record type, quadro, item and amount.

#include "textfile/RecordLayout.h"

#include <vector>

namespace declaracoes::dime {

struct Registros {
    textfile::RecordLayout r20, r21, r22, r23, r24, r25, r26, r30, r32, r33, r46, r47, r49, r50, r51, r80, r81, r82, r83,
        r84, r98, r99;
    std::vector<const textfile::RecordLayout*> todos() const;
};

const Registros& registros();

} // namespace declaracoes::dime
