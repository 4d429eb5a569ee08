// KELVO_FIS.PKG_APURACAO_ICMS_ST.APURAR_ICMS_ST(p_id_apuracao_icms): the substitution ICMS of an
// assessment per state of destination, in KELVO_FIS.APURACAO_ICMS_ST (see PkgApuracaoRun.h).

#include "database/packages/ApuracaoComum.h"
#include "database/packages/PkgApuracaoRun.h"
#include "db/Connection.h"
#include "db/Routines.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <map>
#include <string>

namespace database::apuracao {
namespace {

using base::Money;

// Exits whose ST is the supplier's, not retained by the company: returns of purchases.
constexpr const char* kCfopsDevolucaoCompra =
    "(5201, 5202, 5203, 5204, 5205, 5206, 5207, 5208, 5209, 5210, 5410, 5411, 5412, 5413, 5503, 5553, 5556, "
    "6201, 6202, 6203, 6204, 6205, 6206, 6207, 6208, 6209, 6210, 6410, 6411, 6412, 6413, 6503, 6553, 6556)";
// Entries returning sales under retained ST.
constexpr const char* kCfopsDevolucaoVendaSt = "(1410, 1411, 2410, 2411)";

// What is gathered for one state before anything is written. Exits and returns stay apart because
// they go to different columns and different arguments of calculaTotais.
struct Estado {
    std::int64_t id = 0; // the existing row
    Money saida;
    Money devolucao;
    Money saldoAnterior;
    Lancamentos lancamentos;
};

// The lowest id with the given code, or 0 when the code is not in the table.
std::int64_t obrigacao(db::Connection& conn, const char* codigo)
{
    std::int64_t id = 0;
    consulta(conn,
             "SELECT ID_TABELA_OBRIGACAO_ICMS FROM KELVO_FIS.TABELA_OBRIGACAO_ICMS WHERE CODIGO_OBRIGACAO = :CODIGO "
             "ORDER BY ID_TABELA_OBRIGACAO_ICMS FETCH FIRST 1 ROWS ONLY",
             {{"CODIGO", db::Value(codigo)}}, [&](db::Statement& st) { id = st.value(0).toInt64(); });
    return id;
}

} // namespace

// Works like apurarDifal, with the state alone as key: notes, previous credit and stored rows fill
// the map, then one loop deletes, updates or inserts. The rows found in the table must be read
// before that loop, since their ids decide which of the three happens.
void apurarIcmsSt(db::Connection& conn, std::vector<db::Value>& args)
{
    db::Transaction tx(conn);
    const AlvoPorEstado alvo = resolveAlvoPorEstado(conn, args);
    const Apuracao& a = alvo.apuracao;
    const std::vector<std::int64_t>& empresas = alvo.empresas;
    const std::string& ufPropria = alvo.ufPropria;
    const Periodo& p = alvo.periodo;
    std::map<std::string, Estado> estados;

    {
        // Both filters share one bind list because the two halves run as a single UNION statement;
        // the last argument tells them apart.
        Binds b;
        const std::string saidas = filtroValidos("DATA_EMISSAO", empresas, p, b, "S");
        const std::string entradas = filtroValidos("DATA_SAIDA_ENTRADA", empresas, p, b, "E");
        // Each half selects a constant 0 for the amount it does not supply, so one row handler can
        // add both columns. Exits leave out purchase returns by CFOP, while entries count just for
        // returned sales under ST.
        consulta(conn,
                 "SELECT NVL(v.UF, v.UF_EMPRESA) UF, SUM(v.VALOR_ICMS_ST) SAIDA, 0 DEVOLUCAO FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v "
                 "WHERE " + saidas + " AND v.VALOR_ICMS_ST > 0 AND v.CFOP NOT IN " + kCfopsDevolucaoCompra
                     + " GROUP BY NVL(v.UF, v.UF_EMPRESA) UNION ALL "
                       "SELECT NVL(v.UF, v.UF_EMPRESA) UF, 0 SAIDA, SUM(v.VALOR_ICMS_ST) DEVOLUCAO FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v "
                       "WHERE " + entradas + " AND v.VALOR_ICMS_ST > 0 AND v.CFOP IN " + kCfopsDevolucaoVendaSt
                     + " GROUP BY NVL(v.UF, v.UF_EMPRESA)",
                 b, [&](db::Statement& st) {
                     // Without a state on the note or the company, the amount falls to the
                     // company's own state.
                     Estado& e = estados[st.isNull(0) ? ufPropria : st.value(0).toString()];
                     e.saida += dinheiro(st.value(1));
                     e.devolucao += dinheiro(st.value(2));
                 });
    }
    // An id of 0 means there is no previous assessment, and no credit is carried over.
    if (const std::int64_t anterior = apuracaoAnterior(conn, a))
        consulta(conn,
                 "SELECT UF, SUM(SALDO_CREDOR_TRANSPORTAR) V FROM KELVO_FIS.APURACAO_ICMS_ST WHERE ID_APURACAO_ICMS = :ID "
                 "GROUP BY UF",
                 {{"ID", db::Value(anterior)}}, [&](db::Statement& st) {
                     const Money saldo = dinheiro(st.value(1));
                     // Assignment suffices because the query groups by state. A state with nothing
                     // but a carried credit still gets its line here.
                     if (saldo.sign() > 0 && !st.isNull(0))
                         estados[st.value(0).toString()].saldoAnterior = saldo;
                 });
    // Pairs of (surplus row id, kept row id) for juntaDuplicadas.
    std::vector<std::pair<std::int64_t, std::int64_t>> duplicadas;
    consulta(conn,
             "SELECT s.ID_APURACAO_ICMS_ST, s.UF, " + colunasLancamentos(true, "i.ID_APURACAO_ICMS_ST_ITEM")
                 + " "
             "FROM KELVO_FIS.APURACAO_ICMS_ST s LEFT JOIN KELVO_FIS.APURACAO_ICMS_ST_ITEM i "
             "ON i.ID_APURACAO_ICMS_ST = s.ID_APURACAO_ICMS_ST "
             "LEFT JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = i.ID_HISTORICO_ICMS "
             "WHERE s.ID_APURACAO_ICMS = :ID GROUP BY s.ID_APURACAO_ICMS_ST, s.UF ORDER BY s.ID_APURACAO_ICMS_ST",
             {{"ID", db::Value(a.id)}}, [&](db::Statement& st) {
                 // A stored row without a state is kept under the empty key, so it is still
                 // updated or deleted below.
                 const std::string uf = st.isNull(1) ? std::string() : st.value(1).toString();
                 Estado& e = estados[uf];
                 // The rows come in id order, so the first one seen for a state is kept and later
                 // ones are listed against it: ids 7 and 9 give e.id 7 and the pair (9, 7).
                 if (e.id != 0)
                     duplicadas.emplace_back(st.value(0).toInt64(), e.id);
                 else
                     e.id = st.value(0).toInt64();
                 // Runs for surplus rows as well, so the kept row's totals include their entries.
                 // Index 2 is the first column after id and state.
                 somaLancamentos(st, 2, e.lancamentos);
             });
    // Must precede the loop, which writes to the kept ids and knows nothing of the surplus ones.
    juntaDuplicadas(conn, "KELVO_FIS.APURACAO_ICMS_ST", "KELVO_FIS.APURACAO_ICMS_ST_ITEM", "ID_APURACAO_ICMS_ST", duplicadas);

    // -1 means not looked up yet. It differs from 0, which means the code was not found, so each
    // of the two codes is read at most once and only if a row is inserted.
    std::int64_t obrigacaoPropria = -1, obrigacaoOutra = -1;
    for (auto& [uf, e] : estados) {
        const bool movimento = !e.saida.isZero() || !e.devolucao.isZero() || !e.saldoAnterior.isZero();
        // A state without amounts loses its row unless entries hang on it; deleting then would
        // leave those entries without their parent.
        if (!movimento && !e.lancamentos.existem) {
            if (e.id)
                executa(conn, "DELETE FROM KELVO_FIS.APURACAO_ICMS_ST WHERE ID_APURACAO_ICMS_ST = :ID", {{"ID", db::Value(e.id)}});
            continue;
        }
        const Lancamentos& l = e.lancamentos;
        // The entry amount is zero because returned ST goes in the fourth argument, matching its
        // own column VALOR_DEVOLUCAO_ICMS_ST.
        const Totais t = calculaTotais(e.saida, Money(), e.saldoAnterior, e.devolucao, l);
        Binds b = bindsTotais(e.saldoAnterior, t, l);
        b.emplace_back("SAIDA", db::Value(e.saida.toDouble()));
        b.emplace_back("DEVOLUCAO", db::Value(e.devolucao.toDouble()));
        b.emplace_back("EXTRA", db::Value(l.extraApuracao.toDouble()));
        if (e.id) {
            // Bound on this path alone; the insert takes its id from the sequence and binds the
            // assessment, state and obligation instead.
            b.emplace_back("ID", db::Value(e.id));
            executa(conn,
                    std::string("UPDATE KELVO_FIS.APURACAO_ICMS_ST SET VALOR_SAIDA = :SAIDA, VALOR_ENTRADA = 0, "
                                "VALOR_DEVOLUCAO_ICMS_ST = :DEVOLUCAO, VALOR_ICMS_EXTRA_APURACAO_ST = :EXTRA, ")
                        + kAtribuicoesTotais + " WHERE ID_APURACAO_ICMS_ST = :ID",
                    b);
            continue;
        }
        // The reference points at the cached id for this kind of state, so assigning through it
        // fills the cache for later states. The company's own state uses code '002', the others
        // '999'.
        std::int64_t& ob = uf == ufPropria ? obrigacaoPropria : obrigacaoOutra;
        if (ob < 0)
            ob = obrigacao(conn, uf == ufPropria ? "002" : "999");
        b.emplace_back("APURACAO", db::Value(a.id));
        b.emplace_back("UF", db::Value(uf));
        // An obligation code that was not found is stored as NULL.
        b.emplace_back("OBRIGACAO", ob ? db::Value(ob) : db::Value());
        executa(conn,
                std::string("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST (ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, UF, VALOR_SAIDA, "
                            "VALOR_ENTRADA, VALOR_DEVOLUCAO_ICMS_ST, VALOR_ICMS_EXTRA_APURACAO_ST, ID_TABELA_OBRIGACAO_ICMS, ")
                    + kColunasTotais + ") VALUES (KELVO_FIS.SQ_APURACAO_ICMS_ST.NEXTVAL, :APURACAO, :UF, :SAIDA, 0, "
                    ":DEVOLUCAO, :EXTRA, :OBRIGACAO, " + kValoresTotais + ")",
                b);
    }
    // Reached after the whole map has been written, so the states of an assessment are committed
    // together.
    tx.commit();
}

} // namespace database::apuracao
