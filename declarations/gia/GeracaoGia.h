#pragma once
// The generation of the GIA, shared by the writer form's "&Gerar Arquivo", the assessment's
// dispatch and the console: the company's state chooses the declaration (Mato Grosso do Sul,
// Mato Grosso, São Paulo's Nova GIA for every other state), written over a staged file so that a
// failed run leaves the target as it was.
//
// The options are the query parameters of Mato Grosso do Sul's and Mato Grosso's files, by their
// names (TipoGia_Codigo, Gia_AnoSubstituida, CAIXAINICIO, MOVIMENTACAOEXERCICIO, ...), each with
// the values its control offers and the control's default.

#include "declarations/gia/Entradas.h"

#include "framework/GeracaoArquivo.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace ui {
class Dialogs;
}

namespace declaracoes::gia {

// The writer's class: the current one for a company that prefers the version "0210", else the
// older one, with its own selections.
enum class Classe { Atual, Antiga };

struct Opcao {
    std::string nome;                 // the query parameter
    std::string controle;             // the form's control
    std::vector<std::string> valores; // the values it offers; empty: a number or a free text
    std::string padrao;               // the control's default ("" for the date's: see opcoesPadrao)
};
using Opcoes = std::map<std::string, std::string>;

// The options the GIA takes.
const std::vector<Opcao>& opcoesGia();
// Every option at the form's default; the substituted and changed years and months are those of
// `hoje`, as the form shows them.
Opcoes opcoesPadrao(const base::DateTime& hoje);

inline constexpr const char* kConcluido = "Processamento Concluído!";

// The file of the company's state; "Processamento Concluído!" after the commit. Refusals: a
// company the user may not work on ("A empresa <código> não está liberada para o usuário.",
// nothing written); Mato Grosso do Sul's rectifying declaration with its initial month above its
// final one (a warning, then a silent abort, the file untouched); then the failure policy of the
// state's file.
framework::GeracaoArquivo::Resultado geraArquivoGia(db::Connection& conexao, Classe classe, const Entradas& entradas,
                                                    const Opcoes& opcoes, ui::Dialogs& dialogs);

// The GIA of an assessment as the dispatch starts it without a screen: the assessment gives the
// company, the period and the class (the company's VERSAO_PREF). Refuses an unknown assessment
// ("Não existe a apuração <id>."), an assessment not yet closed and a blank path with the
// dispatch's messages. nullopt when nothing was written.
std::optional<framework::GeracaoArquivo::Resultado> geraGiaDaApuracao(db::Connection& conexao, int apuracao,
                                                                      const std::string& arquivo, const Opcoes& opcoes,
                                                                      ui::Dialogs& dialogs);

} // namespace declaracoes::gia
