#pragma once
// The generation of the Sintegra file, shared by the writer form's "&Gerar Arquivo", the
// assessment's dispatch and the console: records 10 to 86, the record-88 groups of Mato Grosso do
// Sul and of São Paulo's GRF, and the two records 90, every record 126 characters and ended by
// CR LF, written as each query row is read (never all held) over a staged file, so that a failed
// run leaves the target as it was. The inconsistency lists "Inconsistência Registro54.txt" and
// "Inconsistência Registro71.txt" beside the file are staged too and committed with it: a
// committed run that found no inconsistency of a kind leaves no list of that kind.
//
// Refusals (nothing written, the target and the lists as they were): a value that does not fit
// its field, naming the record, the field and the document (declaracoes::RecusaDeclaracao);
// "Informe a Data Base do inventário." with record 74 on and no base date, and "UF inválida:
// <texto>." for a state filter that is no state of KELVO_MAT.ESTADO (a message, then a silent
// abort); a missing folder, the file error naming the path.

#include "base/DateTime.h"
#include "framework/GeracaoArquivo.h"

#include <optional>
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace ui {
class Dialogs;
}

namespace declaracoes::sintegra {

inline constexpr const char* kConjunto = "sintegra";
inline constexpr const char* kConcluido = "Processamento Concluído!";
inline constexpr const char* kInconsistencia54 = "Inconsistência Registro54.txt";
inline constexpr const char* kInconsistencia71 = "Inconsistência Registro71.txt";

// The company, period and file of one generation, and the company's state as the assessment list
// gives it ("MS" adds the Mato Grosso do Sul records 88).
struct Entradas {
    int empresa = 0;
    base::DateTime inicio;
    base::DateTime fim;
    std::string arquivo;
    std::string ufEmpresa;
    // Set by the assessment's dispatch: the assessment that must still be closed, as the file's
    // snapshot sees it, for the file to be written (0: none).
    int apuracaoFechada = 0;
};

// The form's options, at the form's defaults.
struct Opcoes {
    std::string uf;                         // Edit1: the participants' state; empty for all
    bool registros54e75 = false;            // CheckBox1
    bool registro74 = false;                // CheckBox2
    std::optional<base::DateTime> dataBase; // Edit_Data_Base
    bool registro88Grf = false;             // CheckBox3
    int codigoOperacao = 3;                 // rdgCodigoOperacao, 1 to 3
    int finalidade = 1;                     // ComboBox1: 1 normal, 2 rectifying
    char tipoArquivo = 'A';                 // tpArquivo: 'E' entries, 'S' exits, 'A' both
};

// The direction flags of tpArquivo ("S" or "N" for the exit and the entry halves).
const char* flagSaida(char tipoArquivo);
const char* flagEntrada(char tipoArquivo);

struct Resultado {
    framework::GeracaoArquivo::Resultado arquivo;
    bool inconsistencias = false; // a line went to one of the lists
};

// "Processamento Concluído!" after the commit.
Resultado geraArquivoSintegra(db::Connection& conexao, const Entradas& entradas, const Opcoes& opcoes,
                              ui::Dialogs& dialogs);

// The option names the console takes (the form's controls), with the values each accepts (empty:
// a date) and its default.
struct Opcao {
    std::string nome;
    std::vector<std::string> valores;
    std::string padrao;
};
const std::vector<Opcao>& opcoesSintegra();
// The options from NOME=VALOR pairs over the defaults; raises std::invalid_argument naming the
// option for a value it does not take.
Opcoes leOpcoes(const std::vector<std::pair<std::string, std::string>>& pares);

// The Sintegra file of an assessment as the dispatch starts it: the assessment gives the company,
// the period and the company's state. Refuses an unknown assessment, one not yet closed and a
// blank path with the dispatch's messages; nullopt when nothing was written.
std::optional<Resultado> geraSintegraDaApuracao(db::Connection& conexao, int apuracao, const std::string& arquivo,
                                                const Opcoes& opcoes, ui::Dialogs& dialogs);

} // namespace declaracoes::sintegra
