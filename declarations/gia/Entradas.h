#pragma once
// What the GIA writer is given for one generation: the company, the assessment (the current
// writer only; 0 for the older one), the period and the file's path; and the form's options as
// the queries of Mato Grosso do Sul and Mato Grosso read them.

#include "base/DateTime.h"

#include <string>

namespace declaracoes::gia {

struct Entradas {
    int empresa = 0;
    int apuracao = 0;
    base::DateTime inicio;
    base::DateTime fim;
    std::string arquivo;
    // Set by the assessment's dispatch: the assessment that must still be closed, as the file's
    // snapshot sees it, for the file to be written (0: none).
    int apuracaoFechada = 0;
};

} // namespace declaracoes::gia
