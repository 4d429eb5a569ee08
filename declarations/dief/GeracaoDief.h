#pragma once
// The generation of Pará's DIEF, shared by the writer form, the assessment's dispatch and the
// console: the settings kept on the assessment row, the check of the ST documents' natures, and
// the file of records 10, 11, 12, 13 to 15, 18 to 21 and 23 (fixed width, CR LF) over a staged
// file, so that a failed run leaves the target as it was.
//
// A run (geraArquivoDief):
// 1. without an accountant: "É necessário informar o responsável. Por favor, verifique!"
//    (warning); nothing is written, stored or stamped;
// 2. writes the settings onto the assessment row (committed: the record queries read them there);
// 3. refuses ST documents whose CFOP has no "Operação ST DIEF" (error, the CFOPs listed once, in
//    text order); nothing more is written;
// 4. refills key 55 and writes the file; any failure, a refusal of a value included, raises
//    "Houve uma falha na geração do Arquivo DIEF: " + the message, and leaves the target, the
//    stored file and the stamp as they were;
// 5. after the file's commit stores it in ARQUIVO_DIEF and stamps the row (the database user, the
//    server's time), in one transaction; then "Arquivo DIEF gerado com sucesso!".
//
// Refusals of the file (as declaracoes::RecusaDeclaracao, wrapped by step 4): a company whose
// postcode leads to no city (naming the postcode); a registration that is not 9 digits or a CNPJ
// that is not 14; an accountant's CPF or CNPJ that is not 11 or 14 digits; an ST code of more than
// one character; a revenue code of more than 4 digits; a negative amount or one of more than 14
// digits; with the previous year's option, views that do not hold 10 expense and 3 stock codes.

#include "framework/GeracaoArquivo.h"

#include "base/DateTime.h"

#include <optional>
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace ui {
class Dialogs;
}

namespace declaracoes::dief {

inline constexpr const char* kConjunto = "dief";
inline constexpr const char* kSucesso = "Arquivo DIEF gerado com sucesso!";
inline constexpr const char* kTituloSucesso = "Exportação DIEF";
inline constexpr const char* kSemResponsavel = "É necessário informar o responsável. Por favor, verifique!";

// The settings of the declaration, as the assessment row keeps them.
struct Configuracao {
    std::string tipoDeclaracao = "01"; // "01" normal, "02" substitute, "03" closing
    int tipoTributacao = 0;            // 0 to 4
    int formaTributacao = 1;           // 1 or 2
    int tipoContribuinte = 0;          // 0 to 3
    int trocaMunicipio = 0;            // 0 or 1
    std::string nomeContador, cpfContador, crcContador, emailContador, telefoneContador, ufContador;
    int geraDadosAnoAnterior = 0; // 0 or 1; effective for a February assessment only

    bool operator==(const Configuracao&) const = default;
};

// One setting's column and its choices (empty: any text), for the console's --opcao.
struct OpcaoDief {
    const char* coluna;
    std::vector<std::string> valores;
};
const std::vector<OpcaoDief>& opcoesDief();
// Sets the column's value; raises std::invalid_argument naming the option for an unknown column or
// a value outside its choices.
void defineOpcao(Configuracao& c, const std::string& coluna, const std::string& valor);

// The assessment a DIEF is written for.
struct ApuracaoDief {
    int id = 0;
    int empresa = 0;
    base::DateTime inicio;
    base::DateTime fim;
    int mes = 0;
    bool fechada = false;
};
ApuracaoDief leApuracaoDief(db::Connection& conexao, int apuracao);

// The settings the form opens with for `empresaEscolhida`'s group: those of the group's last
// generated DIEF, each missing one at its default (all of them when the group has none); without
// an accountant, the one of the fiscal-year configuration of the period (Q_Contador).
Configuracao configuracaoInicial(db::Connection& conexao, const ApuracaoDief& a, int empresaEscolhida);

// AtualizaDIEF: the settings onto the assessment row (no stamp).
void atualizaDief(db::Connection& conexao, int apuracao, const Configuracao& c);

// The CFOPs of ValidaRegistro88A2, and its message for them.
std::vector<std::string> cfopsSemOperacaoSt(db::Connection& conexao, const ApuracaoDief& a);
std::string mensagemRegistro88A2(const std::vector<std::string>& cfops);

// CarregaFiliais: key 55 emptied and filled with the establishments of Q_Filiais.
void carregaFiliais(db::Connection& conexao, int empresa);

struct Entradas {
    ApuracaoDief apuracao;
    Configuracao configuracao;
    std::string arquivo; // the path as the caller takes it
    // Started by the dispatch: the month must still be closed as the file's snapshot reads it.
    bool exigeFechada = false;
};

// The run; an empty result when it stopped before the file (no accountant, the ST check).
framework::GeracaoArquivo::Resultado geraArquivoDief(db::Connection& conexao, const Entradas& entradas,
                                                     ui::Dialogs& dialogs);

// The DIEF of an assessment as the dispatch and the console start it: an unknown assessment, one
// not yet closed and a blank path are refused with the dispatch's messages; the path is trimmed.
// nullopt when nothing was written.
std::optional<framework::GeracaoArquivo::Resultado> geraDiefDaApuracao(db::Connection& conexao, int apuracao,
                                                                       const std::string& arquivo,
                                                                       const Configuracao& configuracao,
                                                                       ui::Dialogs& dialogs);

// The shaping of record 10's fields from the stored values (the forms of the declaration).
namespace formas {
// The phone without "(", ")", "-" and blanks: its area code (the first two characters) and its
// number (from the third, cut to 10).
std::pair<std::string, std::string> telefone(std::string_view fone);
// The accountant's CPF (three blanks and its 11 digits) or CNPJ (its 14 digits), without ".", "-"
// and "/"; nullopt for any other.
std::optional<std::string> documentoContador(std::string_view documento);
} // namespace formas

} // namespace declaracoes::dief
