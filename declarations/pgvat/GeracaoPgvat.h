#pragma once
// The generation of the PGVAT producer-credit file (layout "01"), shared by the writer form, the
// assessment's dispatch and the console: blocks 0, 5 and 9 of "|"-separated register lines, CR LF,
// over a staged file, so that a failed run leaves the target as it was.
//
// The run: zeroed counters; keys 2 and 7 cleared; block 0 (0000, 0001, the participants with the
// registration chosen for each, 0150, 0300, 0990); block 5 (5001, each entry note 5200 with its
// lines 5220, each exit note 5400 with its lines 5440, 5800, 5990); block 9 (9001, 9900 from the
// counts under key 2, the three closing 9900 lines, 9990, 9999); the commit; then, when key 7
// holds participants, "O arquivo foi gerado com algumas Inconsistências! Deseja visualizá-las ?"
// and on Yes `visualiza` with them; "Processamento Concluído!" last.
//
// Each line counts once for its register, its block and the file. The counts go under key 2 after
// each register's lines (0 included); 0990 and 5990 with 1. The closing counts: 0990 the lines of
// block 0 with its own, 5990 those of block 5 with its own, 9990 those of block 9 with its own and
// without 9999, 9999 every line.
//
// Refusals, each after which "Erro ao tentar gerar o arquivo!" is shown and the target is left as
// it was: a company postcode that leads to no city (an error naming the postcode, then a silent
// abort); a series of more than 3 or a number of more than 9 characters (RecusaDeclaracao naming
// the register and field). Any other error before the commit: the same message, then the error.

#include "framework/GeracaoArquivo.h"

#include "base/DateTime.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace ui {
class Dialogs;
}

namespace declaracoes::pgvat {

inline constexpr const char* kConjunto = "pgvat";
inline constexpr const char* kConcluido = "Processamento Concluído!";
inline constexpr const char* kPerguntaInconsistencias =
    "O arquivo foi gerado com algumas Inconsistências! Deseja visualizá-las ?";
inline constexpr int kChaveContagens = 2;
inline constexpr int kChaveInscricaoInvalida = 7;

// The company, assessment, period, purpose (1 original, 2 substitute) and file of one run.
struct Entradas {
    int empresa = 0;
    int apuracao = 0;
    base::DateTime inicio;
    base::DateTime fim;
    int finalidade = 1;
    std::string arquivo;
};

// A participant of the report's section "Inconsistências Inscrição Estadual".
struct Inconsistencia {
    std::int64_t codigo = 0;
    std::string nome;
    std::string inscricao;
    std::string uf;
};

struct Resultado {
    framework::GeracaoArquivo::Resultado arquivo; // caminho empty when nothing was written
    std::vector<Inconsistencia> inconsistencias;  // key 7 after the run
};

using Visualiza = std::function<void(const std::vector<Inconsistencia>&)>;

Resultado geraArquivoPgvat(db::Connection& conexao, const Entradas& entradas, ui::Dialogs& dialogs,
                           const Visualiza& visualiza = {});

// The key-7 participants of the connection's last run, as the report lists them.
std::vector<Inconsistencia> leInconsistencias(db::Connection& conexao, const Entradas& entradas);

// The PGVAT of an assessment as its button starts it: the assessment closed, a company, a path,
// and the layout "01" that its period asks for, each refusal with the button's message; nullopt
// when nothing was written.
std::optional<Resultado> geraPgvatDaApuracao(db::Connection& conexao, int apuracao, const std::string& arquivo,
                                             int finalidade, ui::Dialogs& dialogs, const Visualiza& visualiza = {});

// "O leiaute NN do PGVAT, que o período da apuração pede, ainda não é gerado por este sistema."
std::string leiautePgvatNaoGerado(const std::string& versao);

} // namespace declaracoes::pgvat
