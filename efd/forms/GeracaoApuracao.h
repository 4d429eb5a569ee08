#pragma once
// The EFD ICMS/IPI file of an assessment as its "Fechamento" tab starts it and as
// kelvo-efd starts it: one routine for both. The assessment row is read by id; the button's
// preconditions run in its order with its texts (inconsistent documents, unauthorised contingency
// notes, a closed assessment, open production orders with block K, the layout-007 office and
// e-mail); the file the writer completed is stored with the stamps of who generated it and when.

#include "base/DateTime.h"
#include "db/Value.h"
#include "ui/Dialogs.h"

#include <optional>
#include <string>

namespace db {
class Connection;
}

namespace efd {

// The columns of the assessment row the dispatch reads.
struct ApuracaoEfd {
    int id = 0;
    int empresa = 0;
    base::DateTime dataInicial;
    base::DateTime dataFinal;
    db::Value dataFechamento;
    std::string versaoEfd;
    int geraBlocoK = 0;
    db::Value escritorio;
    int geraBloco1010 = 0;
    db::Value contaContabil;
};

// The row of the assessment `id`; nothing when there is none.
std::optional<ApuracaoEfd> leApuracaoEfd(db::Connection& conexao, int id);

// "O leiaute NNN da EFD ICMS/IPI, que o período da apuração pede, ainda não é gerado por este
// sistema." ("(nenhum)" for a blank version): the button's and the console's text.
std::string leiauteNaoGerado(const std::string& versao);

// Inconsistent documents of the period (PPL_INCONSISTENCIA_FISCAL, 'ICMS/IPI' rows): with
// `semContingencia` the four contingency forms are left out; `soContingencia` counts only them.
bool existeDocumentoInconsistente(db::Connection& conexao, const ApuracaoEfd& a, bool semContingencia,
                                  bool soContingencia = false);

// The open production orders that keep a block-K file from being generated, as the message lists
// them ("<id>-DD/MM/YYYY", at most ten, " e mais ..." after the tenth); empty when none.
std::string ordensAbertas(db::Connection& conexao, const ApuracaoEfd& a, const base::DateTime& hoje);

// SpeedButton10Click's preconditions 1 to 5 in order, each refusal's message through `dialogs`
// and then ui::Abort. The contingency question's default answer is `padraoContingencia` (the
// console answers by it).
void verificaGeracaoEfd(db::Connection& conexao, const ApuracaoEfd& a, ui::Dialogs& dialogs,
                        ui::ModalResult padraoContingencia = ui::mrNone);

// GravaArquivoGerado's statement: the file at `arquivo` into the row's column of `tipo` ("EFD",
// "GIA", "SINTEGRA", "PGVAT", "DIEF"; DMA and DIME store nothing), with the row's account when it
// is not null for "EFD" (above 0 for the others). False, and nothing written, when no file is there.
bool gravaArquivoGerado(db::Connection& conexao, int id, const std::string& arquivo, const std::string& tipo,
                        const db::Value& contaContabil);

// The console's record of a generated EFD file: USUARIO_GERACAO_EFD (`usuario`), DATA_GERACAO_EFD
// (the server's time) and the file, in one transaction (both or neither).
void gravaGeracaoEfd(db::Connection& conexao, int id, const std::string& arquivo, const db::Value& contaContabil,
                     const std::string& usuario);

} // namespace efd
