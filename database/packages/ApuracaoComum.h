#pragma once
// What the assessment run's routines share (KELVO_FIS.PKG_APURACAO_ICMS, PKG_APURACAO_ICMS_ST,
// PKG_APURACAO_DIFAL): reading their arguments, the target assessment and its checks, the
// consolidated companies, the dates an assessment owns, the filter of valid documents, the
// application errors, and the statements they run (through one door, so that a benchmark can
// replay them bare).

#include "base/DateTime.h"
#include "base/Money.h"
#include "db/Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db {
class Connection;
class Statement;
}

namespace database::apuracao {

using Binds = std::vector<std::pair<std::string, db::Value>>;

// Raises the routine's error for the user: db::SqlError "ORA-20001: <mensagem>", as the server's
// RAISE_APPLICATION_ERROR does (KELVO.PKG_ERRO.MENSAGEM_ERRO gives the message alone).
[[noreturn]] void erro(const std::string& mensagem);

// An identifier argument (numbers arrive as floating-point values): a whole number, or an error
// naming the parameter. Null gives 0.
std::int64_t identificador(const db::Value& v, std::string_view parametro);
// A date argument, time of day dropped; null raises naming the parameter unless `opcional`.
std::optional<base::DateTime> dia(const db::Value& v, std::string_view parametro, bool opcional = false);

std::string textoData(const base::DateTime& d); // dd/mm/yyyy
std::string textoPeriodo(const base::DateTime& inicio, const base::DateTime& fim); // "01/06/2024 a 30/06/2024"

// An assessment row, as the routines read it.
struct Apuracao {
    std::int64_t id = 0;
    std::int64_t empresa = 0;
    base::DateTime inicio;
    base::DateTime fim;
    bool fechada = false;
    std::int64_t principal = 0; // the principal of a partial; 0 for a principal
    bool saidaCreditoE110 = false;
    bool devolucaoDebitoE110 = false;
    bool devolucaoCreditoE110 = false;
    std::int64_t historicoDevolucao = 0; // ID_HISTORICO_ICMS of the row (returns' debit history)
};

// The row, or an error naming the identifier.
Apuracao leApuracao(db::Connection& conn, std::int64_t id);
// Locks the assessment `id` until the open transaction ends (its principal's row first, for a
// partial): one run, closing, reopening or deletion of an assessment at a time, whichever user
// starts it. Another user's is waited for up to the busy timeout; then the refusal "A apuração <id>
// está sendo apurada, fechada, reaberta ou excluída por outro usuário. Tente novamente em
// instantes." Raises when no transaction is open.
void travaApuracao(db::Connection& conn, std::int64_t id);
// Locks the company's periods until the open transaction ends: one creation or change of an
// assessment's period of the company at a time, so that the check that no other assessment
// covers the period reads what the other user committed. The same wait and refusal as above.
void travaPeriodosEmpresa(db::Connection& conn, std::int64_t empresa);
// Raises "Apuração <id> fechada: reabra a apuração para apurar novamente." for a closed row.
void exigeAberta(const Apuracao& a);

// The companies whose documents count: the company and every company with the same trimmed CGC
// and trimmed state registration when `consolidar`; the company alone otherwise.
std::vector<std::int64_t> empresasDoGrupo(db::Connection& conn, std::int64_t empresa, bool consolidar);

// The partials of a principal, by their start.
std::vector<Apuracao> parciaisDe(db::Connection& conn, std::int64_t principal);

// The dates whose invoice-derived amounts an assessment owns: from `inicio` to `fim` (whole days),
// less the periods of its partials for a principal (they own their sub-periods).
struct Periodo {
    base::DateTime inicio;
    base::DateTime fim;
    std::vector<std::pair<base::DateTime, base::DateTime>> excluidos;
};
Periodo periodoDe(db::Connection& conn, const Apuracao& a, const base::DateTime& inicio, const base::DateTime& fim);

// The filter of valid lines of the note views (alias `v`): the companies, the date column inside the
// period and out of its excluded sub-periods, COD_SIT not '02' to '05'. Adds its binds, named after
// `prefixo`.
std::string filtroValidos(const char* colunaData, const std::vector<std::int64_t>& empresas, const Periodo& p,
                          Binds& binds, std::string_view prefixo = "F");

// The target of a routine with the six arguments of the run (company, dates, assessment, partial,
// consolidation): T = the partial when above 0, else the assessment; both checked.
struct Alvo {
    Apuracao alvo;
    std::optional<Apuracao> principal; // set when the target is a partial
    std::vector<std::int64_t> empresas;
    base::DateTime inicio;
    base::DateTime fim;
};
Alvo resolveAlvo(db::Connection& conn, const std::vector<db::Value>& args, bool consolidarArg = true);

// The statements of the routines. `rastreio`, when set on this thread, sees each statement's text
// and binds before it runs.
using Rastreio = std::function<void(std::string_view sql, const Binds& binds)>;
void defineRastreio(Rastreio r);

int executa(db::Connection& conn, std::string_view sql, const Binds& binds);
// Runs a query and calls `linha` on every row.
void consulta(db::Connection& conn, std::string_view sql, const Binds& binds,
              const std::function<void(db::Statement&)>& linha);

base::Money dinheiro(const db::Value& v); // a NUMBER as exact money (null: 0), to cents

// Up to ten documents "série/número" of a query that selects SERIE and DOCUMENTO, for messages.
std::string listaDocumentos(db::Connection& conn, std::string_view sql, const Binds& binds);

// A history of KELVO_FIS.HISTORICO_ICMS.
struct Historico {
    std::int64_t id = 0;
    std::string tipo;
    bool estorno = false;
    bool extraApuracao = false;
    bool efdGia = false;
    std::string codigoAjuste;
};
std::optional<Historico> leHistorico(db::Connection& conn, std::int64_t id);

} // namespace database::apuracao

namespace database::apuracao {

std::string ufDaEmpresa(db::Connection& conn, std::int64_t empresa);

// The assessment whose per-state balances carry into `a`: for a principal, the company's principal
// assessment starting one month earlier; for a partial, the latest earlier partial of the same
// principal, else the principal's previous month. 0 when there is none.
std::int64_t apuracaoAnterior(db::Connection& conn, const Apuracao& a);

// The entries of a per-state row summed by their history, as the summaries classify them.
struct Lancamentos {
    base::Money outroDebito;    // 'D', not a reversal (extra-assessment ones left out where asked)
    base::Money estornoCredito; // 'C', reversal
    base::Money outroCredito;   // 'C', not a reversal
    base::Money estornoDebito;  // 'D', reversal
    base::Money deducao;        // 'E', not a reversal
    base::Money extraApuracao;  // 'D', not a reversal, extra-assessment
    bool existem = false;
};

// The totals of a per-state row from its components: total debit = exits + credit reversals +
// other debits; total credit = entries + debit reversals + other credits + previous balance +
// returns; with R = debit - credit: balance due max(R, 0), amount to pay max(R - deductions, 0)
// (floored: the excess deduction is carried as credit), credit to carry -R when R <= 0.
struct Totais {
    base::Money totalDebito, totalCredito, saldoDevedor, impostoRecolher, saldoCredorTransportar;
};
Totais calculaTotais(base::Money saida, base::Money entrada, base::Money saldoAnterior, base::Money devolucao,
                     const Lancamentos& l);

} // namespace database::apuracao

namespace database::apuracao {

// The target of the per-state routines (their one argument, p_id_apuracao_icms): the open
// assessment, principal or partial, over its whole period, with the group of its company.
struct AlvoPorEstado {
    Apuracao apuracao;
    std::vector<std::int64_t> empresas;
    std::string ufPropria;
    Periodo periodo;
};
AlvoPorEstado resolveAlvoPorEstado(db::Connection& conn, const std::vector<db::Value>& args);

// The select-list of a per-state row's entries summed by history (items `i`, histories `h`): other
// debits (without the extra-assessment ones when `semExtra`), credit reversals, other credits,
// debit reversals, deductions, extra-assessment debits, and the count of `contagem`.
std::string colunasLancamentos(bool semExtra, const char* contagem);
// Adds the row read by those columns, from column `primeira`, to `l`.
void somaLancamentos(const db::Statement& st, int primeira, Lancamentos& l);
// The binds of a per-state row's totals: ANTERIOR, TOTAL_DEBITO, OUTRO_DEBITO, TOTAL_CREDITO,
// OUTRO_CREDITO, ESTORNO_CREDITO, ESTORNO_DEBITO, SALDO_DEVEDOR, IMPOSTO, TRANSPORTAR, DEDUCAO.
Binds bindsTotais(base::Money saldoAnterior, const Totais& t, const Lancamentos& l);
// Those totals' columns, their values in the order of the columns, and their assignments.
extern const char* const kColunasTotais;
extern const char* const kValoresTotais;
extern const char* const kAtribuicoesTotais;
// Moves the entries of a second row of the same state to the first and removes it; `tabela` and
// `tabelaItem` are the row and entry tables keyed by `chave` (fixed names of the caller).
void juntaDuplicadas(db::Connection& conn, const char* tabela, const char* tabelaItem, const char* chave,
                     const std::vector<std::pair<std::int64_t, std::int64_t>>& deParaPrimeira);

} // namespace database::apuracao
