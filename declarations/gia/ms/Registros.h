#pragma once
// The records of the GIA/ICMS of Mato Grosso do Sul, one layout per record type, each beginning
// with the declaration's identification prefix (registration, year, months and type) and its
// record number; the fields are named as the queries' columns.

#include "textfile/RecordLayout.h"

#include <vector>

namespace declaracoes::gia::ms {

struct Registros {
    textfile::RecordLayout r00, r01, r02, r03, r04, r51;
    std::vector<const textfile::RecordLayout*> todos() const;
};

const Registros& registros();

} // namespace declaracoes::gia::ms
