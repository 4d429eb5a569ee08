#pragma once
// The assessment a declaration is written for, as the dispatch starts a writer: its company,
// period and closing, with the company's state and GIA version, and the dispatch's two checks
// before any writer runs (the assessment closed, a path given).

#include "base/DateTime.h"

#include <string>

namespace db {
class Connection;
}

namespace declaracoes {

struct ApuracaoDeclaracao {
    int empresa = 0;
    base::DateTime inicio;
    base::DateTime fim;
    bool fechada = false;
    std::string ufEmpresa;  // trimmed
    std::string versaoPref; // trimmed
};

// Raises RecusaDeclaracao "Não existe a apuração <id>." for an unknown one.
ApuracaoDeclaracao leApuracao(db::Connection& conexao, int apuracao);

// The dispatch's message that stops the file `nomeArquivo` ("GIA", "SINTEGRA") of the assessment:
// an open assessment, then a blank path (`arquivo` trimmed); empty when the writer may run.
std::string motivoSemArquivo(const ApuracaoDeclaracao& apuracao, const std::string& arquivo, const char* nomeArquivo);

} // namespace declaracoes
