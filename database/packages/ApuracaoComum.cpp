/*
 * Gives the ICMS assessment procedures their common steps: it checks arguments, locks and loads an
 * assessment, settles which companies and days count, and turns summed entries into totals. The
 * resolving functions come first in a run, and they lock before they read, so that the open or
 * closed state they check is current. Several functions only build SQL text, whose column
 * positions and bind names must agree with the functions that read or fill them. Statements run
 * through executa and consulta share one preparation step, where a per-thread trace can watch
 * them; refusals leave as db::SqlError.
 */
#include "database/packages/ApuracaoComum.h"

#include "db/Connection.h"
#include "db/SqlError.h"
#include "db/Statement.h"

#include <cmath>
#include <cstdio>

namespace database::apuracao {
namespace {

// One for each thread: a trace set on one thread does not see the statements of another. Empty
// means no tracing.
thread_local Rastreio rastreio;

db::Statement prepara(db::Connection& conn, std::string_view sql, const Binds& binds)
{
    // Called before the statement is prepared, so the trace also sees one that then fails. The row
    // locks go straight to the connection and do not pass here.
    if (rastreio)
        rastreio(sql, binds);
    db::Statement st(conn, sql);
    for (const auto& [nome, valor] : binds)
        st.bind(nome, valor);
    return st;
}

bool flag(const db::Value& v)
{
    // Null and every number but 1 count as not set.
    return !v.isNull() && v.toInt() == 1;
}

} // namespace

void erro(const std::string& mensagem)
{
    // ORA-20001 lies in the range Oracle keeps for errors raised by applications, so callers see
    // the form a stored procedure would give. It never returns, and the code after its calls
    // relies on that.
    throw db::SqlError("ORA-20001: " + mensagem);
}

std::int64_t identificador(const db::Value& v, std::string_view parametro)
{
    // Zero stands for no identifier: resolveAlvo takes it as no partial, and leHistorico returns
    // nothing for it.
    if (v.isNull())
        return 0;
    // Integers skip the double below, which could not hold every large value exactly.
    if (v.kind() == db::Kind::Int32 || v.kind() == db::Kind::Int64)
        return v.toInt64();
    if (!v.isNumber())
        erro("O parâmetro " + std::string(parametro) + " não é um número: \"" + v.toString() + "\".");
    const double d = v.toDouble();
    // The limit lies just under 2^53 (9007199254740992), up to which a double holds each whole
    // number exactly. 12.5, infinity and NaN are refused as well.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
        erro("O parâmetro " + std::string(parametro) + " não é um número inteiro: " + v.toString() + ".");
    return static_cast<std::int64_t>(d);
}

std::optional<base::DateTime> dia(const db::Value& v, std::string_view parametro, bool opcional)
{
    if (v.isNull()) {
        if (opcional)
            return std::nullopt;
        // As this throws, a call with `opcional` false always returns a date, and resolveAlvo
        // dereferences the result without a test.
        erro("O parâmetro " + std::string(parametro) + " não foi informado.");
    }
    if (v.kind() != db::Kind::DateTime)
        erro("O parâmetro " + std::string(parametro) + " não é uma data: \"" + v.toString() + "\".");
    // The time of day is cut, so that periods compare by whole days: 30/06 15:20 becomes 30/06
    // 00:00.
    return v.toDateTime().date();
}

std::string textoData(const base::DateTime& d)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day(), d.month(), d.year());
    return buf;
}

std::string textoPeriodo(const base::DateTime& inicio, const base::DateTime& fim)
{
    return textoData(inicio) + " a " + textoData(fim);
}

Apuracao leApuracao(db::Connection& conn, std::int64_t id)
{
    Apuracao a;
    bool achou = false;
    consulta(conn,
             "SELECT a.CODIGO_EMPRESA, a.DATA_INICIAL, a.DATA_FINAL, a.DATA_FECHAMENTO, a.USUARIO_FECHAMENTO, "
             "r.ID_APURACAO_ICMS_PRINCIPAL, a.SAIDA_CREDITO_REGISTRO_E110, a.DEVOLUCAO_SAIDA_DEBITO_E110, "
             "a.DEVOLUCAO_SAIDA_CREDITO_E110, a.ID_HISTORICO_ICMS "
             "FROM KELVO_FIS.APURACAO_ICMS a "
             "LEFT JOIN KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS r ON r.ID_APURACAO_ICMS_PARCIAL = a.ID_APURACAO_ICMS "
             "WHERE a.ID_APURACAO_ICMS = :ID",
             {{"ID", db::Value(id)}}, [&](db::Statement& st) {
                 // Columns are read by position, so a change in the SELECT list shifts the indexes
                 // below. Without a row this never runs, and `achou` stays false.
                 achou = true;
                 a.id = id;
                 a.empresa = st.value(0).toInt64();
                 // Refused here because every later comparison and filter needs both ends of the
                 // period.
                 if (st.isNull(1) || st.isNull(2))
                     erro("A apuração " + std::to_string(id) + " não tem período.");
                 a.inicio = st.value(1).toDateTime().date();
                 a.fim = st.value(2).toDateTime().date();
                 a.fechada = !st.isNull(3);
                 // The outer join yields null when no relation names this assessment as a partial;
                 // 0 therefore marks a principal.
                 a.principal = st.isNull(5) ? 0 : st.value(5).toInt64();
                 a.saidaCreditoE110 = flag(st.value(6));
                 a.devolucaoDebitoE110 = flag(st.value(7));
                 a.devolucaoCreditoE110 = flag(st.value(8));
                 a.historicoDevolucao = st.isNull(9) ? 0 : st.value(9).toInt64();
             });
    if (!achou)
        erro("A apuração " + std::to_string(id) + " não existe.");
    return a;
}

void travaApuracao(db::Connection& conn, std::int64_t id)
{
    // Read before any lock, because the order of locking depends on it. It stays 0 when `id` is
    // itself a principal, and the loop then skips it.
    std::int64_t principal = 0;
    consulta(conn, "SELECT ID_APURACAO_ICMS_PRINCIPAL FROM KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS "
                   "WHERE ID_APURACAO_ICMS_PARCIAL = :ID",
             {{"ID", db::Value(id)}}, [&](db::Statement& st) { principal = st.value(0).toInt64(); });
    try {
        // Always the principal before its partial, so that two users never wait for each other.
        for (std::int64_t alvo : {principal, id})
            if (alvo != 0)
                conn.lockRows("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID",
                              {{"ID", db::Value(alvo)}});
    } catch (const db::SqlError& e) {
        // Only a row held by another session becomes the message to try again; any other database
        // error passes on unchanged.
        if (e.category() != db::SqlError::Category::Busy)
            throw;
        erro("A apuração " + std::to_string(id) + " está sendo apurada, fechada, reaberta ou excluída por outro "
             "usuário. Tente novamente em instantes.");
    }
}

void travaPeriodosEmpresa(db::Connection& conn, std::int64_t empresa)
{
    // The company's row serves as one lock for all its periods, including those that have no row
    // yet to lock. It holds back only sessions that also call this function.
    try {
        conn.lockRows("SELECT CODIGO_EMPRESA FROM KELVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :EMPRESA",
                      {{"EMPRESA", db::Value(empresa)}});
    } catch (const db::SqlError& e) {
        if (e.category() != db::SqlError::Category::Busy)
            throw;
        erro("Outro usuário está gravando uma apuração da empresa " + std::to_string(empresa)
             + ". Tente novamente em instantes.");
    }
}

void exigeAberta(const Apuracao& a)
{
    // Works on the copy in memory, so the assessment must have been read after travaApuracao;
    // otherwise another user could close it between the reading and the writing.
    if (a.fechada)
        erro("Apuração " + std::to_string(a.id) + " fechada: reabra a apuração para apurar novamente.");
}

std::vector<std::int64_t> empresasDoGrupo(db::Connection& conn, std::int64_t empresa, bool consolidar)
{
    // The company itself comes first and is always there, so the list is never empty; the query
    // leaves it out to avoid a duplicate.
    std::vector<std::int64_t> out{empresa};
    if (!consolidar)
        return out;
    // Companies form a group when both the CGC and the state registration agree, spaces aside. A
    // null in either column equals nothing, so such a company stays alone.
    consulta(conn,
             "SELECT e.CODIGO_EMPRESA FROM KELVO_FIS.EMPRESA e JOIN KELVO_FIS.EMPRESA b "
             "ON TRIM(e.CGC) = TRIM(b.CGC) AND TRIM(e.INSCRICAO_ESTADUAL) = TRIM(b.INSCRICAO_ESTADUAL) "
             "WHERE b.CODIGO_EMPRESA = :EMPRESA AND e.CODIGO_EMPRESA <> :EMPRESA ORDER BY e.CODIGO_EMPRESA",
             {{"EMPRESA", db::Value(empresa)}}, [&](db::Statement& st) { out.push_back(st.value(0).toInt64()); });
    return out;
}

std::vector<Apuracao> parciaisDe(db::Connection& conn, std::int64_t principal)
{
    // The identifiers are gathered first and loaded afterwards, so leApuracao does not run its own
    // query while this one is still open. The order by initial date matters to apuracaoAnterior.
    std::vector<std::int64_t> ids;
    consulta(conn,
             "SELECT a.ID_APURACAO_ICMS FROM KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS r "
             "JOIN KELVO_FIS.APURACAO_ICMS a ON a.ID_APURACAO_ICMS = r.ID_APURACAO_ICMS_PARCIAL "
             "WHERE r.ID_APURACAO_ICMS_PRINCIPAL = :PRINCIPAL ORDER BY a.DATA_INICIAL, a.ID_APURACAO_ICMS",
             {{"PRINCIPAL", db::Value(principal)}}, [&](db::Statement& st) { ids.push_back(st.value(0).toInt64()); });
    std::vector<Apuracao> out;
    for (std::int64_t id : ids)
        out.push_back(leApuracao(conn, id));
    return out;
}

Periodo periodoDe(db::Connection& conn, const Apuracao& a, const base::DateTime& inicio, const base::DateTime& fim)
{
    Periodo p{inicio.date(), fim.date(), {}};
    // Days that belong to a partial are taken out of its principal, so that no document counts in
    // both: a June principal with a partial from 10 to 15 keeps 1 to 9 and 16 to 30. A partial has
    // nothing to exclude.
    if (a.principal == 0)
        for (const Apuracao& parcial : parciaisDe(conn, a.id))
            p.excluidos.emplace_back(parcial.inicio, parcial.fim);
    return p;
}

std::string filtroValidos(const char* colunaData, const std::vector<std::int64_t>& empresas, const Periodo& p,
                          Binds& binds, std::string_view prefixo)
{
    // The prefix keeps bind names apart when one statement holds two filters: "A" gives :AE0 and
    // :AINICIO. The text expects the view under the alias v, and `colunaData` is pasted in, not
    // bound, so it must be a column name. `empresas` needs at least one entry, or the IN list
    // would be empty and the SQL invalid.
    const std::string px(prefixo);
    std::string sql = "v.CODIGO_EMPRESA IN (";
    for (std::size_t i = 0; i < empresas.size(); ++i) {
        const std::string nome = px + "E" + std::to_string(i);
        sql += (i ? ", :" : ":") + nome;
        binds.emplace_back(nome, db::Value(empresas[i]));
    }
    const std::string col = std::string("v.") + colunaData;
    sql += ") AND " + col + " >= :" + px + "INICIO AND " + col + " < :" + px + "FIM";
    binds.emplace_back(px + "INICIO", db::Value(p.inicio));
    // The end is open and one day later, so a document of the last day counts whatever its hour:
    // 30/06 18:00 is before 01/07 00:00. The excluded ranges below follow the same rule.
    binds.emplace_back(px + "FIM", db::Value(p.fim.addDays(1)));
    for (std::size_t i = 0; i < p.excluidos.size(); ++i) {
        const std::string n = px + "X" + std::to_string(i);
        sql += " AND NOT (" + col + " >= :" + n + "I AND " + col + " < :" + n + "F)";
        binds.emplace_back(n + "I", db::Value(p.excluidos[i].first));
        binds.emplace_back(n + "F", db::Value(p.excluidos[i].second.addDays(1)));
    }
    // A null COD_SIT makes NOT IN unknown, so rows without a situation drop out too.
    sql += " AND v.COD_SIT NOT IN ('02', '03', '04', '05')";
    return sql;
}

Alvo resolveAlvo(db::Connection& conn, const std::vector<db::Value>& args, bool consolidarArg)
{
    const std::int64_t empresa = identificador(args.at(0), "p_codigo_empresa");
    const base::DateTime inicio = *dia(args.at(1), "p_data_inicio");
    const base::DateTime fim = *dia(args.at(2), "p_data_final");
    const std::int64_t idApuracao = identificador(args.at(3), "p_id_apuracao_icms");
    const std::int64_t idParcial = identificador(args.at(4), "p_id_apuracao_parcial");
    // Consolidating is the default. The sixth argument decides only when the caller says it has
    // one and it is given and not null; then any value but 1 turns consolidation off.
    const bool consolidar = !consolidarArg || args.size() < 6 || args[5].isNull()
                            || identificador(args[5], "p_consolidar_empresa_cnpj") == 1;
    if (fim < inicio)
        erro("O período de " + textoPeriodo(inicio, fim) + " termina antes de começar.");

    Alvo r;
    // Locking comes before the reads below, so that nobody who takes the same lock can change what
    // is checked here. For a partial, its principal is locked as well.
    travaApuracao(conn, idParcial > 0 ? idParcial : idApuracao);
    r.empresas = empresasDoGrupo(conn, empresa, consolidar);
    Apuracao principal = leApuracao(conn, idApuracao);
    if (idParcial > 0) {
        r.alvo = leApuracao(conn, idParcial);
        // This also refuses a principal passed as the partial, since its own `principal` is 0.
        if (r.alvo.principal != idApuracao)
            erro("A apuração parcial " + std::to_string(idParcial) + " não pertence à apuração "
                 + std::to_string(idApuracao) + ".");
        r.principal = principal;
    } else {
        r.alvo = principal;
    }
    // The assessment may belong to any company of the group, not just the one named in the
    // arguments; without consolidation the list holds only that one.
    bool doGrupo = false;
    for (std::int64_t e : r.empresas)
        doGrupo = doGrupo || e == r.alvo.empresa;
    if (!doGrupo)
        erro("A apuração " + std::to_string(r.alvo.id) + " não é da empresa " + std::to_string(empresa) + ".");
    // A partial needs its principal open too: work on it is refused once the principal is closed,
    // even if the partial itself is not.
    exigeAberta(r.alvo);
    if (r.principal)
        exigeAberta(*r.principal);
    // The range may be narrower than the assessment but may not reach beyond it: June accepts
    // 05/06 to 20/06 and refuses 20/06 to 02/07.
    if (inicio < r.alvo.inicio || r.alvo.fim < fim)
        erro("O período de " + textoPeriodo(inicio, fim) + " não está dentro da apuração " + std::to_string(r.alvo.id)
             + " (" + textoPeriodo(r.alvo.inicio, r.alvo.fim) + ").");
    r.inicio = inicio;
    r.fim = fim;
    return r;
}

void defineRastreio(Rastreio r)
{
    // Replaces the trace of the calling thread; an empty function switches it off.
    rastreio = std::move(r);
}

int executa(db::Connection& conn, std::string_view sql, const Binds& binds)
{
    db::Statement st = prepara(conn, sql, binds);
    st.execute();
    return st.changes();
}

void consulta(db::Connection& conn, std::string_view sql, const Binds& binds,
              const std::function<void(db::Statement&)>& linha)
{
    db::Statement st = prepara(conn, sql, binds);
    // execute already tells whether there is a first row, so with no rows `linha` never runs, and
    // callers notice that by what it left unset. `linha` gets the statement itself and must take
    // its values before the next step.
    for (bool tem = st.execute(); tem; tem = st.next())
        linha(st);
}

base::Money dinheiro(const db::Value& v)
{
    // A SUM over no rows is null in SQL and counts here as zero.
    if (v.isNull())
        return {};
    return base::Money::fromDouble(v.toDouble()).rounded(2);
}

std::string listaDocumentos(db::Connection& conn, std::string_view sql, const Binds& binds)
{
    std::string out;
    int n = 0;
    consulta(conn, sql, binds, [&](db::Statement& st) {
        // Counting goes on past ten while the text stops growing, so `n` later tells whether some
        // were left out: twelve rows give ten documents and " e outros".
        if (++n > 10)
            return;
        if (!out.empty())
            out += ", ";
        out += "documento " + (st.isNull(0) ? std::string() : st.value(0).toString()) + "/"
               + (st.isNull(1) ? std::string() : st.value(1).toString());
    });
    if (n > 10)
        out += " e outros";
    return out;
}

std::optional<Historico> leHistorico(db::Connection& conn, std::int64_t id)
{
    std::optional<Historico> h;
    if (id == 0)
        return h;
    consulta(conn,
             "SELECT TIPO, ESTORNO, EXTRA_APURACAO, EFD_GIA, CODIGO_AJUSTE FROM KELVO_FIS.HISTORICO_ICMS "
             "WHERE ID_HISTORICO_ICMS = :ID",
             {{"ID", db::Value(id)}}, [&](db::Statement& st) {
                 h = Historico{id,
                               st.isNull(0) ? std::string() : st.value(0).toString(),
                               flag(st.value(1)),
                               flag(st.value(2)),
                               flag(st.value(3)),
                               st.isNull(4) ? std::string() : st.value(4).toString()};
             });
    return h;
}

} // namespace database::apuracao

namespace database::apuracao {

std::string ufDaEmpresa(db::Connection& conn, std::int64_t empresa)
{
    // Stays empty when the company does not exist or has no state.
    std::string uf;
    consulta(conn, "SELECT UF FROM KELVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :EMPRESA", {{"EMPRESA", db::Value(empresa)}},
             [&](db::Statement& st) { uf = st.isNull(0) ? std::string() : st.value(0).toString(); });
    return uf;
}

namespace {

std::int64_t principalDoMesAnterior(db::Connection& conn, std::int64_t empresa, const base::DateTime& inicio)
{
    // Always the first day of the month before: 15/03 gives 01/02, and January gives 01/12 of the
    // previous year. Only an assessment that begins on that very day is found; partials are left
    // out, the lowest identifier wins, and 0 means none.
    const base::DateTime anterior = base::DateTime::fromParts(inicio.year(), inicio.month(), 1).addMonths(-1);
    std::int64_t id = 0;
    consulta(conn,
             "SELECT a.ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS a WHERE a.CODIGO_EMPRESA = :EMPRESA "
             "AND a.DATA_INICIAL >= :DIA AND a.DATA_INICIAL < :SEGUINTE AND NOT EXISTS (SELECT 1 FROM "
             "KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS r WHERE r.ID_APURACAO_ICMS_PARCIAL = a.ID_APURACAO_ICMS) "
             "ORDER BY a.ID_APURACAO_ICMS FETCH FIRST 1 ROWS ONLY",
             {{"EMPRESA", db::Value(empresa)}, {"DIA", db::Value(anterior)}, {"SEGUINTE", db::Value(anterior.addDays(1))}},
             [&](db::Statement& st) { id = st.value(0).toInt64(); });
    return id;
}

} // namespace

std::int64_t apuracaoAnterior(db::Connection& conn, const Apuracao& a)
{
    if (a.principal == 0)
        return principalDoMesAnterior(conn, a.empresa, a.inicio);
    std::int64_t id = 0;
    // The partials come by initial date, so the last match is the nearest earlier one: with
    // partials from 01, 11 and 21, the one from 21 gets that of 11.
    for (const Apuracao& p : parciaisDe(conn, a.principal))
        if (p.inicio < a.inicio && p.id != a.id)
            id = p.id;
    if (id)
        return id;
    // The first partial has no earlier sibling, so it continues from the month before its
    // principal.
    const Apuracao principal = leApuracao(conn, a.principal);
    return principalDoMesAnterior(conn, principal.empresa, principal.inicio);
}

Totais calculaTotais(base::Money saida, base::Money entrada, base::Money saldoAnterior, base::Money devolucao,
                     const Lancamentos& l)
{
    Totais t;
    // Reversing a credit raises the debit, and reversing a debit raises the credit. The entries
    // outside the assessment (`extraApuracao`) enter neither total.
    t.totalDebito = saida + l.estornoCredito + l.outroDebito;
    t.totalCredito = entrada + l.estornoDebito + l.outroCredito + saldoAnterior + devolucao;
    const base::Money r = t.totalDebito - t.totalCredito;
    if (r.sign() > 0) {
        t.saldoDevedor = r;
        // With debits of 1000 and credits of 700 the balance owed is 300. A deduction of 50 leaves
        // 250 to pay; one of 350 leaves nothing to pay and carries 50 forward as credit.
        const base::Money apos = r - l.deducao;
        t.impostoRecolher = apos.sign() > 0 ? apos : base::Money();
        t.saldoCredorTransportar = apos.sign() < 0 ? -apos : base::Money();
    } else {
        // Credits cover the debits, so the whole surplus is carried forward and the deduction is
        // not applied.
        t.saldoCredorTransportar = -r;
    }
    return t;
}

} // namespace database::apuracao

namespace database::apuracao {

AlvoPorEstado resolveAlvoPorEstado(db::Connection& conn, const std::vector<db::Value>& args)
{
    AlvoPorEstado r;
    const std::int64_t id = identificador(args.at(0), "p_id_apuracao_icms");
    // The same order as in resolveAlvo: lock, read, then check that both the assessment and its
    // principal are open.
    travaApuracao(conn, id);
    r.apuracao = leApuracao(conn, id);
    exigeAberta(r.apuracao);
    if (r.apuracao.principal)
        exigeAberta(leApuracao(conn, r.apuracao.principal));
    r.empresas = empresasDoGrupo(conn, r.apuracao.empresa, true);
    r.ufPropria = ufDaEmpresa(conn, r.apuracao.empresa);
    // The whole period with no days excluded, even for a principal that has partials; periodoDe is
    // the one that takes them out.
    r.periodo = Periodo{r.apuracao.inicio, r.apuracao.fim, {}};
    return r;
}

std::string colunasLancamentos(bool semExtra, const char* contagem)
{
    // somaLancamentos reads these seven columns in this order, so the two must change together.
    // The query must name the history h and the entry i. With `semExtra`, an extra debit of 80
    // shows only in the sixth column, otherwise in the first and the sixth. COUNT skips nulls, so
    // `contagem` may be a column that an outer join leaves null when there are no entries.
    return std::string("SUM(CASE WHEN h.TIPO = 'D' AND NVL(h.ESTORNO, 0) = 0")
           + (semExtra ? " AND NVL(h.EXTRA_APURACAO, 0) = 0" : "")
           + " THEN i.VALOR ELSE 0 END), "
             "SUM(CASE WHEN h.TIPO = 'C' AND NVL(h.ESTORNO, 0) = 1 THEN i.VALOR ELSE 0 END), "
             "SUM(CASE WHEN h.TIPO = 'C' AND NVL(h.ESTORNO, 0) = 0 THEN i.VALOR ELSE 0 END), "
             "SUM(CASE WHEN h.TIPO = 'D' AND NVL(h.ESTORNO, 0) = 1 THEN i.VALOR ELSE 0 END), "
             "SUM(CASE WHEN h.TIPO = 'E' AND NVL(h.ESTORNO, 0) = 0 THEN i.VALOR ELSE 0 END), "
             "SUM(CASE WHEN h.TIPO = 'D' AND NVL(h.ESTORNO, 0) = 0 AND NVL(h.EXTRA_APURACAO, 0) = 1 THEN i.VALOR ELSE 0 END), "
             "COUNT(" + std::string(contagem) + ")";
}

void somaLancamentos(const db::Statement& st, int c, Lancamentos& l)
{
    // Adds to what `l` already holds, so several rows or queries can go into one sum; `c` is the
    // position of the first of the seven columns. Once `existem` is true it stays so.
    l.outroDebito += dinheiro(st.value(c));
    l.estornoCredito += dinheiro(st.value(c + 1));
    l.outroCredito += dinheiro(st.value(c + 2));
    l.estornoDebito += dinheiro(st.value(c + 3));
    l.deducao += dinheiro(st.value(c + 4));
    l.extraApuracao += dinheiro(st.value(c + 5));
    l.existem = l.existem || st.value(c + 6).toInt64() > 0;
}

// Columns and values pair up by position for an INSERT, and the assignments serve an UPDATE with
// the same binds. A new total has to be added to all three texts and to bindsTotais.
const char* const kColunasTotais = "SALDO_CREDOR_PERIODO_ANTERIOR, TOTAL_DEBITO, OUTRO_DEBITO, TOTAL_CREDITO, "
                                   "OUTRO_CREDITO, ESTORNO_CREDITO, ESTORNO_DEBITO, SALDO_DEVEDOR, IMPOSTO_RECOLHER, "
                                   "SALDO_CREDOR_TRANSPORTAR, DEDUCAO";
const char* const kValoresTotais = ":ANTERIOR, :TOTAL_DEBITO, :OUTRO_DEBITO, :TOTAL_CREDITO, :OUTRO_CREDITO, "
                                   ":ESTORNO_CREDITO, :ESTORNO_DEBITO, :SALDO_DEVEDOR, :IMPOSTO, :TRANSPORTAR, :DEDUCAO";
const char* const kAtribuicoesTotais =
    "SALDO_CREDOR_PERIODO_ANTERIOR = :ANTERIOR, TOTAL_DEBITO = :TOTAL_DEBITO, OUTRO_DEBITO = :OUTRO_DEBITO, "
    "TOTAL_CREDITO = :TOTAL_CREDITO, OUTRO_CREDITO = :OUTRO_CREDITO, ESTORNO_CREDITO = :ESTORNO_CREDITO, "
    "ESTORNO_DEBITO = :ESTORNO_DEBITO, SALDO_DEVEDOR = :SALDO_DEVEDOR, IMPOSTO_RECOLHER = :IMPOSTO, "
    "SALDO_CREDOR_TRANSPORTAR = :TRANSPORTAR, DEDUCAO = :DEDUCAO";

Binds bindsTotais(base::Money saldoAnterior, const Totais& t, const Lancamentos& l)
{
    // `saldoAnterior` must be the amount given to calculaTotais, which does not keep it in its
    // result; otherwise the stored credits would not add up.
    return {{"ANTERIOR", db::Value(saldoAnterior.toDouble())},
            {"TOTAL_DEBITO", db::Value(t.totalDebito.toDouble())},
            {"OUTRO_DEBITO", db::Value(l.outroDebito.toDouble())},
            {"TOTAL_CREDITO", db::Value(t.totalCredito.toDouble())},
            {"OUTRO_CREDITO", db::Value(l.outroCredito.toDouble())},
            {"ESTORNO_CREDITO", db::Value(l.estornoCredito.toDouble())},
            {"ESTORNO_DEBITO", db::Value(l.estornoDebito.toDouble())},
            {"SALDO_DEVEDOR", db::Value(t.saldoDevedor.toDouble())},
            {"IMPOSTO", db::Value(t.impostoRecolher.toDouble())},
            {"TRANSPORTAR", db::Value(t.saldoCredorTransportar.toDouble())},
            {"DEDUCAO", db::Value(l.deducao.toDouble())}};
}

void juntaDuplicadas(db::Connection& conn, const char* tabela, const char* tabelaItem, const char* chave,
                     const std::vector<std::pair<std::int64_t, std::int64_t>>& deParaPrimeira)
{
    // Pairs run in the given order and each target must outlast them: (3, 2) then (2, 1) brings
    // all items to 1, while the reverse would move those of 3 to the deleted 2.
    for (const auto& [de, para] : deParaPrimeira) {
        // Items move before their parent row is deleted, or they would be left without one. Table
        // and key names are pasted into the text, since SQL cannot bind them.
        executa(conn, std::string("UPDATE ") + tabelaItem + " SET " + chave + " = :PARA WHERE " + chave + " = :DE",
                {{"PARA", db::Value(para)}, {"DE", db::Value(de)}});
        executa(conn, std::string("DELETE FROM ") + tabela + " WHERE " + chave + " = :DE", {{"DE", db::Value(de)}});
    }
}

} // namespace database::apuracao
