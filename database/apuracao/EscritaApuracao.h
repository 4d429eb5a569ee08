#pragma once
// What the run and the closing of an assessment write besides the assessment row, shared by the
// detail form and by the demo's closed month: the calls of the run's package steps, the IPI
// assessment written from the summary, the per-state totals written back from the substitution
// and DIFAL summaries, and the ICMS totals the closing freezes on the row. The SQL is the set
// "database/apuracao" (the summaries QryResumo, Q_ResumoIcmsST, Q_ResumoDIFAL, Q_ResumoFCP and
// the write-backs), which the assessment's own set takes as its base.
//
// None of these opens or commits a transaction: each write runs in whatever the connection is
// in, and the caller holds the transaction guard.

#include "db/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace database::fechamento {

// The anonymous blocks of the package steps, their binds in the procedures' order.
extern const char* const kBlocoFeef;
extern const char* const kBlocoFundersul;
extern const char* const kBlocoFundeinfra;
extern const char* const kBlocoIcmsSt;
extern const char* const kBlocoDifal;
extern const char* const kBlocoIcms;

// The ICMS totals the closing copies from QryResumo into the row: (row column, summary column).
extern const std::pair<const char*, const char*> kTotaisFechamento[11];

std::string sql(std::string_view nome);

// A column of a record (the assessment row, a summary's current row) by name.
using Leitor = std::function<db::Value(const char* coluna)>;

// The rows of a statement with its values bound, each as column name -> value.
using Linha = std::map<std::string, db::Value>;
std::vector<Linha> linhas(db::Connection& conn, const std::string& texto,
                          const std::vector<std::pair<std::string, db::Value>>& valores);

// Whether an amount to pay of a summary (a number, or null for none) is above 0 to the cent.
bool aPagar(const db::Value& valor);

// Inserts or updates the IPI assessment of `idApuracao` (key and company of the row) from the
// summary's IPI columns and the row's identity, accountant and stamps; `dataApuracao` is stored
// without its time.
void gravaApuracaoIpi(db::Connection& conn, const Leitor& linha, const Leitor& resumo, std::int64_t idApuracao,
                      const db::Value& dataApuracao);
// Writes the totals of one row of Q_ResumoIcmsST (difal false) or Q_ResumoDIFAL into its state's row.
void gravaTotaisPorUF(db::Connection& conn, bool difal, const Leitor& resumo);

// An open assessment run without a form, as the detail's "&Apurar" runs it: the package steps in
// the run's order over the row's period, then the run stamp (`usuario`, `dataApuracao`). A closed
// assessment is refused (std::runtime_error with the form's message) and nothing runs.
void apura(db::Connection& conn, std::int64_t idApuracao, const db::Value& dataApuracao, const std::string& usuario);

// A partial assessment run without a form, as its form's "&Apurar" runs it (its principal is not
// run): the FEEF, FUNDEINFRA and ICMS steps over the partial's dates for its principal, the ST
// and DIFAL routines on the partial, the run stamp, then the totals from the partial's summaries
// (QryResumoParcial, Q_ResumoIcmsST, Q_ResumoDIFAL, Q_ResumoFCP): the eleven ICMS totals on its
// row, its IPI row and its state rows. A row that is not a partial raises.
void apuraParcial(db::Connection& conn, std::int64_t idParcial, const db::Value& dataApuracao, const std::string& usuario);

// The payment data that a tax with an amount to pay must carry before its assessment closes: the
// refusal for the first piece missing from `linha` (an obligation code null or 0, a revenue code
// null or blank, a due date null or 0, in that order), or nothing. `imposto` names the tax as the
// message ends: "ICMS Próprio", "ICMS ST (SP)".
std::optional<std::string> faltaPagamento(const Leitor& linha, const std::string& imposto);

// The payment data of one row of a per-state summary (Q_ResumoIcmsST: difal false, its key
// ID_APURACAO_ICMS_ST; Q_ResumoDIFAL or Q_ResumoFCP: its key ID_APURACAO_DIFAL), as the panel of
// the state writes it when its record is posted.
void gravaPagamentoPorUF(db::Connection& conn, bool difal, const db::Value& chave, const db::Value& obrigacao,
                         const db::Value& receita, const db::Value& vencimento);

// The closing of an open assessment without a form, as "Fechar" closes it in the detail: the
// refusals in the form's order (an earlier period open, an earlier period closed after this
// one's last run, then the payment data of the ICMS, of each state's ST, DIFAL and FCP with an
// amount to pay), each raised as std::runtime_error with the form's message before anything is
// written; then the closing stamp (`dataFechamento`, `usuario`) with the frozen ICMS totals, the
// IPI assessment, the per-state write-backs and the same stamp on the linked partials.
void fecha(db::Connection& conn, std::int64_t idApuracao, const db::Value& dataFechamento, const std::string& usuario);

// A month run and closed without a form, as a user does it in the detail: `apura` on
// `dataFechamento`, then `fecha`. An assessment already closed is refused by the run.
void apuraEFecha(db::Connection& conn, std::int64_t idApuracao, const db::Value& dataFechamento,
                 const std::string& usuario);

} // namespace database::fechamento
