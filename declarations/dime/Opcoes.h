#pragma once
// The declaration options of the DIME's record 21, as data: each one-digit field with its label,
// its choices (caption and code) and its default, and the number of workers (1 to 99999). The
// dialog builds its groups from this table and the console checks its --opcao values against it.
// TIPO_DECLARACAO and REGIME_APURACAO are shown disabled, so they keep their defaults;
// APURACAO_CENTRALIZADA has no control and is always 1.

#include <map>
#include <string>
#include <vector>

namespace declaracoes::dime {

struct Escolha {
    const char* legenda;
    int codigo;
};

struct Opcao {
    const char* nome;    // the field of record 21
    const char* rotulo;  // the group's caption; empty for a field without control
    std::vector<Escolha> escolhas; // empty for the number of workers
    int padrao;
    bool habilitada;
};

inline constexpr const char* kQuantidadeTrabalhadores = "QUANTIDADE_TRABALHADORES";
inline constexpr int kMaximoTrabalhadores = 99999;

// The fields of record 21 in the record's order, the workers last.
const std::vector<Opcao>& opcoesDime();

// The codes of every option, by name.
using ValoresOpcoes = std::map<std::string, int>;
ValoresOpcoes valoresPadrao();

// Why `valor` is refused for the option `nome` (empty when it is one of its codes, or a number of
// workers from 1 to 99999, and the option may be changed).
std::string recusaOpcao(const std::string& nome, const std::string& valor);

} // namespace declaracoes::dime
