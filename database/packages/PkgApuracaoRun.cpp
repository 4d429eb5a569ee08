/*
 * Writes the automatic entries of an ICMS assessment and registers the procedures that do so. Each
 * procedure opens a transaction, resolves its arguments to a target assessment and possibly a
 * principal one, removes or updates what an earlier run wrote, sums the notes of the period,
 * inserts the entries and commits last. Book parameters and company data are read anew, and a
 * missing or unsuitable history ends the run through apuracao::erro before the commit. Re-runs
 * depend on the markers ORIGEM, AUTOMATICO and ID_APURACAO_ICMS_ITEM_PARCIAL, which tell generated
 * entries from typed ones and from copies of a partial's entries.
 */
#include "database/packages/PkgApuracaoRun.h"

#include "database/packages/ApuracaoComum.h"
#include "db/Connection.h"
#include "db/Routines.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace database {
namespace {

using apuracao::Apuracao;
using apuracao::Binds;
using apuracao::Periodo;
using base::Money;

// The sales-return CFOPs whose presumed credit is reversed.
constexpr const char* kCfopsDevolucaoVenda = "(1201, 1202, 1203, 1204, 1410, 1411, 2201, 2202, 2203, 2204, 2410, 2411)";

// The first day of the month after `d`'s, on day `dia` (the month's last day when missing or beyond it).
base::DateTime diaDoMesSeguinte(const base::DateTime& d, std::optional<int> dia)
{
    // Going through the first of the month keeps a date such as the 31st from disturbing the month
    // step. For 31 January 2023, day 10 gives 10 February, while day 30 lies beyond the 28 days of
    // February and gives the 28th.
    const base::DateTime primeiro = base::DateTime::fromParts(d.year(), d.month(), 1).addMonths(1);
    const base::DateTime ultimo = primeiro.lastDayOfMonth();
    if (!dia || *dia <= 0 || *dia > ultimo.day())
        return ultimo.date();
    return base::DateTime::fromParts(primeiro.year(), primeiro.month(), *dia);
}

// The book parameters of one company. A history id of 0 means not informed; historicoDoParametro
// turns that into an error, but only once there is an amount to book.
struct ParametrosLivros {
    double percentualFeef = 0;
    std::int64_t historicoFeef = 0;
    std::int64_t historicoFundersul = 0;
    std::optional<int> diaFundersul;
    std::int64_t historicoDifal = 0;
    std::int64_t historicoEstornoCredPres = 0;
    std::int64_t historicoEstornoDebIndev = 0;
};

// Makes a NULL id and a stored 0 the same, so callers have one value to test for a missing id.
std::int64_t idOuZero(const db::Value& v)
{
    return v.isNull() ? 0 : v.toInt64();
}

// A company without a row in PARAMETRO_LIVROS keeps the defaults: no rate, no histories and no due
// day.
ParametrosLivros leParametros(db::Connection& conn, std::int64_t empresa)
{
    ParametrosLivros p;
    apuracao::consulta(conn,
                       "SELECT PERCENTUAL_FEEF, ID_HISTORICO_FEEF, ID_HISTORICO_FUNDERSUL, DIA_VENCIMENTO_FUNDERSUL, "
                       "ID_HISTORICO_DIFAL, ID_HISTORICO_ESTORNO_CRED_PRES, ID_HISTORICO_ESTORNO_DEB_INDEV "
                       "FROM KELVO_FIS.PARAMETRO_LIVROS WHERE CODIGO_EMPRESA = :EMPRESA",
                       {{"EMPRESA", db::Value(empresa)}}, [&](db::Statement& st) {
                           p.percentualFeef = st.isNull(0) ? 0 : st.value(0).toDouble();
                           p.historicoFeef = idOuZero(st.value(1));
                           p.historicoFundersul = idOuZero(st.value(2));
                           if (!st.isNull(3))
                               p.diaFundersul = st.value(3).toInt();
                           p.historicoDifal = idOuZero(st.value(4));
                           p.historicoEstornoCredPres = idOuZero(st.value(5));
                           p.historicoEstornoDebIndev = idOuZero(st.value(6));
                       });
    return p;
}

// The company data that decides which contributions apply. Without a company row the state stays
// empty, so comparisons with "MT" or "MS" fail and those contributions are not booked.
struct Empresa {
    std::string uf;
    bool geraAjusteDifalE110 = false;
};

// The switch counts as on for the value 1 alone; NULL and other numbers leave it off.
Empresa leEmpresa(db::Connection& conn, std::int64_t empresa)
{
    Empresa e;
    apuracao::consulta(conn, "SELECT UF, GERA_AJUSTE_DIFAL_E110 FROM KELVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :EMPRESA",
                       {{"EMPRESA", db::Value(empresa)}}, [&](db::Statement& st) {
                           e.uf = st.isNull(0) ? std::string() : st.value(0).toString();
                           e.geraAjusteDifalE110 = !st.isNull(1) && st.value(1).toInt() == 1;
                       });
    return e;
}

// Removes the entries a routine wrote for the assessment the last time: its origin, AUTOMATICO 1,
// never a copy of a partial's entry, never a typed entry.
void apagaGeradas(db::Connection& conn, std::int64_t id, const char* condicao)
{
    // The condition is pasted into the statement as SQL text, so callers pass fixed literals. It
    // has to cover exactly the entries the caller will write again: too narrow leaves doubles
    // behind, too wide removes another routine's entries.
    apuracao::executa(conn,
                      std::string("DELETE FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = :ID AND AUTOMATICO = 1 "
                                  "AND ID_APURACAO_ICMS_ITEM_PARCIAL IS NULL AND ")
                          + condicao,
                      {{"ID", db::Value(id)}});
}

// One entry to insert. Callers fill it by position, so the order of the fields is part of its use.
// The origin letter is what a later run deletes by: 'M' for the entries of geraEntradas, 'F' for
// FEEF, 'U' for FUNDERSUL and 'I' for FUNDEINFRA.
struct Entrada {
    std::int64_t historico = 0;
    std::string codigo;
    std::string observacao;
    Money valor;
    const char* origem = "M";
    const char* tipoAjuste = nullptr;
    std::optional<base::DateTime> vencimento;
};

// Writes AUTOMATICO 1 and a NULL partial id into each row, the two marks apagaGeradas looks for,
// so what is inserted here can be removed by the next run. The amount goes in as Currency units
// and does not pass through a double.
void insere(db::Connection& conn, std::int64_t id, const Entrada& e)
{
    apuracao::executa(conn,
                      "INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, "
                      "OBSERVACAO, VALOR, CODIGO_AJUSTE, ORIGEM, ID_APURACAO_ICMS_ITEM_PARCIAL, AUTOMATICO, TIPO_AJUSTE, "
                      "DATA_VENCIMENTO) VALUES (KELVO_FIS.SQ_APURACAO_ICMS_ITEM.NEXTVAL, :ID, :HISTORICO, :OBSERVACAO, :VALOR, "
                      ":CODIGO, :ORIGEM, NULL, 1, :TIPO, :VENCIMENTO)",
                      {{"ID", db::Value(id)},
                       {"HISTORICO", db::Value(e.historico)},
                       {"OBSERVACAO", db::Value(e.observacao)},
                       {"VALOR", db::Value(db::Currency{e.valor.units()})},
                       {"CODIGO", db::Value(e.codigo)},
                       {"ORIGEM", db::Value(e.origem)},
                       {"TIPO", e.tipoAjuste ? db::Value(e.tipoAjuste) : db::Value()},
                       {"VENCIMENTO", e.vencimento ? db::Value(*e.vencimento) : db::Value()}});
}

// Up to ten documents of a view's valid lines that meet `condicao`.
std::string documentos(db::Connection& conn, const char* view, const char* colunaData, const Apuracao&,
                       const std::vector<std::int64_t>& empresas, const Periodo& p, const std::string& condicao,
                       Binds binds = {})
{
    // The binds arrive by value: a caller puts in those its condition names, and the filter adds
    // those of the period without changing the caller's list.
    const std::string filtro = apuracao::filtroValidos(colunaData, empresas, p, binds);
    return apuracao::listaDocumentos(conn,
                                     std::string("SELECT v.SERIE, v.DOCUMENTO FROM ") + view + " v WHERE " + filtro + " AND "
                                         + condicao + " GROUP BY v.ID_NOTA_FISCAL, v.SERIE, v.DOCUMENTO "
                                         "ORDER BY v.ID_NOTA_FISCAL FETCH FIRST 11 ROWS ONLY",
                                     binds);
}

// Builds the message for a missing parameter; an empty document list drops the parentheses as
// well.
std::string faltaParametro(const char* parametro, std::int64_t empresa, const std::string& oQue, const std::string& docs)
{
    return "Parâmetro " + std::string(parametro) + " não informado nos Parâmetros Livros Fiscais da empresa "
           + std::to_string(empresa) + ": " + oQue + (docs.empty() ? std::string() : " (" + docs + ")") + ".";
}

// The history a book parameter names, of the type the entry needs; otherwise an error naming the
// parameter.
apuracao::Historico historicoDoParametro(db::Connection& conn, const char* parametro, std::int64_t id,
                                          std::int64_t empresa, const std::string& oQue,
                                          const std::function<std::string()>& docs, const char* tipo, bool estorno)
{
    // The documents come as a function so that their query runs just when the error needs them.
    // The FEEF and FUNDERSUL callers pass none.
    if (id == 0)
        apuracao::erro(faltaParametro(parametro, empresa, oQue, docs ? docs() : std::string()));
    const auto h = apuracao::leHistorico(conn, id);
    // erro must not return, because h is dereferenced right after this check.
    if (!h)
        apuracao::erro("O histórico " + std::to_string(id) + " do parâmetro " + parametro
                       + " dos Parâmetros Livros Fiscais da empresa " + std::to_string(empresa) + " não existe.");
    // Both the type and the reversal flag must match what the caller asks for: "D" with true
    // accepts a reversal of type 'D' and rejects an ordinary 'D' history.
    if (h->tipo != tipo || h->estorno != estorno)
        apuracao::erro("O histórico " + std::to_string(id) + " do parâmetro " + parametro
                       + " dos Parâmetros Livros Fiscais da empresa " + std::to_string(empresa) + " deve ser do tipo '"
                       + tipo + "'" + (estorno ? ", de estorno" : ", sem estorno") + ".");
    return *h;
}

// The return-history mapping of the 'EP' entries: with the credit switch the reversal of credits of
// the book parameters, otherwise the assessment's own return history (other debits).
struct HistoricoDevolucao {
    // The parameter name travels with the id so that an error can tell the user which setting to
    // correct.
    const char* parametro;
    std::int64_t id;
    const char* tipo;
    bool estorno;
};
HistoricoDevolucao historicoDevolucao(const Apuracao& a, const ParametrosLivros& pl)
{
    // The credit switch wins when both return switches are on. The id may be 0 either way;
    // geraEntradas deals with that.
    if (a.devolucaoCreditoE110)
        return {"ID_HISTORICO_ESTORNO_CRED_PRES", pl.historicoEstornoCredPres, "C", true};
    return {"ID_HISTORICO_ICMS", a.historicoDevolucao, "D", false};
}

// The generated entries of one assessment over the dates it owns.
void geraEntradas(db::Connection& conn, const Apuracao& a, const std::vector<std::int64_t>& empresas, const Periodo& p)
{
    // Clears the four adjustment types this function writes before it calculates, so a type with
    // no amount this time also disappears. A NULL origin counts as 'M' and a NULL type as 'CP',
    // which includes automatic rows lacking these marks.
    apagaGeradas(conn, a.id, "NVL(ORIGEM, 'M') = 'M' AND NVL(TIPO_AJUSTE, 'CP') IN ('CP', 'DI', 'EP', 'DA')");
    const ParametrosLivros pl = leParametros(conn, a.empresa);
    const std::string periodo = apuracao::textoPeriodo(p.inicio, p.fim);

    // Exits: presumed credit per (history, code) and the undue-debit reversal, in one pass.
    struct Credito {
        // The raw id and code are kept beside two flags, since idOuZero and the empty string would
        // otherwise hide whether the column was NULL.
        std::int64_t historico;
        std::string codigo;
        bool semHistorico, semCodigo;
        Money valor;
    };
    // The groups are collected first and booked after the query, so the whole set can be checked
    // before the first credit is inserted.
    std::vector<Credito> creditos;
    Money estornoDebito;
    {
        Binds b;
        const std::string filtro = apuracao::filtroValidos("DATA_EMISSAO", empresas, p, b);
        // One pass serves two sums. The WHERE admits a line that has either a positive credit or
        // the reversal switch, and the CASE expressions keep negative credits and unmarked
        // reversals out of the sums.
        apuracao::consulta(
            conn,
            "SELECT v.ID_HISTORICO_CRED_PRESUMIDO, v.COD_AJUSTE_PRESUMIDO_APURACAO, "
            "SUM(CASE WHEN v.VALOR_CREDITO_PRESUMIDO > 0 THEN v.VALOR_CREDITO_PRESUMIDO ELSE 0 END) CP, "
            "SUM(CASE WHEN v.GERA_ESTORNO_DEBITO_INDEVIDO = 1 THEN v.VALOR_ESTORNO_DEBITO_INDEVIDO ELSE 0 END) DI "
            "FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v WHERE " + filtro
                + " AND (v.VALOR_CREDITO_PRESUMIDO > 0 OR v.GERA_ESTORNO_DEBITO_INDEVIDO = 1) "
                  "GROUP BY v.ID_HISTORICO_CRED_PRESUMIDO, v.COD_AJUSTE_PRESUMIDO_APURACAO",
            b, [&](db::Statement& st) {
                const Money cp = apuracao::dinheiro(st.value(2));
                // Added for each group, whatever its history or code, because the undue debit is
                // booked as a single entry under the parameter's history.
                estornoDebito += apuracao::dinheiro(st.value(3));
                // A group that is here just for its reversal has a credit of 0 and must not become
                // an entry.
                if (cp.sign() > 0)
                    creditos.push_back({idOuZero(st.value(0)), st.isNull(1) ? std::string() : st.value(1).toString(),
                                        st.isNull(0), st.isNull(1), cp});
            });
    }
    // With the switch off the credits are not booked, and notes lacking a history or code raise no
    // error either.
    if (a.saidaCreditoE110) {
        for (const Credito& c : creditos)
            if (c.semHistorico || c.semCodigo)
                apuracao::erro("Crédito presumido sem histórico ou sem código de ajuste da apuração nos itens: "
                               + documentos(conn, "KELVO_FIS.V_NOTA_SAIDA_ICMS", "DATA_EMISSAO", a, empresas, p,
                                            "v.VALOR_CREDITO_PRESUMIDO > 0 AND (v.ID_HISTORICO_CRED_PRESUMIDO IS NULL "
                                            "OR v.COD_AJUSTE_PRESUMIDO_APURACAO IS NULL)")
                               + ".");
        for (const Credito& c : creditos) {
            const auto h = apuracao::leHistorico(conn, c.historico);
            // The history comes from the note items, not from a book parameter, so its type,
            // reversal flag and EFD/GIA mark are checked here instead of in historicoDoParametro.
            if (!h || h->tipo != "C" || h->estorno || !h->efdGia)
                apuracao::erro("O histórico " + std::to_string(c.historico)
                               + " do crédito presumido não é um histórico de outros créditos (tipo 'C', sem estorno, "
                                 "EFD/GIA): "
                               + documentos(conn, "KELVO_FIS.V_NOTA_SAIDA_ICMS", "DATA_EMISSAO", a, empresas, p,
                                            "v.VALOR_CREDITO_PRESUMIDO > 0 AND v.ID_HISTORICO_CRED_PRESUMIDO = :HISTORICO",
                                            {{"HISTORICO", db::Value(c.historico)}})
                               + ".");
            // The adjustment code is the one found on the items. The entries made from book
            // parameters take the code of the history instead.
            insere(conn, a.id,
                   {c.historico, c.codigo, "Crédito presumido/outorgado das saídas - " + periodo, c.valor, "M", "CP", {}});
        }
    }
    // Does not depend on saidaCreditoE110: a positive reversal is booked with the credit switch on
    // or off.
    if (estornoDebito.sign() > 0) {
        const auto h = historicoDoParametro(
            conn, "ID_HISTORICO_ESTORNO_DEB_INDEV", pl.historicoEstornoDebIndev, a.empresa,
            "há estorno de débito indevido nas saídas",
            [&] {
                // Repeats the conditions of the sum with a positive amount, so the message names
                // the notes that make up the entry.
                return documentos(conn, "KELVO_FIS.V_NOTA_SAIDA_ICMS", "DATA_EMISSAO", a, empresas, p,
                                  "v.GERA_ESTORNO_DEBITO_INDEVIDO = 1 AND v.VALOR_ESTORNO_DEBITO_INDEVIDO > 0");
            },
            "D", true);
        insere(conn, a.id,
               {h.id, h.codigoAjuste, "Estorno de débito indevido das saídas - " + periodo, estornoDebito, "M", "DI", {}});
    }

    // Entries, in one pass: the presumed credit of returned sales per presumed-credit code ('EP'),
    // and the own-use DIFAL booked in the assessment per document, truncated to cents ('DA').
    const bool devolucoesAtivas = a.devolucaoCreditoE110 || a.devolucaoDebitoE110;
    // The own-use differential depends on a switch of the company, the returns on switches of the
    // assessment; with neither on, the entries are not read.
    const bool difalAtivo = leEmpresa(conn, a.empresa).geraAjusteDifalE110;
    if (!devolucoesAtivas && !difalAtivo)
        return;
    // Kept as a string because it is used three times: in the CASE, in the WHERE and in the
    // document list of an error. The three must agree for the message to name the notes that were
    // summed.
    const std::string condicaoEp = std::string("v.VALOR_CREDITO_PRESUMIDO > 0 AND v.CFOP IN ") + kCfopsDevolucaoVenda;
    // The line's own adjustment code comes before the one of its category, and its third character
    // must be 0, 1 or 2. The condition names alias c, so a query that uses it needs the join to
    // the category table.
    const std::string condicaoDa =
        "v.DIFERENCIAL_ALIQUOTA_ICMS > 0 AND v.VALOR_ICMS_DIFERENCIAL > 0 "
        "AND SUBSTR(NVL(v.COD_AJUSTE_DIFAL, c.CODIGO_AJUSTE_DIF_ALIQUOTA), 3, 1) IN ('0', '1', '2')";
    // A half that is switched off becomes a false condition. The statement keeps its shape, the
    // CASE gives 0 and the WHERE admits no line on its account.
    const std::string ep = devolucoesAtivas ? "(" + condicaoEp + ")" : std::string("1 = 0");
    const std::string da = difalAtivo ? "(" + condicaoDa + ")" : std::string("1 = 0");
    std::map<std::string, Money> devolucoes; // per presumed-credit code
    std::map<std::int64_t, Money> difalPorNota;
    {
        Binds b;
        const std::string filtro = apuracao::filtroValidos("DATA_SAIDA_ENTRADA", empresas, p, b);
        apuracao::consulta(
            conn,
            "SELECT v.ID_NOTA_FISCAL, v.COD_AJUSTE_PRESUMIDO_APURACAO, "
            "SUM(CASE WHEN " + ep + " THEN v.VALOR_CREDITO_PRESUMIDO ELSE 0 END) EP, "
            "SUM(CASE WHEN " + da + " THEN v.VALOR_ICMS_DIFERENCIAL ELSE 0 END) DA "
            "FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v LEFT JOIN KELVO_MAT.CATEGORIA_NOTA_ENTRADA c "
            "ON c.SEQUENCIAL_CATEGORIA_ENTRADA = v.CATEGORIA WHERE " + filtro + " AND (" + ep + " OR " + da
                + ") GROUP BY v.ID_NOTA_FISCAL, v.COD_AJUSTE_PRESUMIDO_APURACAO",
            b, [&](db::Statement& st) {
                // One row can feed both maps. Zero sums are left out, so an empty map means there
                // is nothing to book.
                const Money valorEp = apuracao::dinheiro(st.value(2));
                if (valorEp.sign() != 0)
                    devolucoes[st.isNull(1) ? std::string() : st.value(1).toString()] += valorEp;
                const Money valorDa = apuracao::dinheiro(st.value(3));
                // The query groups by note and code, so one note may come in several rows. They
                // are added up here and truncated later: 10.004 and 10.007 make 20.011 and then
                // 20.01, while cutting each row first would give 20.00.
                if (valorDa.sign() != 0)
                    difalPorNota[st.value(0).toInt64()] += valorDa;
            });
    }

    if (!devolucoes.empty()) {
        const HistoricoDevolucao hd = historicoDevolucao(a, pl);
        const auto docs = [&] {
            return documentos(conn, "KELVO_FIS.V_NOTA_ENTRADA_ICMS", "DATA_SAIDA_ENTRADA", a, empresas, p, condicaoEp);
        };
        // In debit mode the history belongs to the assessment, so the message points there. In
        // credit mode a missing id goes on to historicoDoParametro, which names the book
        // parameter.
        if (hd.id == 0 && !a.devolucaoCreditoE110)
            apuracao::erro("Histórico de devolução de saídas não informado na apuração " + std::to_string(a.id)
                           + ": há crédito presumido de vendas devolvidas a estornar (" + docs() + ").");
        const apuracao::Historico h = historicoDoParametro(
            conn, hd.parametro, hd.id, a.empresa, "há crédito presumido de vendas devolvidas a estornar", docs, hd.tipo,
            hd.estorno);
        // One entry per presumed-credit code. All share the history and its adjustment code, and
        // the code of the notes appears just in the observation. A sum that rounds to zero cents,
        // such as 0.004, is not booked.
        for (const auto& [codigo, valor] : devolucoes)
            if (valor.rounded(2).sign() > 0)
                insere(conn, a.id,
                       {h.id, h.codigoAjuste,
                        "Estorno do crédito presumido das devoluções de venda"
                            + (codigo.empty() ? std::string() : " (" + codigo + ")") + " - " + periodo,
                        valor.rounded(2), "M", "EP", {}});
    }

    Money difal;
    // Truncated per note and then added: notes of 10.009 and 5.009 give 10.00 + 5.00 = 15.00,
    // whereas truncating their sum of 15.018 would give 15.01.
    for (const auto& [nota, valor] : difalPorNota)
        difal += valor.truncated(2);
    if (difal.sign() > 0) {
        // documentos reads from the view alone, and this condition needs the category join, so the
        // list has its own query.
        const auto docs = [&] {
            Binds bd;
            const std::string f = apuracao::filtroValidos("DATA_SAIDA_ENTRADA", empresas, p, bd);
            return apuracao::listaDocumentos(
                conn,
                "SELECT v.SERIE, v.DOCUMENTO FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v LEFT JOIN "
                "KELVO_MAT.CATEGORIA_NOTA_ENTRADA c ON c.SEQUENCIAL_CATEGORIA_ENTRADA = v.CATEGORIA WHERE " + f + " AND "
                    + condicaoDa + " GROUP BY v.ID_NOTA_FISCAL, v.SERIE, v.DOCUMENTO ORDER BY v.ID_NOTA_FISCAL "
                                   "FETCH FIRST 11 ROWS ONLY",
                bd);
        };
        const auto h = historicoDoParametro(conn, "ID_HISTORICO_DIFAL", pl.historicoDifal, a.empresa,
                                            "há diferencial de alíquota de uso, consumo e ativo a lançar", docs, "D", false);
        // An extra check beyond type and reversal flag, because this differential is booked inside
        // the assessment.
        if (h.extraApuracao)
            apuracao::erro("O histórico " + std::to_string(h.id)
                           + " do parâmetro ID_HISTORICO_DIFAL dos Parâmetros Livros Fiscais da empresa "
                           + std::to_string(a.empresa) + " não pode ser extra-apuração.");
        insere(conn, a.id,
               {h.id, h.codigoAjuste, "Diferencial de alíquota de uso, consumo e ativo - " + periodo, difal, "M", "DA", {}});
    }
}

// The principal's copies of a partial's entries, made again: copies of this partial and copies
// whose source no longer exists go, then one copy per entry of the partial that is not a copy.
void copiaEntradasParcial(db::Connection& conn, std::int64_t principal, std::int64_t parcial)
{
    // The second half of the condition matters on re-runs: geraEntradas has just deleted the
    // partial's generated entries and inserted them under new ids, so the old copies point at ids
    // that are gone and the first half does not find them.
    apuracao::executa(conn,
                      "DELETE FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = :PRINCIPAL "
                      "AND ID_APURACAO_ICMS_ITEM_PARCIAL IS NOT NULL AND (ID_APURACAO_ICMS_ITEM_PARCIAL IN "
                      "(SELECT s.ID_APURACAO_ICMS_ITEM FROM KELVO_FIS.APURACAO_ICMS_ITEM s WHERE s.ID_APURACAO_ICMS = :PARCIAL) "
                      "OR ID_APURACAO_ICMS_ITEM_PARCIAL NOT IN (SELECT o.ID_APURACAO_ICMS_ITEM FROM KELVO_FIS.APURACAO_ICMS_ITEM o))",
                      {{"PRINCIPAL", db::Value(principal)}, {"PARCIAL", db::Value(parcial)}});
    // Typed and generated entries are both copied. The source id stored with each copy ties it to
    // its entry and also keeps apagaGeradas away from it, although the copy is AUTOMATICO 1 and
    // has origin 'I' like a FUNDEINFRA entry.
    apuracao::executa(conn,
                      "INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, "
                      "OBSERVACAO, VALOR, CODIGO_AJUSTE, ORIGEM, ID_APURACAO_ICMS_ITEM_PARCIAL, AUTOMATICO, TIPO_AJUSTE, "
                      "DATA_VENCIMENTO) SELECT KELVO_FIS.SQ_APURACAO_ICMS_ITEM.NEXTVAL, :PRINCIPAL, s.ID_HISTORICO_ICMS, "
                      "s.OBSERVACAO, s.VALOR, s.CODIGO_AJUSTE, 'I', s.ID_APURACAO_ICMS_ITEM, 1, s.TIPO_AJUSTE, s.DATA_VENCIMENTO "
                      "FROM KELVO_FIS.APURACAO_ICMS_ITEM s WHERE s.ID_APURACAO_ICMS = :PARCIAL "
                      "AND s.ID_APURACAO_ICMS_ITEM_PARCIAL IS NULL",
                      {{"PRINCIPAL", db::Value(principal)}, {"PARCIAL", db::Value(parcial)}});
}

// The order counts: the target's entries must be final before they are copied, since the copies
// hold their ids. When there is a principal, the target is its partial; the principal then
// generates its own entries over its own dates and receives the copies last.
void gerarApuracaoIcms(db::Connection& conn, std::vector<db::Value>& args)
{
    db::Transaction tx(conn);
    const apuracao::Alvo r = apuracao::resolveAlvo(conn, args);
    geraEntradas(conn, r.alvo, r.empresas, apuracao::periodoDe(conn, r.alvo, r.inicio, r.fim));
    if (r.principal) {
        const Apuracao& pr = *r.principal;
        geraEntradas(conn, pr, r.empresas, apuracao::periodoDe(conn, pr, pr.inicio, pr.fim));
        copiaEntradasParcial(conn, pr.id, r.alvo.id);
    }
    tx.commit();
}

// FEEF (Mato Grosso): the rate of the book parameters on the ICMS relieved and the presumed credit.
void feefDe(db::Connection& conn, const Apuracao& a, const std::vector<std::int64_t>& empresas, const Periodo& p)
{
    // Deleted before the state and rate are tested, so an entry from an earlier run also goes when
    // the company no longer qualifies.
    apagaGeradas(conn, a.id, "ORIGEM = 'F'");
    const ParametrosLivros pl = leParametros(conn, a.empresa);
    if (leEmpresa(conn, a.empresa).uf != "MT" || pl.percentualFeef <= 0)
        return;
    Binds b;
    const std::string saidas = apuracao::filtroValidos("DATA_EMISSAO", empresas, p, b, "S");
    const std::string entradas = apuracao::filtroValidos("DATA_SAIDA_ENTRADA", empresas, p, b, "E");
    Money beneficio;
    // Exits contribute the relieved ICMS plus positive presumed credits, entries the relieved ICMS
    // alone. Both sums come back as one total.
    apuracao::consulta(conn,
                       "SELECT SUM(x.V) V FROM (SELECT SUM(NVL(v.VALOR_DESONERACAO_ICMS, 0) + "
                       "CASE WHEN v.VALOR_CREDITO_PRESUMIDO > 0 THEN v.VALOR_CREDITO_PRESUMIDO ELSE 0 END) V "
                       "FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v WHERE " + saidas
                           + " UNION ALL SELECT SUM(NVL(v.VALOR_DESONERACAO_ICMS, 0)) V FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v "
                             "WHERE " + entradas + ") x",
                       b, [&](db::Statement& st) { beneficio = apuracao::dinheiro(st.value(0)); });
    // The parameter is a percentage: a benefit of 1,000.00 at 10 gives 1,000.00 x 0.10 = 100.00. A
    // total of zero or less books nothing and does not ask for a history.
    const Money valor = beneficio.times(pl.percentualFeef / 100.0, 2);
    if (valor.sign() <= 0)
        return;
    const auto h = historicoDoParametro(conn, "ID_HISTORICO_FEEF", pl.historicoFeef, a.empresa,
                                        "há FEEF a recolher sobre " + beneficio.format(2), {}, "D", false);
    // Due on the 5th of the month after the period ends: for 31 January the first of the month
    // becomes 1 February, and four more days make 5 February.
    insere(conn, a.id,
           {h.id, h.codigoAjuste, "FEEF/MT - " + apuracao::textoPeriodo(p.inicio, p.fim), valor, "F", nullptr,
            base::DateTime::fromParts(p.fim.year(), p.fim.month(), 1).addMonths(1).addDays(4)});
}

// A partial and its principal each get their own entry over their own dates. Nothing is copied
// between them here, unlike in gerarApuracaoIcms.
void apurarFeef(db::Connection& conn, std::vector<db::Value>& args)
{
    db::Transaction tx(conn);
    const apuracao::Alvo r = apuracao::resolveAlvo(conn, args);
    feefDe(conn, r.alvo, r.empresas, apuracao::periodoDe(conn, r.alvo, r.inicio, r.fim));
    if (r.principal)
        feefDe(conn, *r.principal, r.empresas, apuracao::periodoDe(conn, *r.principal, r.principal->inicio, r.principal->fim));
    tx.commit();
}

// FUNDERSUL (Mato Grosso do Sul): the contributions the invoicing computed per exit line, in one
// entry of the principal over its whole period. A re-run updates that entry and keeps its due date.
void apurarFundersul(db::Connection& conn, std::vector<db::Value>& args)
{
    db::Transaction tx(conn);
    const apuracao::Alvo r = apuracao::resolveAlvo(conn, args);
    // With a principal, the dates and the entry are the principal's and the partial gets none. The
    // period is built directly from the dates instead of through periodoDe, so the sum covers the
    // whole range.
    const Apuracao& a = r.principal ? *r.principal : r.alvo;
    const Periodo p = r.principal ? Periodo{a.inicio, a.fim, {}} : Periodo{r.inicio, r.fim, {}};
    // Periods that start before 1 March 2019 are left untouched, including any entry they already
    // have; one starting on that day is calculated.
    if (p.inicio < base::DateTime::fromParts(2019, 3, 1)) {
        tx.commit();
        return;
    }
    const ParametrosLivros pl = leParametros(conn, a.empresa);
    // Stays zero for a company outside MS, which then takes the branch that removes existing
    // entries.
    Money valor;
    if (leEmpresa(conn, a.empresa).uf == "MS") {
        Binds b;
        const std::string filtro = apuracao::filtroValidos("DATA_EMISSAO", r.empresas, p, b);
        apuracao::consulta(conn, "SELECT SUM(v.VALOR_FUNDERSUL) V FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v WHERE " + filtro, b,
                           [&](db::Statement& st) { valor = apuracao::dinheiro(st.value(0)); });
    }
    // Read in id order so that the oldest entry is the one updated when there are several.
    std::vector<std::int64_t> existentes;
    apuracao::consulta(conn,
                       "SELECT ID_APURACAO_ICMS_ITEM FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = :ID "
                       "AND ORIGEM = 'U' AND AUTOMATICO = 1 AND ID_APURACAO_ICMS_ITEM_PARCIAL IS NULL "
                       "ORDER BY ID_APURACAO_ICMS_ITEM",
                       {{"ID", db::Value(a.id)}}, [&](db::Statement& st) { existentes.push_back(st.value(0).toInt64()); });
    // Nothing is owed, so entries of an earlier run go, and this is committed before leaving. The
    // history is not checked on this path, so a company without FUNDERSUL needs no parameter.
    if (valor.sign() <= 0) {
        apagaGeradas(conn, a.id, "ORIGEM = 'U'");
        tx.commit();
        return;
    }
    const auto h = historicoDoParametro(conn, "ID_HISTORICO_FUNDERSUL", pl.historicoFundersul, a.empresa,
                                        "há FUNDERSUL a recolher de " + valor.format(2), {}, "D", false);
    // The parameter's history must also carry the EFD/GIA mark, which historicoDoParametro does
    // not test.
    if (!h.efdGia)
        apuracao::erro("O histórico " + std::to_string(h.id)
                       + " do parâmetro ID_HISTORICO_FUNDERSUL dos Parâmetros Livros Fiscais da empresa "
                       + std::to_string(a.empresa) + " deve ser oferecido na EFD/GIA.");
    const std::string observacao = "FUNDERSUL/MS - " + apuracao::textoPeriodo(p.inicio, p.fim);
    // For a period ending 31 January 2024, day 10 gives 10 February 2024; without a day it is 29
    // February 2024. An entry that already has a due date keeps its own.
    const base::DateTime vencimento = diaDoMesSeguinte(p.fim, pl.diaFundersul);
    if (existentes.empty()) {
        insere(conn, a.id, {h.id, h.codigoAjuste, observacao, valor, "U", nullptr, vencimento});
    } else {
        // NVL keeps a due date already on the entry and fills in the calculated one where it is
        // NULL. The row id also survives, unlike with the delete-and-insert of the other routines.
        apuracao::executa(conn,
                          "UPDATE KELVO_FIS.APURACAO_ICMS_ITEM SET ID_HISTORICO_ICMS = :HISTORICO, CODIGO_AJUSTE = :CODIGO, "
                          "OBSERVACAO = :OBSERVACAO, VALOR = :VALOR, DATA_VENCIMENTO = NVL(DATA_VENCIMENTO, :VENCIMENTO) "
                          "WHERE ID_APURACAO_ICMS_ITEM = :ITEM",
                          {{"HISTORICO", db::Value(h.id)},
                           {"CODIGO", db::Value(h.codigoAjuste)},
                           {"OBSERVACAO", db::Value(observacao)},
                           {"VALOR", db::Value(db::Currency{valor.units()})},
                           {"VENCIMENTO", db::Value(vencimento)},
                           {"ITEM", db::Value(existentes.front())}});
        // Leaves one automatic entry: of the ids 5, 8 and 9, number 5 has been updated and 8 and 9
        // go.
        apuracao::executa(conn,
                          "DELETE FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = :ID AND ORIGEM = 'U' "
                          "AND AUTOMATICO = 1 AND ID_APURACAO_ICMS_ITEM_PARCIAL IS NULL AND ID_APURACAO_ICMS_ITEM <> :ITEM",
                          {{"ID", db::Value(a.id)}, {"ITEM", db::Value(existentes.front())}});
    }
    tx.commit();
}

// FUNDEINFRA (Goiás): the rate of the order category's 'FI' row for the company's state on the
// accounting value of each exit line, one entry per (history, code).
void fundeinfraDe(db::Connection& conn, const Apuracao& a, const std::vector<std::int64_t>& empresas, const Periodo& p,
                  const std::optional<base::DateTime>& vencimentoDado)
{
    // Copies of a partial's entries have origin 'I' too, but their partial id is set, so
    // apagaGeradas leaves them. It runs before the parameter is tested, so entries also go once
    // the contribution is switched off.
    apagaGeradas(conn, a.id, "ORIGEM = 'I'");
    // Turns true when the company's row has the contribution on and the collection mode 'A'; a
    // missing row leaves it false.
    bool aplica = false;
    apuracao::consulta(conn,
                       "SELECT 1 V FROM KELVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA "
                       "AND NVL(GERAR_CONTRIBUICAO_FUNDEINFRA, 0) = 1 AND RECOLHIMENTO_FUNDEINFRA = 'A'",
                       {{"EMPRESA", db::Value(a.empresa)}}, [&](db::Statement&) { aplica = true; });
    if (!aplica)
        return;
    Binds b;
    const std::string filtro = apuracao::filtroValidos("DATA_EMISSAO", empresas, p, b);
    // The join on the category adjustments names :UF besides the binds of the filter, so it is
    // added to the same list.
    b.emplace_back("UF", db::Value(leEmpresa(conn, a.empresa).uf));
    struct Grupo {
        std::int64_t historico;
        std::string codigo;
        // Remembers a NULL history, which idOuZero has turned into 0, for the check before the
        // insert.
        bool semHistorico;
        Money valor;
    };
    std::vector<Grupo> grupos;
    // Rounding happens per line before the sum: two lines of 1.20 at 0.5 percent give 0.006 each,
    // so 0.01 + 0.01 = 0.02, while 2.40 at once would give 0.01. The inner join drops lines whose
    // category has no 'FI' row for the state.
    apuracao::consulta(conn,
                       "SELECT k.ID_HISTORICO_ICMS, k.CODIGO_AJUSTE, SUM(ROUND(v.VALOR_CONTABIL * k.ALIQUOTA / 100, 2)) V "
                       "FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v JOIN KELVO_VEN.CATEGORIA_AJUSTES_EFD k "
                       "ON k.SEQUENCIAL_CATEGORIA_PEDIDO = v.CATEGORIA AND k.FINALIDADE = 'FI' AND k.UF = :UF WHERE " + filtro
                           + " GROUP BY k.ID_HISTORICO_ICMS, k.CODIGO_AJUSTE",
                       b, [&](db::Statement& st) {
                           const Money v = apuracao::dinheiro(st.value(2));
                           if (v.sign() > 0)
                               grupos.push_back({idOuZero(st.value(0)), st.isNull(1) ? std::string() : st.value(1).toString(),
                                                 st.isNull(0), v});
                       });
    if (grupos.empty())
        return;
    // A due date passed by the caller wins; otherwise it follows from the end of the period and
    // the company's due day. One date serves all groups.
    const base::DateTime vencimento = vencimentoDado ? *vencimentoDado : calculaVencimentoFundeinfra(conn, a.empresa, p.fim);
    for (const Grupo& g : grupos) {
        // Checked group by group, so entries of earlier groups may already be inserted when the
        // error is raised; the commit in apurarFundeinfra has not been reached then. The document
        // list looks for the same two cases, a NULL history or one that does not exist.
        if (g.semHistorico || !apuracao::leHistorico(conn, g.historico))
            apuracao::erro("Categoria de pedido com FUNDEINFRA (finalidade 'FI') sem histórico de ICMS válido: "
                           + documentos(conn, "KELVO_FIS.V_NOTA_SAIDA_ICMS", "DATA_EMISSAO", a, empresas, p,
                                        "EXISTS (SELECT 1 FROM KELVO_VEN.CATEGORIA_AJUSTES_EFD k WHERE "
                                        "k.SEQUENCIAL_CATEGORIA_PEDIDO = v.CATEGORIA AND k.FINALIDADE = 'FI' AND k.UF = :UF "
                                        "AND (k.ID_HISTORICO_ICMS IS NULL OR NOT EXISTS (SELECT 1 FROM KELVO_FIS.HISTORICO_ICMS h "
                                        "WHERE h.ID_HISTORICO_ICMS = k.ID_HISTORICO_ICMS)))",
                                        {{"UF", db::Value(leEmpresa(conn, a.empresa).uf)}})
                           + ".");
        // Takes the history and code of the category row, not of a book parameter, so different
        // categories can lead to separate entries.
        insere(conn, a.id,
               {g.historico, g.codigo, "FUNDEINFRA/GO - " + apuracao::textoPeriodo(p.inicio, p.fim), g.valor, "I", nullptr,
                vencimento});
    }
}

void apurarFundeinfra(db::Connection& conn, std::vector<db::Value>& args)
{
    db::Transaction tx(conn);
    // The sixth argument of this procedure is a due date, where the other three have the company
    // consolidation flag; hence the false.
    const apuracao::Alvo r = apuracao::resolveAlvo(conn, args, false);
    // The argument is optional, so its presence is tested before it is read. The same date then
    // applies to the target and to the principal.
    const std::optional<base::DateTime> vencimento =
        args.size() > 5 ? apuracao::dia(args[5], "p_data_vencimento", true) : std::nullopt;
    fundeinfraDe(conn, r.alvo, r.empresas, apuracao::periodoDe(conn, r.alvo, r.inicio, r.fim), vencimento);
    if (r.principal)
        fundeinfraDe(conn, *r.principal, r.empresas,
                     apuracao::periodoDe(conn, *r.principal, r.principal->inicio, r.principal->fim), vencimento);
    tx.commit();
}

} // namespace

// Without a parameter row or with a NULL day the result is the last day of the following month.
// For a period ending 31 March, day 20 gives 20 April and no day gives 30 April.
base::DateTime calculaVencimentoFundeinfra(db::Connection& conn, std::int64_t empresa, const base::DateTime& fimPeriodo)
{
    std::optional<int> dia;
    apuracao::consulta(conn, "SELECT DIA_VENCIMENTO_FUNDEINFRA FROM KELVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA",
                       {{"EMPRESA", db::Value(empresa)}}, [&](db::Statement& st) {
                           if (!st.isNull(0))
                               dia = st.value(0).toInt();
                       });
    return diaDoMesSeguinte(fimPeriodo, dia);
}

// Binds the stored names to the functions of this unit and to the ST and DIFAL routines of
// namespace apuracao. The numbers are the least and the greatest argument count, and the name
// lists follow argument positions, so a list must stay in step with the order in which its routine
// reads args.
void registerPkgApuracaoRun(db::Connection& conn)
{
    auto& r = conn.routines();
    const std::vector<std::string> seis = {"P_CODIGO_EMPRESA", "P_DATA_INICIO", "P_DATA_FINAL", "P_ID_APURACAO_ICMS",
                                           "P_ID_APURACAO_PARCIAL", "P_CONSOLIDAR_EMPRESA_CNPJ"};
    // The fund procedures name the company and the final date differently from
    // GERAR_APURACAO_ICMS, so they need a list of their own; the positions mean the same.
    const std::vector<std::string> fundos = {"CODIGO_EMPRESA", "P_DATA_INICIO", "P_DATA_FIM", "P_ID_APURACAO_ICMS",
                                             "P_ID_APURACAO_PARCIAL", "P_CONSOLIDAR_EMPRESA_CNPJ"};
    r.addProcedure("KELVO_FIS.PKG_APURACAO_ICMS.GERAR_APURACAO_ICMS", 5, 6, gerarApuracaoIcms);
    r.setArgNames("KELVO_FIS.PKG_APURACAO_ICMS.GERAR_APURACAO_ICMS", seis);
    r.addProcedure("KELVO_FIS.PKG_APURACAO_ICMS.APURAR_FEEF", 5, 6, apurarFeef);
    r.setArgNames("KELVO_FIS.PKG_APURACAO_ICMS.APURAR_FEEF", fundos);
    r.addProcedure("KELVO_FIS.PKG_APURACAO_ICMS.APURAR_FUNDERSUL", 5, 6, apurarFundersul);
    r.setArgNames("KELVO_FIS.PKG_APURACAO_ICMS.APURAR_FUNDERSUL", fundos);
    r.addProcedure("KELVO_FIS.PKG_APURACAO_ICMS.APURAR_FUNDEINFRA", 5, 6, apurarFundeinfra);
    // Has its own list because the sixth position is the due date here.
    r.setArgNames("KELVO_FIS.PKG_APURACAO_ICMS.APURAR_FUNDEINFRA",
                  {"CODIGO_EMPRESA", "P_DATA_INICIO", "P_DATA_FIM", "P_ID_APURACAO_ICMS", "P_ID_APURACAO_PARCIAL",
                   "P_DATA_VENCIMENTO"});
    r.addFunction("KELVO_FIS.PKG_APURACAO_ICMS.CALCULA_VENCIMENTO_FUNDEINFRA", 2, 2,
                  [](db::Connection& c, const std::vector<db::Value>& a) -> db::Value {
                      // A NULL date gives NULL and is tested before the conversion to a date. The
                      // company is converted by identificador after that.
                      if (a.at(1).isNull())
                          return {};
                      return db::Value(calculaVencimentoFundeinfra(c, apuracao::identificador(a[0], "codigo_empresa"),
                                                                   a[1].toDateTime().date()));
                  });
    r.addProcedure("KELVO_FIS.PKG_APURACAO_ICMS_ST.APURAR_ICMS_ST", 1, 1, apuracao::apurarIcmsSt);
    r.setArgNames("KELVO_FIS.PKG_APURACAO_ICMS_ST.APURAR_ICMS_ST", {"P_ID_APURACAO_ICMS"});
    r.addProcedure("KELVO_FIS.PKG_APURACAO_DIFAL.APURAR_DIFAL", 1, 1, apuracao::apurarDifal);
    r.setArgNames("KELVO_FIS.PKG_APURACAO_DIFAL.APURAR_DIFAL", {"P_ID_APURACAO_ICMS"});
}

} // namespace database
