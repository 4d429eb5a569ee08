#pragma once
// The generation of Bahia's DMA, shared by the writer form, the assessment's dispatch and the
// console: records 00, 01, 08, 09, 10, 11, 13 to 17, 21, 22 and 99 of their own lengths, ended by
// CR LF, over a staged file, so that a failed run leaves the target as it was.
//
// Refusals (nothing written, the target as it was), as declaracoes::RecusaDeclaracao:
// - no fiscal-year configuration for record 00, naming the company and the month;
// - an establishment whose postcode leads to no city, naming it and its postcode;
// - a registration, CPF, phone or amount that does not fit its field, naming the record, the
//   field and what the row stands for; an accounting office's postcode that is not 8 digits.

#include "framework/GeracaoArquivo.h"

#include <optional>
#include <string>

namespace db {
class Connection;
}

namespace ui {
class Dialogs;
}

namespace declaracoes::dma {

inline constexpr const char* kConjunto = "dma";
inline constexpr const char* kConcluido = "Processamento Concluído!";

// The company, assessment, declared month and file of one generation.
struct Entradas {
    int empresa = 0;
    int apuracao = 0;
    int ano = 0;
    int mes = 0;
    std::string arquivo;
    // Set by the assessment's dispatch: the assessment that must still be closed, as the file's
    // snapshot sees it, for the file to be written (0: none).
    int apuracaoFechada = 0;
};

// "Processamento Concluído!" after the commit.
framework::GeracaoArquivo::Resultado geraArquivoDma(db::Connection& conexao, const Entradas& entradas,
                                                    ui::Dialogs& dialogs);

// The DMA of an assessment as the dispatch starts it: the assessment gives the company and the
// month of its start. Refuses an unknown assessment, one not yet closed and a blank path with the
// dispatch's messages; nullopt when nothing was written.
std::optional<framework::GeracaoArquivo::Resultado> geraDmaDaApuracao(db::Connection& conexao, int apuracao,
                                                                      const std::string& arquivo, ui::Dialogs& dialogs);

} // namespace declaracoes::dma
