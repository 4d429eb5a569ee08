#pragma once
// The generation of Santa Catarina's DIME, shared by the dialog, the assessment's dispatch and the
// console: records 20 to 51, the annual complement 80 to 84 when it is on, and the closing records
// 98 and 99, each line ended by CR LF, over a staged file.
//
// Before anything is written (a message, nothing written, key 1 as it was):
// - the annual complement on with all five of its quadros empty;
// - a quadro-12 due date that is no date (DD/MM/YYYY);
// - as declaracoes::RecusaDeclaracao: a quadro-12 origin other than 1 to 9, an annual quadro's item
//   that its list does not name or that repeats, naming the quadro and the item.
// Then key 1 of KELVO.CLAUSULA_IN lists the declarant (records 32 and 51 read it). A value that
// does not fit its field (a registration over 9 digits, a CPF over 11, an amount over 17 digits or
// negative, a hand-kept value over its width) is refused as declaracoes::RecusaDeclaracao naming
// the record and the row; any other failure shows "Erro no  Processo !" and the run ends as failed.
// A failed or refused run leaves the target as it was.

#include "declarations/dime/Opcoes.h"
#include "declarations/dime/Quadros.h"

#include "framework/GeracaoArquivo.h"

#include <optional>
#include <string>

namespace db {
class Connection;
}

namespace ui {
class Dialogs;
}

namespace declaracoes::dime {

inline constexpr const char* kConjunto = "dime";
inline constexpr const char* kConcluido = "Processamento Concluído!";
inline constexpr const char* kComplementarVazia = "Por favor Preencher a Declaração Complementar Anual";
inline constexpr const char* kDataQuadro12 =
    "Por favor verifique a data de vencimento informada nos registros do quadro 12!";

// The company, assessment, declared month, options, hand-kept quadros and file of one generation.
struct Entradas {
    int empresa = 0;
    int apuracao = 0;
    int ano = 0;
    int mes = 0;
    std::string arquivo;
    ValoresOpcoes opcoes = valoresPadrao();
    bool complementarAnual = false; // CheckBox2
    Quadros quadros;
    // Set by the assessment's dispatch: the assessment that must still be closed, as the file's
    // snapshot sees it, for the file to be written (0: none).
    int apuracaoFechada = 0;
};

// "Processamento Concluído!" after the commit; an empty path in the result when nothing was
// written.
framework::GeracaoArquivo::Resultado geraArquivoDime(db::Connection& conexao, const Entradas& entradas,
                                                     ui::Dialogs& dialogs);

// The DIME of an assessment as the dispatch starts it: the assessment gives the company and the
// month of its start (`entradas`' company, assessment, month and path are replaced). Refuses an
// unknown assessment, one not yet closed and a blank path with the dispatch's messages; nullopt
// when nothing was written.
std::optional<framework::GeracaoArquivo::Resultado> geraDimeDaApuracao(db::Connection& conexao, int apuracao,
                                                                       const std::string& arquivo, Entradas entradas,
                                                                       ui::Dialogs& dialogs);

} // namespace declaracoes::dime
