#pragma once
// The records of São Paulo's Nova GIA, one layout per record type, its fields named as the
// queries' columns.

#include "textfile/RecordLayout.h"

#include <vector>

namespace declaracoes::gia::sp {

struct Registros {
    textfile::RecordLayout cr01, cr05, cr10, cr14, cr18, cr20, cr25, cr26, cr27, cr28, cr30, cr31;
    std::vector<const textfile::RecordLayout*> todos() const;
};

// The records of the current writer; antigo: those of the older one (its CR18 writes a 6-digit
// invoice number).
const Registros& registros(bool antigo = false);

} // namespace declaracoes::gia::sp
