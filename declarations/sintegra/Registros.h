#pragma once
// The records of the Sintegra file (Convênio ICMS 57/95), 126 characters each, one layout per
// record type and sub-type, its fields named CAMPO01, CAMPO02, ... in the layout's order.

#include "textfile/RecordLayout.h"

#include <vector>

namespace declaracoes::sintegra {

inline constexpr int kTamanho = 126;

struct Registros {
    textfile::RecordLayout r10, r11, r50, r51, r53, r54, r61, r70, r71, r74, r75, r76, r77, r85, r86;
    textfile::RecordLayout r8801, r8802, r88st, r88sme, r88sms, r88ec, r88sf;
    textfile::RecordLayout r88c, r88d, r88e, r88t, r88m;
    textfile::RecordLayout r90a, r90b;
    std::vector<const textfile::RecordLayout*> todos() const;
};

const Registros& registros();

} // namespace declaracoes::sintegra
