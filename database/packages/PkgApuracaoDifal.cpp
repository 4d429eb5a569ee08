// KELVO_FIS.PKG_APURACAO_DIFAL.APURAR_DIFAL(p_id_apuracao_icms): the differential rate ('D' rows)
// and the poverty fund ('F' rows) of sales to non-contributors in other states, per state, in
// KELVO_FIS.APURACAO_DIFAL (see PkgApuracaoRun.h).

#include "database/packages/ApuracaoComum.h"
#include "database/packages/PkgApuracaoRun.h"
#include "db/Connection.h"
#include "db/Routines.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <map>
#include <string>
#include <utility>

namespace database::apuracao {
namespace {

using base::Money;

// Pasted as text into the entries half of the query below, so a returned sale counts against the
// differential when its CFOP is listed here. The exits half has no CFOP filter.
constexpr const char* kCfopsDevolucaoVenda = "(1201, 1202, 1203, 1204, 1410, 1411, 2201, 2202, 2203, 2204, 2410, 2411)";

// What is gathered for one (UF, ORIGEM) pair before anything is written. An id of 0 means the
// table has no row for the pair yet, which later decides between INSERT and UPDATE.
struct Linha {
    std::int64_t id = 0;
    Money saida;
    Money entrada;
    Money saldoAnterior;
    Lancamentos lancamentos;
};

// The origin state's share of the differential in the transition of 2016 to 2018.
bool partilhaComOrigem(const base::DateTime& inicio)
{
    // Both end years count and the assessment's start date decides: December 2018 still shares,
    // January 2019 does not.
    return inicio.year() >= 2016 && inicio.year() <= 2018;
}

} // namespace

// Fills one map from three sources (the period's notes, the credit carried over from the previous
// assessment, the rows already stored) and then brings the table in line with it by delete, update
// or insert. The commit is the last step, so an error raised on the way leaves before it.
void apurarDifal(db::Connection& conn, std::vector<db::Value>& args)
{
    db::Transaction tx(conn);
    const AlvoPorEstado alvo = resolveAlvoPorEstado(conn, args);
    const Apuracao& a = alvo.apuracao;
    const std::vector<std::int64_t>& empresas = alvo.empresas;
    const std::string& ufPropria = alvo.ufPropria;
    const bool origem = partilhaComOrigem(a.inicio);
    const Periodo& p = alvo.periodo;
    std::map<std::pair<std::string, std::string>, Linha> linhas; // (UF, ORIGEM)

    {
        // One UNION statement holds both halves, so both filters fill the same bind list; their
        // last argument, 'S' or 'E', differs.
        Binds b;
        const std::string saidas = filtroValidos("DATA_EMISSAO", empresas, p, b, "S");
        const std::string entradas = filtroValidos("DATA_SAIDA_ENTRADA", empresas, p, b, "E");
        consulta(conn,
                 "SELECT 'S' K, NVL(v.UF, v.UF_EMPRESA) UF, SUM(v.VLR_ICMS_INTER_UF_DESTINO_TOT) DIFAL, "
                 "SUM(v.VLR_COMBATE_POBREZA_TOT) FCP, SUM(v.VR_ICMS_INTER_UF_REM_TOT) REMETENTE "
                 "FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v WHERE " + saidas
                     + " AND (v.VLR_ICMS_INTER_UF_DESTINO_TOT > 0 OR v.VLR_COMBATE_POBREZA_TOT > 0 "
                       "OR v.VR_ICMS_INTER_UF_REM_TOT > 0) GROUP BY NVL(v.UF, v.UF_EMPRESA) UNION ALL "
                       "SELECT 'E' K, NVL(v.UF, v.UF_EMPRESA) UF, SUM(v.VALOR_ICMS_INTER_DESTINO_TOTAL) DIFAL, "
                       "SUM(v.VALOR_COMBATE_POBREZA_TOTAL) FCP, SUM(v.VALOR_ICMS_INTER_REM_TOTAL) REMETENTE "
                       "FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v WHERE " + entradas + " AND v.CFOP IN " + kCfopsDevolucaoVenda
                     + " AND (v.VALOR_ICMS_INTER_DESTINO_TOTAL > 0 OR v.VALOR_COMBATE_POBREZA_TOTAL > 0 "
                       "OR v.VALOR_ICMS_INTER_REM_TOTAL > 0) GROUP BY NVL(v.UF, v.UF_EMPRESA)",
                 b, [&](db::Statement& st) {
                     const bool saida = st.value(0).toString() == "S";
                     // The state is NULL here when both the note's and the company's state are
                     // missing; the amount then goes to the company's own state.
                     const std::string uf = st.isNull(1) ? ufPropria : st.value(1).toString();
                     const Money difal = dinheiro(st.value(2));
                     const Money fcp = dinheiro(st.value(3));
                     const Money remetente = dinheiro(st.value(4));
                     auto soma = [&](const std::string& u, const char* o, Money v) {
                         // Leaving before the map is touched matters, because indexing it would
                         // create the line. A state with DIFAL 100 and fund 0 gets a 'D' line and
                         // no 'F' line.
                         if (v.isZero())
                             return;
                         Linha& l = linhas[{u, o}];
                         (saida ? l.saida : l.entrada) += v;
                     };
                     soma(uf, "D", difal);
                     soma(uf, "F", fcp);
                     // The origin's share belongs to the company's own state, not the destination.
                     // In 2017 a note with DIFAL 60 and REMETENTE 40 adds 60 to the destination's
                     // 'D' line and 40 to the own state's.
                     if (origem)
                         soma(ufPropria, "D", remetente);
                 });
    }
    if (const std::int64_t anterior = apuracaoAnterior(conn, a))
        consulta(conn,
                 "SELECT UF, ORIGEM, SUM(SALDO_CREDOR_TRANSPORTAR) V FROM KELVO_FIS.APURACAO_DIFAL WHERE ID_APURACAO_ICMS = :ID "
                 "GROUP BY UF, ORIGEM",
                 {{"ID", db::Value(anterior)}}, [&](db::Statement& st) {
                     const Money saldo = dinheiro(st.value(2));
                     // Plain assignment is enough since GROUP BY yields one row per pair. A pair
                     // without movement this period still gets a line here, so its credit is
                     // carried on.
                     if (saldo.sign() > 0 && !st.isNull(0) && !st.isNull(1))
                         linhas[{st.value(0).toString(), st.value(1).toString()}].saldoAnterior = saldo;
                 });
    std::vector<std::pair<std::int64_t, std::int64_t>> duplicadas;
    consulta(conn,
             "SELECT d.ID_APURACAO_DIFAL, d.UF, d.ORIGEM, " + colunasLancamentos(false, "i.ID_APURACAO_DIFAL_ITEM")
                 + " "
             "FROM KELVO_FIS.APURACAO_DIFAL d LEFT JOIN KELVO_FIS.APURACAO_DIFAL_ITEM i ON i.ID_APURACAO_DIFAL = d.ID_APURACAO_DIFAL "
             "LEFT JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = i.ID_HISTORICO_ICMS "
             "WHERE d.ID_APURACAO_ICMS = :ID GROUP BY d.ID_APURACAO_DIFAL, d.UF, d.ORIGEM ORDER BY d.ID_APURACAO_DIFAL",
             {{"ID", db::Value(a.id)}}, [&](db::Statement& st) {
                 // Indexing also creates lines for stored rows without movement, which lets the
                 // last loop find and delete them.
                 Linha& l = linhas[{st.isNull(1) ? std::string() : st.value(1).toString(),
                                    st.isNull(2) ? std::string() : st.value(2).toString()}];
                 // Rows arrive by ascending id, so the lowest id is kept. With rows 10 and 14 for
                 // one pair, l.id becomes 10 and (14, 10) is noted as a duplicate.
                 if (l.id != 0)
                     duplicadas.emplace_back(st.value(0).toInt64(), l.id);
                 else
                     l.id = st.value(0).toInt64();
                 // Entries of duplicate rows are added too, so the totals of the kept row cover
                 // them. Index 3 is the first column after id, UF and ORIGEM.
                 somaLancamentos(st, 3, l.lancamentos);
             });
    // Comes before the writes because the loop below knows just the kept id of each pair.
    juntaDuplicadas(conn, "KELVO_FIS.APURACAO_DIFAL", "KELVO_FIS.APURACAO_DIFAL_ITEM", "ID_APURACAO_DIFAL", duplicadas);

    // Unset means not read yet, 0 means read and none found.
    std::optional<std::int64_t> obrigacao;
    for (auto& [chave, l] : linhas) {
        const auto& [uf, tipo] = chave;
        const bool movimento = !l.saida.isZero() || !l.entrada.isZero() || !l.saldoAnterior.isZero();
        // A stored row without amounts goes away unless it has entries; with entries it stays and
        // its totals are calculated from them.
        if (!movimento && !l.lancamentos.existem) {
            if (l.id)
                executa(conn, "DELETE FROM KELVO_FIS.APURACAO_DIFAL WHERE ID_APURACAO_DIFAL = :ID", {{"ID", db::Value(l.id)}});
            continue;
        }
        const Lancamentos& e = l.lancamentos;
        // Returned sales enter as the entry amount, so the fourth argument, which the ST routine
        // uses for its returns, is zero here.
        const Totais t = calculaTotais(l.saida, l.entrada, l.saldoAnterior, Money(), e);
        const bool fcp = tipo == "F";
        Binds b = bindsTotais(l.saldoAnterior, t, e);
        // ORIGEM chooses the column pair and the other pair gets zero: an 'F' line with exits of
        // 50 writes SAIDA_DIFAL 0 and SAIDA_FCP 50.
        b.emplace_back("SAIDA_DIFAL", db::Value((fcp ? Money() : l.saida).toDouble()));
        b.emplace_back("SAIDA_FCP", db::Value((fcp ? l.saida : Money()).toDouble()));
        b.emplace_back("ENTRADA_DIFAL", db::Value((fcp ? Money() : l.entrada).toDouble()));
        b.emplace_back("ENTRADA_FCP", db::Value((fcp ? l.entrada : Money()).toDouble()));
        if (l.id) {
            b.emplace_back("ID", db::Value(l.id));
            executa(conn,
                    std::string("UPDATE KELVO_FIS.APURACAO_DIFAL SET VALOR_SAIDA_DIFAL = :SAIDA_DIFAL, "
                                "VALOR_SAIDA_FCP = :SAIDA_FCP, VALOR_ENTRADA_DIFAL = :ENTRADA_DIFAL, "
                                "VALOR_ENTRADA_FCP = :ENTRADA_FCP, VALOR_DEVOLUCAO_DIFAL = 0, ")
                        + kAtribuicoesTotais + " WHERE ID_APURACAO_DIFAL = :ID",
                    b);
            continue;
        }
        if (!obrigacao) {
            // Set before the query so that a company without an obligation is remembered as 0 and
            // not queried again for the next insert.
            obrigacao = 0;
            consulta(conn,
                     "SELECT ID_TABELA_OBRIGACAO_DIFAL FROM KELVO_FIS.PARAMETRO_LIVROS WHERE CODIGO_EMPRESA = :EMPRESA "
                     "AND ID_TABELA_OBRIGACAO_DIFAL > 0",
                     {{"EMPRESA", db::Value(a.empresa)}}, [&](db::Statement& st) { obrigacao = st.value(0).toInt64(); });
        }
        b.emplace_back("APURACAO", db::Value(a.id));
        b.emplace_back("UF", db::Value(uf));
        b.emplace_back("ORIGEM", db::Value(tipo));
        // A missing obligation is stored as NULL, not as id 0.
        b.emplace_back("OBRIGACAO", *obrigacao ? db::Value(*obrigacao) : db::Value());
        executa(conn,
                std::string("INSERT INTO KELVO_FIS.APURACAO_DIFAL (ID_APURACAO_DIFAL, ID_APURACAO_ICMS, UF, ORIGEM, "
                            "VALOR_SAIDA_DIFAL, VALOR_SAIDA_FCP, VALOR_ENTRADA_DIFAL, VALOR_ENTRADA_FCP, VALOR_DEVOLUCAO_DIFAL, "
                            "ID_TABELA_OBRIGACAO_ICMS, ")
                    + kColunasTotais + ") VALUES (KELVO_FIS.SQ_APURACAO_DIFAL.NEXTVAL, :APURACAO, :UF, :ORIGEM, "
                    ":SAIDA_DIFAL, :SAIDA_FCP, :ENTRADA_DIFAL, :ENTRADA_FCP, 0, :OBRIGACAO, " + kValoresTotais + ")",
                b);
    }
    tx.commit();
}

} // namespace database::apuracao
