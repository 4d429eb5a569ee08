/*
 * Registers on a connection two procedures and a function that run in C++ under KELVO_FIS routine
 * names. The CAT 66 procedure checks its arguments, opens a transaction, locks the company group
 * and the assessment, deletes the adjustments of an earlier run and inserts new ones from a
 * grouped query over the notes. The presumed credit procedure gathers SET clauses with their binds
 * and applies them to the items listed under key 99, first in the fiscal lines, then in the module
 * tables. In both, the argument and state checks come before the first write. The function only
 * reads.
 */
#include "database/packages/PkgRevisaoNotas.h"

#include "base/DateTime.h"
#include "database/packages/ApuracaoComum.h"
#include "db/Connection.h"
#include "db/SqlError.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace database {

// This text is both written into new observations and used as the key that finds those of earlier
// runs. If it changes, the stored observations no longer match and the notes get a second one. The
// extern declaration in the header gives the constant external linkage.
const char* const kObservacaoPortariaCAT66 =
    "Portaria CAT 66/2018: valores da GIA (isentas, outras, ST como substituído, IPI) informados nos ajustes do documento";

namespace {

// The companies of the assessment: the company alone, or with :CONSOLIDAR = 1 every company of the
// same trimmed CNPJ and state registration.
constexpr const char* kGrupo =
    "SELECT g.CODIGO_EMPRESA FROM KELVO_FIS.EMPRESA g, KELVO_FIS.EMPRESA e WHERE e.CODIGO_EMPRESA = :EMPRESA "
    "AND (g.CODIGO_EMPRESA = e.CODIGO_EMPRESA OR (:CONSOLIDAR = 1 AND TRIM(g.CGC) = TRIM(e.CGC) "
    "AND TRIM(g.INSCRICAO_ESTADUAL) = TRIM(e.INSCRICAO_ESTADUAL)))";

// The GIA side of the period's documents, per document, CST, CFOP and rate, restricted to the
// documents the ordinance applies to (companies in 'SP' with the C197 or D197 flag of the
// document's register). The exclusions are those of the review's comparison.
std::string ladoGia(bool saida)
{
    // The column order is a contract with the insert loop, which reads by position: 0 note, 1 CST,
    // 2 CFOP, 3 rate, then 4 to 7 the amounts ISENTAS, OUTRAS, ST_SUBSTITUIDO and IPI. LPAD brings
    // a CST such as '60' to '060', so both spellings fall in one group.
    std::string s =
        "SELECT v.ID_NOTA_FISCAL, LPAD(v.CST_ICMS, 3, '0') CST, TRUNC(v.CFOP) CFOP, NVL(v.ALIQUOTA_ICMS, 0) ALIQUOTA, "
        "SUM(NVL(v.VALOR_ICMS_ISENTAS, 0)) ISENTAS, ";
    // Both branches must yield the same three columns, so exits fill ST_SUBSTITUIDO with 0. For
    // entries the IPI share is taken out of OUTRAS because it is reported in its own column:
    // others of 100 with 15 of IPI give OUTRAS 85 and IPI 15, still 100 together.
    if (saida)
        s += "SUM(NVL(v.VALOR_ICMS_OUTRAS, 0)) OUTRAS, 0 ST_SUBSTITUIDO, SUM(NVL(v.VLR_IPI_ITEM, 0)) IPI ";
    else
        s += "SUM(NVL(v.VALOR_ICMS_OUTRAS_GIA, 0) - NVL(v.VALOR_IPI_OUTRAS_GIA, 0)) OUTRAS, "
             "SUM(NVL(v.VALOR_ICMS_ST_SUBSTITUIDO, 0)) ST_SUBSTITUIDO, SUM(NVL(v.VALOR_IPI_OUTRAS_GIA, 0)) IPI ";
    s += saida ? "FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v " : "FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v ";
    // These are inner joins, so a document whose UF has no row in ESTADO yields no amounts.
    s += "JOIN KELVO_MAT.ESTADO es ON es.UF = v.UF "
         "JOIN KELVO_FIS.EMPRESA emp ON emp.CODIGO_EMPRESA = v.CODIGO_EMPRESA "
         "WHERE v.CODIGO_EMPRESA IN (";
    s += kGrupo;
    s += ") AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G') AND v.CFOP IS NOT NULL ";
    // Exits belong to the period by issue date, entries by DATA_SAIDA_ENTRADA. The upper bound is
    // exclusive, so the caller binds the day after the last one.
    s += saida ? "AND v.DATA_EMISSAO >= :INICIO AND v.DATA_EMISSAO < :FIM AND NVL(v.ISENTA_VALOR_CONTABIL, 0) <> 1 "
               : "AND v.DATA_SAIDA_ENTRADA >= :INICIO AND v.DATA_SAIDA_ENTRADA < :FIM ";
    // The last NOT opened here stays open until the closing parenthesis appended after the entry
    // branch. Whatever is added in between narrows the exclusion.
    s += "AND v.CFOP NOT IN (1602, 5602) AND NOT (NVL(v.UF_EMPRESA, ' ') <> 'SP' AND v.CFOP = 5927) "
         "AND NOT (((v.CFOP > 2000 AND v.CFOP < 3000) OR (v.CFOP > 6000 AND v.CFOP < 7000)) "
         "AND NVL(es.CODIGO_UF_GIA, ' ') IN ('09', '11', '26')";
    // Being inside the open NOT, this is an exception to the exclusion: an entry with state code
    // '26', species 'CTE' and a CFOP between 6000 and 7000 stays in the result, while other
    // species with the same state and CFOP are left out.
    if (!saida)
        s += " AND NOT (es.CODIGO_UF_GIA = '26' AND v.ESPECIE = 'CTE' AND v.CFOP > 6000 AND v.CFOP < 7000)";
    // The GROUP BY has to repeat the expressions of the SELECT list exactly, or Oracle rejects the
    // query. A change to the CST, CFOP or rate expression must be made in both places.
    s += ") AND emp.UF = 'SP' "
         "AND ((v.REGISTRO_EFD = 'C100' AND NVL(emp.GERA_REGISTRO_C197_PCAT66, 0) = 1) "
         "OR (v.REGISTRO_EFD = 'D100' AND NVL(emp.GERA_REGISTRO_D197_PCAT66, 0) = 1)) "
         "GROUP BY v.ID_NOTA_FISCAL, LPAD(v.CST_ICMS, 3, '0'), TRUNC(v.CFOP), NVL(v.ALIQUOTA_ICMS, 0)";
    return s;
}

// Reads a required whole number. NULL raises an error, and so does a fraction: 12.5 differs from
// its floor 12 and is refused instead of being cut to another id.
std::int64_t inteiro(const db::Value& v, const char* nome)
{
    if (v.isNull())
        throw db::SqlError(std::string("ORA-06550: ") + nome + " não informado");
    const double d = v.toDouble();
    if (d != std::floor(d))
        throw db::SqlError(std::string("ORA-06502: ") + nome + " não é um número inteiro: " + v.toString());
    return static_cast<std::int64_t>(d);
}

// NULL becomes an empty string, so callers can compare and measure the text without a NULL case of
// their own.
std::string texto(const db::Value& v)
{
    return v.isNull() ? std::string() : v.toString();
}

// The target assessment: it exists, belongs to the company's group and is open.
void confereApuracao(db::Connection& conn, std::int64_t id, std::int64_t empresa, bool consolidar)
{
    // The notes' observations are shared by every assessment of the group: one refresh of the
    // group's notes at a time, the companies locked in their order (and before the assessment,
    // as a save of the company's assessment locks them), so that a note never gets two.
    try {
        conn.lockRows(std::string("SELECT CODIGO_EMPRESA FROM KELVO_FIS.EMPRESA WHERE CODIGO_EMPRESA IN (") + kGrupo
                          + ") ORDER BY CODIGO_EMPRESA",
                      {{"EMPRESA", db::Value(empresa)}, {"CONSOLIDAR", db::Value(consolidar ? 1 : 0)}});
    } catch (const db::SqlError& e) {
        // Only a busy lock is turned into the message for the user; other database errors go up
        // unchanged.
        if (e.category() != db::SqlError::Category::Busy)
            throw;
        apuracao::erro("As notas da empresa " + std::to_string(empresa)
                       + " estão sendo atualizadas por outro usuário. Tente novamente em instantes.");
    }
    // As a run of the assessment: one at a time, its state read under the lock.
    apuracao::travaApuracao(conn, id);
    // Membership is computed as a column instead of a WHERE condition, so that an unknown
    // assessment and one of another company get different messages. Column 0 is the closing date,
    // column 1 the membership.
    db::Statement st(conn, std::string("SELECT DATA_FECHAMENTO, CASE WHEN CODIGO_EMPRESA IN (") + kGrupo
                               + ") THEN 1 ELSE 0 END DO_GRUPO FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID");
    st.bind("ID", db::Value(id));
    st.bind("EMPRESA", db::Value(empresa));
    st.bind("CONSOLIDAR", db::Value(consolidar ? 1 : 0));
    if (!st.execute())
        throw db::SqlError("Apuração " + std::to_string(id) + " não encontrada.");
    if (st.value(1).toInt() != 1)
        throw db::SqlError("Apuração " + std::to_string(id) + " não pertence à empresa " + std::to_string(empresa) + ".");
    // A closing date marks the assessment as closed. As it is read after the lock, another session
    // that takes the same lock cannot close the assessment between this check and the writes.
    if (!st.isNull(0))
        throw db::SqlError("Apuração " + std::to_string(id) + " fechada: reabra a apuração para apurar novamente.");
}

// Rebuilds the 'PC' adjustments of one note type for an assessment. The arguments come by
// position, in the order given to setArgNames below, and are all checked before the transaction
// opens.
void atualizaPortariaCAT66(db::Connection& conn, std::vector<db::Value>& a)
{
    const std::int64_t empresa = inteiro(a.at(0), "P_CODIGO_EMPRESA");
    const std::int64_t apuracao = inteiro(a.at(1), "P_ID_APURACAO_ICMS");
    if (a.at(2).isNull() || a.at(3).isNull())
        throw db::SqlError("ORA-06550: P_DATA_INICIAL e P_DATA_FINAL são obrigatórios");
    // The time of day is dropped from both dates, so the period is made of whole days and the same
    // day at both ends is a valid period of one day.
    const base::DateTime inicio = a[2].toDateTime().date();
    const base::DateTime fim = a[3].toDateTime().date();
    if (fim < inicio)
        throw db::SqlError("Período inválido: " + a[2].toString() + " a " + a[3].toString() + ".");
    // A missing flag means consolidation; a given value consolidates only when it is 1, so 0 and 2
    // both keep to the single company.
    const bool consolidar = a.at(4).isNull() || inteiro(a[4], "P_CONSOLIDAR_EMPRESA_CNPJ") == 1;
    const std::string tipo = texto(a.at(5));
    if (tipo != "E" && tipo != "S")
        throw db::SqlError("P_TIPO_NOTA deve ser 'E' ou 'S', não '" + tipo + "'.");
    const bool saida = tipo == "S";

    // It must open before confereApuracao, because the row locks taken there last only as long as
    // the transaction and have to cover the delete and the inserts.
    db::Transaction tx(conn);
    confereApuracao(conn, apuracao, empresa, consolidar);

    // The removal is limited to this assessment, to 'PC' rows and to one note type, 1 for exits
    // and 0 for entries. A second run therefore replaces its own rows, and a run for 'S' leaves
    // those of 'E' alone.
    db::Statement apaga(conn, "DELETE FROM KELVO_NFE.NOTA_FISCAL_AJUSTE WHERE ID_APURACAO_ICMS = :ID AND TIPO_AJUSTE = 'PC' "
                              "AND ID_NOTA_FISCAL IN (SELECT ID_NOTA_FISCAL FROM KELVO_NFE.NOTA_FISCAL WHERE TIPO_DOCUMENTO = :T)");
    apaga.bind("ID", db::Value(apuracao));
    apaga.bind("T", db::Value(saida ? 1 : 0));
    apaga.execute();

    // The codes of the note type, per kind of amount; a kind without a code writes nothing.
    std::map<std::string, std::pair<std::string, std::string>> codigos;
    {
        db::Statement st(conn, "SELECT TIPO_VALOR, COD_AJUSTE, DESCRICAO FROM KELVO_FIS.CODIGO_AJUSTE_PORTARIA_CAT66 "
                               "WHERE TIPO_NOTA = :T");
        st.bind("T", db::Value(tipo));
        // The map is keyed by TIPO_VALOR, whose values have to match the names in kTipos. For a
        // repeated key the row read last stays.
        for (bool r = st.execute(); r; r = st.next())
            codigos[st.value(0).toString()] = {st.value(1).toString(), texto(st.value(2))};
    }
    // Without codes nothing can be inserted, but the delete above still has to be committed: the
    // run then ends with no 'PC' rows for this note type.
    if (codigos.empty()) {
        tx.commit();
        return;
    }

    db::Statement grupos(conn, ladoGia(saida));
    grupos.bind("EMPRESA", db::Value(empresa));
    grupos.bind("CONSOLIDAR", db::Value(consolidar ? 1 : 0));
    grupos.bind("INICIO", db::Value(inicio));
    // The day after the end date goes with the query's "<": for a period up to 31 March the bind
    // is 1 April, so a document stamped 31 March 23:59 is still included.
    grupos.bind("FIM", db::Value(fim.addDays(1)));

    // The notes' CAT 66 observations of earlier runs, kept; a note without one gets one.
    std::map<std::int64_t, db::Value> observacoes;
    {
        // MIN settles on one observation when a note already has several, so repeated runs attach
        // to the same row.
        db::Statement st(conn, "SELECT ID_NOTA_FISCAL, MIN(ID_OBSERVACAO_LIVRO) FROM KELVO_FIS.OBSERVACAO_LIVRO "
                               "WHERE DESCRICAO = :DESCRICAO AND ID_NOTA_FISCAL IS NOT NULL GROUP BY ID_NOTA_FISCAL");
        st.bind("DESCRICAO", db::Value(std::string(kObservacaoPortariaCAT66)));
        for (bool r = st.execute(); r; r = st.next())
            observacoes[st.value(0).toInt64()] = st.value(1);
    }
    db::Statement novaObservacao(conn, "INSERT INTO KELVO_FIS.OBSERVACAO_LIVRO (ID_OBSERVACAO_LIVRO, DESCRICAO, ID_NOTA_FISCAL) "
                                       "VALUES (:ID, :DESCRICAO, :NOTA)");
    // The id is fetched apart from the insert because it is needed twice, as the key of the new
    // observation and as the reference in the adjustments.
    db::Statement sequencia(conn, "SELECT KELVO_FIS.SQ_OBSERVACAO_LIVRO.NEXTVAL FROM DUAL");
    // The amount goes to OUTROS_VALORES, while the ICMS base and value are written as 0.
    db::Statement ajuste(conn,
                         "INSERT INTO KELVO_NFE.NOTA_FISCAL_AJUSTE (ID_NOTA_FISCAL_AJUSTE, ID_NOTA_FISCAL, ID_APURACAO_ICMS, "
                         "ID_OBSERVACAO_LIVRO, COD_AJUSTE, DECRICAO, ALIQUOTA_ICMS, BASE_CALCULO_ICMS, VALOR_ICMS, "
                         "OUTROS_VALORES, CFOP, CST, TIPO_AJUSTE, TIPO_VALOR) VALUES (KELVO_NFE.SQ_NOTA_FISCAL_AJUSTE.NEXTVAL, "
                         ":NOTA, :APURACAO, :OBSERVACAO, :COD, :DESCRICAO, :ALIQUOTA, 0, 0, :VALOR, :CFOP, :CST, 'PC', :TIPO)");
    // This bind is the same for every row and is made once; the loop relies on reset() keeping it.
    ajuste.bind("APURACAO", db::Value(apuracao));

    // Returns the note's observation, creating it on first need. A note comes up once per CST,
    // CFOP and rate and again per kind of amount: with two groups of two non-zero amounts each it
    // gets four adjustments but one observation.
    auto observacaoDa = [&](std::int64_t nota) {
        auto it = observacoes.find(nota);
        if (it != observacoes.end())
            return it->second;
        sequencia.reset();
        sequencia.execute();
        const db::Value id = sequencia.value(0);
        novaObservacao.reset();
        novaObservacao.bind("ID", id);
        novaObservacao.bind("DESCRICAO", db::Value(std::string(kObservacaoPortariaCAT66)));
        novaObservacao.bind("NOTA", db::Value(nota));
        novaObservacao.execute();
        // The new id is remembered at once, so the note's next amount finds it instead of
        // inserting another observation.
        observacoes.emplace(nota, id);
        return id;
    };

    static const char* const kTipos[] = {"ISENTAS", "OUTRAS", "ST_SUBSTITUIDO", "IPI"};
    for (bool r = grupos.execute(); r; r = grupos.next()) {
        for (int k = 0; k < 4; ++k) {
            // Amounts start at column 4, so k picks the same kind here and in kTipos: k = 2 reads
            // column 6, ST_SUBSTITUIDO. The two orders must change together.
            const db::Value valor = grupos.value(4 + k);
            if (valor.isNull() || valor.toDouble() == 0)
                continue;
            // This test comes before observacaoDa, so a note whose amounts have no code does not
            // get an observation without adjustments.
            auto codigo = codigos.find(kTipos[k]);
            if (codigo == codigos.end())
                continue;
            const std::int64_t nota = grupos.value(0).toInt64();
            const db::Value obs = observacaoDa(nota);
            ajuste.reset();
            ajuste.bind("NOTA", db::Value(nota));
            ajuste.bind("OBSERVACAO", obs);
            ajuste.bind("COD", db::Value(codigo->second.first));
            ajuste.bind("DESCRICAO", db::Value(codigo->second.second));
            ajuste.bind("ALIQUOTA", grupos.value(3));
            ajuste.bind("VALOR", valor);
            ajuste.bind("CFOP", grupos.value(2));
            ajuste.bind("CST", grupos.value(1));
            ajuste.bind("TIPO", db::Value(std::string(kTipos[k])));
            ajuste.execute();
        }
    }
    tx.commit();
}

// The items of key 99 whose notes are of the type: a subquery for the updates below.
std::string itensChave99(const char* coluna)
{
    // The caller's statement has to bind :T with the note type as 1 or 0. The join to the notes is
    // what keeps items of the other type in key 99 untouched.
    return std::string(coluna) + " IN (SELECT k.NUMERO FROM KELVO.CLAUSULA_IN k JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_ITEM_NOTA = k.NUMERO "
                                 "JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = i.ID_NOTA_FISCAL "
                                 "WHERE k.CHAVE = 99 AND n.TIPO_DOCUMENTO = :T)";
}

// Flags and values alternate in the arguments: flag 0 governs value 1, flag 2 value 3, and so on,
// with the recalculation flag at 8 and the note type at 9.
void alteraCredPresumidoOutorgado(db::Connection& conn, std::vector<db::Value>& a)
{
    // Only the value 1 switches a column on. NULL or another number leaves the column as it is,
    // and its value argument is then ignored.
    auto flag = [&](int i) { return !a.at(i).isNull() && a[i].toDouble() == 1; };
    const bool porDoc = flag(0), porApuracao = flag(2), porHistorico = flag(4), porAliquota = flag(6), recalcula = flag(8);
    const std::string codDoc = texto(a.at(1));
    const std::string codApuracao = texto(a.at(3));
    const std::string tipo = texto(a.at(9));
    if (tipo != "E" && tipo != "S")
        throw db::SqlError("O tipo de nota deve ser 'E' ou 'S', não '" + tipo + "'.");
    const bool saida = tipo == "S";
    if (porDoc && codDoc.size() > 10)
        throw db::SqlError("Código Ajuste Doc. Fiscal \"" + codDoc + "\" tem mais de 10 caracteres.");
    if (porApuracao && codApuracao.size() > 10)
        throw db::SqlError("Código Ajuste Apuração ICMS \"" + codApuracao + "\" tem mais de 10 caracteres.");
    // NULL and 0 both end as 0, which means clearing the column and also skips the lookup of the
    // history below.
    const std::int64_t historico = porHistorico && !a.at(5).isNull() ? inteiro(a[5], "p_codigo_historico") : 0;
    // A NULL here stands for clearing the rate, whether the argument came as NULL or as 0.
    const db::Value aliquota = porAliquota && !a.at(7).isNull() && a[7].toDouble() != 0 ? a[7] : db::Value();

    db::Transaction tx(conn);
    if (historico != 0) {
        db::Statement st(conn, "SELECT TIPO FROM KELVO_FIS.HISTORICO_ICMS WHERE ID_HISTORICO_ICMS = :ID");
        st.bind("ID", db::Value(historico));
        if (!st.execute())
            throw db::SqlError("Código Histórico " + std::to_string(historico) + " inválido ou não cadastrado.");
        if (texto(st.value(0)) != "C")
            throw db::SqlError("Código Histórico " + std::to_string(historico)
                               + " não é um histórico de crédito: o crédito presumido ou outorgado pede um histórico do tipo Crédito.");
    }
    {
        // No item may lie in the period of a closed principal assessment of its company's group.
        db::Statement st(conn,
                         "SELECT i.ID_ITEM_NOTA, a.ID_APURACAO_ICMS FROM KELVO.CLAUSULA_IN k "
                         "JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_ITEM_NOTA = k.NUMERO "
                         "JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = i.ID_NOTA_FISCAL AND n.TIPO_DOCUMENTO = :T "
                         "JOIN KELVO_FIS.EMPRESA e ON e.CODIGO_EMPRESA = n.CODIGO_EMPRESA "
                         "JOIN KELVO_FIS.EMPRESA g ON g.CODIGO_EMPRESA = e.CODIGO_EMPRESA "
                         "OR (TRIM(g.CGC) = TRIM(e.CGC) AND TRIM(g.INSCRICAO_ESTADUAL) = TRIM(e.INSCRICAO_ESTADUAL)) "
                         "JOIN KELVO_FIS.APURACAO_ICMS a ON a.CODIGO_EMPRESA = g.CODIGO_EMPRESA AND a.DATA_FECHAMENTO IS NOT NULL "
                         "AND TRUNC(CASE WHEN n.TIPO_DOCUMENTO = 1 THEN n.DATA_EMISSAO ELSE n.DATA_SAIDA_ENTRADA END) "
                         "BETWEEN a.DATA_INICIAL AND a.DATA_FINAL "
                         "WHERE k.CHAVE = 99 AND NOT EXISTS (SELECT 1 FROM KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS r "
                         "WHERE r.ID_APURACAO_ICMS_PARCIAL = a.ID_APURACAO_ICMS) "
                         "ORDER BY i.ID_ITEM_NOTA FETCH FIRST 1 ROWS ONLY");
        // Exits are dated by issue and entries by DATA_SAIDA_ENTRADA, as in the CAT 66 query.
        // Assessments registered as partial in RELACIONAMENTO_APURACAO_ICMS do not block. One
        // offending item is enough to refuse the change, and the ordering makes the message name
        // the lowest id.
        st.bind("T", db::Value(saida ? 1 : 0));
        if (st.execute())
            throw db::SqlError("O item " + st.value(0).toString() + " pertence ao período da apuração "
                               + st.value(1).toString()
                               + ", que está fechada: reabra a apuração para alterar o crédito presumido ou outorgado.");
    }

    // One UPDATE per table over the key-99 set, every flagged column at once. The fiscal lines
    // first: they take their codes, the rate and the recalculation in one write; then the module
    // tables, whose triggers find the fiscal lines' codes already equal and write nothing more
    // (a fiscal line whose other codes differed from its item's takes the item's, as before).
    const db::Value tipoNota(saida ? 1 : 0);
    auto codigo = [](const std::string& c) { return c.empty() ? db::Value() : db::Value(c); };
    // The SET list and its binds grow side by side: each call of valor adds one assignment and one
    // named value, while junta adds text alone.
    std::string atribuicoes;
    std::vector<std::pair<std::string, db::Value>> valores;
    auto junta = [&](const std::string& a) { atribuicoes += (atribuicoes.empty() ? "" : ", ") + a; };
    auto valor = [&](const char* coluna, const db::Value& v) {
        // The name comes from the number of values so far, which keeps it unique. With the
        // document code and the rate flagged, the list reads COD_AJUSTE_CREDITO_PRESUMIDO = :V0,
        // ALIQUOTA_CREDITO_PRESUMIDO = :V1.
        const std::string nome = "V" + std::to_string(valores.size());
        junta(std::string(coluna) + " = :" + nome);
        valores.emplace_back(nome, v);
    };
    if (porDoc)
        valor("COD_AJUSTE_CREDITO_PRESUMIDO", codigo(codDoc));
    if (porApuracao)
        valor("COD_AJUSTE_PRESUMIDO_APURACAO", codigo(codApuracao));
    if (porHistorico) {
        db::Value idHistorico;
        if (historico != 0)
            idHistorico = db::Value(historico);
        valor("ID_HISTORICO_CRED_PRESUMIDO", idHistorico);
    }
    // The copies are taken here, before the rate and the recalculation are added, because the
    // module tables receive only the codes and the history.
    const std::string codigos = atribuicoes;
    const auto valoresCodigos = valores;
    // The rate must be the last value added: the recalculation below takes its bind name from
    // valores.back().
    if (porAliquota)
        valor("ALIQUOTA_CREDITO_PRESUMIDO", aliquota);
    if (recalcula) {
        // The base is the ICMS base, else the accounting value; no rate gives 0. The rate is the
        // one this same write stores when it changes.
        const std::string base = "CASE WHEN NVL(BASE_CALCULO_ICMS, 0) <> 0 THEN BASE_CALCULO_ICMS ELSE NVL(VALOR_CONTABIL, 0) END";
        // In an UPDATE the right-hand sides see the row as it was, so a new rate has to be used
        // through its bind, not its column. With rate 3, an ICMS base of 1000 gives the value
        // 30.00; with a base of 0 and an accounting value of 1200, the base becomes 1200 and the
        // value 36.00.
        if (!porAliquota)
            junta("BASE_CREDITO_PRESUMIDO = CASE WHEN ALIQUOTA_CREDITO_PRESUMIDO IS NULL THEN 0 ELSE " + base
                  + " END, VALOR_CREDITO_PRESUMIDO = CASE WHEN ALIQUOTA_CREDITO_PRESUMIDO IS NULL THEN 0 ELSE ROUND(" + base
                  + " * ALIQUOTA_CREDITO_PRESUMIDO / 100, 2) END");
        else if (aliquota.isNull())
            junta("BASE_CREDITO_PRESUMIDO = 0, VALOR_CREDITO_PRESUMIDO = 0");
        else
            junta("BASE_CREDITO_PRESUMIDO = " + base + ", VALOR_CREDITO_PRESUMIDO = ROUND(" + base + " * :"
                  + valores.back().first + " / 100, 2)");
    }
    // Each text passed in must contain :T and every name in v, since all of them are bound.
    auto atualiza = [&](const std::string& texto, const std::vector<std::pair<std::string, db::Value>>& v) {
        db::Statement st(conn, texto);
        for (const auto& [nome, valor] : v)
            st.bind(nome, valor);
        st.bind("T", tipoNota);
        st.execute();
    };
    // With no flag set the list is empty and no UPDATE runs. With the recalculation alone, only
    // the fiscal lines are written, as codigos is empty.
    if (!atribuicoes.empty())
        atualiza("UPDATE KELVO_NFE.ITEM_NOTA SET " + atribuicoes + " WHERE " + itensChave99("ID_ITEM_NOTA"), valores);
    // A module item of key 99 whose fiscal line is of the note type (read per item: a module table
    // without key-99 items costs one pass over key 99).
    if (!codigos.empty())
        for (const char* tabela : saida ? std::vector<const char*>{"KELVO_VEN.ITEM_SAIDA_PRODUTO", "KELVO_MAT.ITEM_NOTA_SERVICO"}
                                        : std::vector<const char*>{"KELVO_MAT.ITEM_ENTRADA"})
            atualiza(std::string("UPDATE ") + tabela + " m SET " + codigos
                         + " WHERE m.ID_ITEM_NOTA IN (SELECT k.NUMERO FROM KELVO.CLAUSULA_IN k WHERE k.CHAVE = 99) "
                           "AND EXISTS (SELECT 1 FROM KELVO_NFE.ITEM_NOTA i JOIN KELVO_NFE.NOTA_FISCAL n "
                           "ON n.ID_NOTA_FISCAL = i.ID_NOTA_FISCAL WHERE i.ID_ITEM_NOTA = m.ID_ITEM_NOTA AND n.TIPO_DOCUMENTO = :T)",
                     valoresCodigos);
    tx.commit();
}

// Takes the item's own account, or else that of the note's category. The inner join to the account
// gives no row when neither is set, and the function then returns NULL. If the material occurs
// more than once in the note, the item with the lowest sequence decides.
db::Value contaContabilItem(db::Connection& conn, const std::vector<db::Value>& a)
{
    if (a.at(0).isNull() || a.at(1).isNull())
        return {};
    db::Statement st(conn,
                     "SELECT c.CONTA || ' - ' || c.DESCRICAO FROM KELVO_MAT.ITEM_ENTRADA i "
                     "JOIN KELVO_MAT.NOTA_ENTRADA n ON n.SEQUENCIAL_NOTA_ENTRADA = i.SEQUENCIAL_NOTA_ENTRADA "
                     "LEFT JOIN KELVO_MAT.CATEGORIA_NOTA_ENTRADA ce ON ce.SEQUENCIAL_CATEGORIA_ENTRADA = n.SEQUENCIAL_CATEGORIA_ENTRADA "
                     "JOIN KELVO_FIS.CONTA_CONTABIL c ON c.CODIGO_CONTA_CONTABIL = NVL(i.CODIGO_CONTA_CONTABIL, ce.CODIGO_CONTA_CONTABIL) "
                     "WHERE i.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND i.CODIGO_MATERIAL = :MATERIAL "
                     "ORDER BY i.SEQUENCIAL_ITEM_ENTRADA FETCH FIRST 1 ROWS ONLY");
    st.bind("NOTA", a[0]);
    st.bind("MATERIAL", a[1]);
    return st.execute() ? st.value(0) : db::Value();
}

} // namespace

void registerPkgRevisaoNotas(db::Connection& conn)
{
    auto& r = conn.routines();
    r.addProcedure("KELVO_FIS.PKG_APURACAO_ICMS.ATUALIZA_PORTARIA_CAT66", 6, 6, atualizaPortariaCAT66);
    // The names stand in the order of the positions the procedure reads, so inserting or moving
    // one means changing the indexes there too.
    r.setArgNames("KELVO_FIS.PKG_APURACAO_ICMS.ATUALIZA_PORTARIA_CAT66",
                  {"P_CODIGO_EMPRESA", "P_ID_APURACAO_ICMS", "P_DATA_INICIAL", "P_DATA_FINAL", "P_CONSOLIDAR_EMPRESA_CNPJ",
                   "P_TIPO_NOTA"});
    r.addProcedure("KELVO_FIS.PKG_APURACAO_ICMS.ALTERA_CREDPRESUMIDO_OUTORGADO", 10, 10, alteraCredPresumidoOutorgado);
    r.setArgNames("KELVO_FIS.PKG_APURACAO_ICMS.ALTERA_CREDPRESUMIDO_OUTORGADO",
                  {"P_ATUALIZA_COD_AJUSTE_DOC", "P_COD_AJUSTE_DOC", "P_ATUALIZA_COD_AJUSTE_APURA", "P_COD_AJUSTE_APURACAO",
                   "P_ATUALIZA_HISTORICO", "P_CODIGO_HISTORICO", "P_ATUALIZA_ALIQUOTA", "P_ALIQUOTA",
                   "P_ATUALIZA_BASE_VALOR", "TIPO"});
    r.addFunction("KELVO_FIS.CONTA_CONTABIL_ITEM", 2, 2, contaContabilItem);
}

} // namespace database
