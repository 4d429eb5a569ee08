/*
 * Puts the typed entries of the demo onto assessments that already exist: ICMS and IPI items, the
 * per-state ICMS-ST and DIFAL items, and the detail rows some of them carry. Each function takes
 * assessment keys from its caller and writes only item and detail rows, so the assessments and the
 * history tables must be filled first. ICMS items go through one helper that hands back the new
 * key, and documents, process references and reimbursement lines are hung on that key. Amounts are
 * decimal texts parsed by Money, and nothing here commits, which leaves the transaction to the
 * caller.
 */
#include "database/demo/Lancamentos.h"

#include "base/Money.h"
#include "db/Connection.h"

#include <vector>

namespace database::demo {
namespace {

using base::Money;

// One ICMS entry on the assessment, with its history's adjustment code; its key.
std::int64_t entrada(db::Connection& conn, std::int64_t idApuracao, int historico, const char* valor,
                     const char* observacao)
{
    // The key is drawn before the insert because it is both bound into the row and returned for
    // the detail rows.
    const std::int64_t id = conn.nextval("KELVO_FIS.SQ_APURACAO_ICMS_ITEM");
    // Selecting from the history copies its adjustment code into the item, so the two agree. It
    // also makes the history a precondition: with no row for :H the SELECT is empty, no item is
    // written, and the returned key names nothing.
    conn.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, "
                 "OBSERVACAO, VALOR, CODIGO_AJUSTE, ORIGEM, AUTOMATICO) SELECT :ITEM, :ID, h.ID_HISTORICO_ICMS, :OBS, "
                 ":VALOR, h.CODIGO_AJUSTE, 'M', 0 FROM KELVO_FIS.HISTORICO_ICMS h WHERE h.ID_HISTORICO_ICMS = :H",
                 {{"ITEM", db::Value(id)}, {"ID", db::Value(idApuracao)}, {"OBS", db::Value(observacao)},
                  {"VALOR", db::Value(Money::fromText(valor).toDouble())}, {"H", db::Value(historico)}});
    return id;
}

// The fiscal document behind the import credit: an electronic entry note of two materials whose
// shares of the adjustment add up to the entry's value.
void documentoDoAjuste(db::Connection& conn, std::int64_t item, const ParticipantesDosLancamentos& p,
                       const std::vector<std::pair<int, const char*>>& materiais)
{
    const std::int64_t doc = conn.nextval("KELVO_FIS.SQ_HIST_ICMS_DOCS");
    // The model's key is looked up by its code, so that row has to be in the table before the note
    // can be written. The issue date is nine days after the period's start: a period from 1 June
    // gives 10 June.
    conn.execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS_DOC (ID_HISTORICO_ICMS_DOC, ID_APURACAO_ICMS_ITEM, "
                 "ID_ENTIDADE_EMITENTE, NUMERO_DOCUMENTO, TIPO, SERIE, EMISSAO, MODELO) SELECT :DOC, :ITEM, :EMITENTE, "
                 "4512, 'E', '1', :EMISSAO, m.ID_MODELO_DOCUMENTO_EFD FROM KELVO_FIS.MODELO_DOCUMENTO_EFD m "
                 "WHERE m.CODIGO = '55'",
                 {{"DOC", db::Value(doc)}, {"ITEM", db::Value(item)}, {"EMITENTE", db::Value(p.importador)},
                  {"EMISSAO", db::Value(p.inicio.addDays(9))}});
    for (const auto& [material, valor] : materiais)
        conn.execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS_DOC_ITENS (ID_DOC_ITEM, ID_HISTORICO_ICMS_DOC, CODIGO_MATERIAL, "
                     "VALOR_AJUSTE) VALUES (KELVO_FIS.SQ_HIST_ICMS_DOC_ITENS.NEXTVAL, :DOC, :MATERIAL, :VALOR)",
                     {{"DOC", db::Value(doc)}, {"MATERIAL", db::Value(material)},
                      {"VALOR", db::Value(Money::fromText(valor).toDouble())}});
}

// A reimbursement line of the item: the substituted supplier's registration, the invoice and the value.
void ressarcimento(db::Connection& conn, std::int64_t item, const char* tabela, const ParticipantesDosLancamentos& p,
                   const char* nota, const char* valor)
{
    // The line covers the whole period, from p.inicio to p.fim. Nothing checks its value against
    // the item, so the caller picks lines that add up to the entry.
    conn.execute("INSERT INTO KELVO_FIS.RESSARCIMENTO (ID_RESSARCIMENTO, ID_APURACAO_ICMS_ITEM, TIPO_TABELA, IE, "
                 "NOTA_FISCAL, DATA_INICIAL, DATA_FINAL, VALOR) VALUES (KELVO_FIS.SQ_RESSARCIMENTO.NEXTVAL, :ITEM, :TABELA, "
                 ":IE, :NOTA, :INICIO, :FIM, :VALOR)",
                 {{"ITEM", db::Value(item)}, {"TABELA", db::Value(tabela)}, {"IE", db::Value(p.ieSubstituido)},
                  {"NOTA", db::Value(nota)}, {"INICIO", db::Value(p.inicio)}, {"FIM", db::Value(p.fim)},
                  {"VALOR", db::Value(Money::fromText(valor).toDouble())}});
}

} // namespace

// The six ICMS and two IPI entries are written in both modes; `completos` adds the detail rows and
// the reimbursement entry.
void lancamentosDoMes(db::Connection& conn, std::int64_t idApuracao, const ParticipantesDosLancamentos& p,
                      bool completos)
{
    entrada(conn, idApuracao, 1, "1250.40", "Diferença de imposto apurada");
    entrada(conn, idApuracao, 3, "380.15", "Estorno de crédito de mercadorias perecidas");
    // This key and the next are kept because the full set attaches details to these two entries
    // further down.
    const std::int64_t importacao = entrada(conn, idApuracao, 4, "940.00", "Crédito de importação");
    const std::int64_t estorno = entrada(conn, idApuracao, 6, "215.60", "Estorno de débito lançado a maior");
    entrada(conn, idApuracao, 8, "120.00", "Dedução do imposto apurado");
    entrada(conn, idApuracao, 9, "530.25", "Débito especial do período");
    // The IPI items are bound to the same key as the ICMS ones, so the IPI assessment must share
    // the ICMS assessment's key.
    for (const auto& [historico, valor] : std::vector<std::pair<int, const char*>>{{1, "310.00"}, {2, "45.90"}})
        conn.execute("INSERT INTO KELVO_FIS.APURACAO_IPI_ITEM (ID_APURACAO_IPI_ITEM, ID_APURACAO_IPI, ID_HISTORICO_IPI, "
                     "OBSERVACAO, VALOR) VALUES (KELVO_FIS.SQ_APURACAO_IPI_ITEM.NEXTVAL, :ID, :H, 'Lançamento do período', :V)",
                     {{"ID", db::Value(idApuracao)}, {"H", db::Value(historico)},
                      {"V", db::Value(Money::fromText(valor).toDouble())}});
    if (!completos)
        return;
    // The shares must add up to the import credit entered above: 612.50 + 327.50 = 940.00. Change
    // one amount and the others have to follow.
    documentoDoAjuste(conn, importacao, p, {{1, "612.50"}, {2, "327.50"}});
    // The process reference belongs to the debit reversal, and the collection document stays null
    // because a process backs the entry instead.
    conn.execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS_INF_ADICIONAIS (ID_HIST_ICMS_ADICIONAIS, ID_APURACAO_ICMS_ITEM, "
                 "DOCUMENTO_ARRECADACAO, NUMERO_PROCESSO, ORIGEM_PROCESSO, DESCRICAO) VALUES "
                 "(KELVO_FIS.SQ_HIST_ICMS_INF_ADICIONAL.NEXTVAL, :ITEM, NULL, '1023456-78.2024.8.26.0053', '2', "
                 "'Mandado de segurança: débito lançado em duplicidade')",
                 {{"ITEM", db::Value(estorno)}});
    // The local name hides the helper function ressarcimento for the rest of this body, so the
    // reimbursement line below is inserted directly. That single line carries the entry's full
    // 128.40.
    const std::int64_t ressarcimento =
        entrada(conn, idApuracao, kHistoricoRessarcimento, "128.40", "Ressarcimento de ICMS retido por substituição");
    conn.execute("INSERT INTO KELVO_FIS.RESSARCIMENTO (ID_RESSARCIMENTO, ID_APURACAO_ICMS_ITEM, TIPO_TABELA, IE, "
                 "NOTA_FISCAL, DATA_INICIAL, DATA_FINAL, VALOR) VALUES (KELVO_FIS.SQ_RESSARCIMENTO.NEXTVAL, :ITEM, 'Q26', "
                 ":IE, '004512', :INICIO, :FIM, :VALOR)",
                 {{"ITEM", db::Value(ressarcimento)}, {"IE", db::Value(p.ieSubstituido)}, {"INICIO", db::Value(p.inicio)},
                  {"FIM", db::Value(p.fim)}, {"VALOR", db::Value(Money::fromText("128.40").toDouble())}});
}

// Takes the assessments keyed by company number. Company 1 is required, while the branches get
// entries only if they are in the map.
void lancamentosDoMesAnterior(db::Connection& conn, const std::map<int, std::int64_t>& apuracoes,
                              const ParticipantesDosLancamentos& p)
{
    // at() throws std::out_of_range when company 1 has no assessment, before anything is written.
    const std::int64_t propria = apuracoes.at(1);
    entrada(conn, propria, 1, "412.30", "Diferença de imposto apurada");
    entrada(conn, propria, 4, "275.00", "Crédito de importação");
    // One entry split over two reimbursement tables, whose lines make up its value: 60.30 in Q25 +
    // 36.50 in Q26 = 96.80.
    const std::int64_t q25 = entrada(conn, propria, kHistoricoRessarcimentoSt, "96.80", "Ressarcimento de ICMS-ST");
    ressarcimento(conn, q25, "Q25", p, "003310", "60.30");
    ressarcimento(conn, q25, "Q26", p, "003311", "36.50");

    // Three entries for company 4 and two for company 6; a map holding only company 1 passes
    // through the loop without writing any of them.
    const struct {
        int empresa;
        int historico;
        const char* valor;
        const char* observacao;
    } filiais[] = {{4, 4, "184.90", "Crédito de importação"},
                   {4, 13, "63.15", "Ressarcimento de substituição tributária"},
                   {4, 1, "27.40", "Diferença de imposto apurada"},
                   {6, 4, "158.25", "Crédito de importação"},
                   {6, 13, "41.60", "Ressarcimento de substituição tributária"}};
    for (const auto& l : filiais) {
        const auto a = apuracoes.find(l.empresa);
        if (a != apuracoes.end())
            entrada(conn, a->second, l.historico, l.valor, l.observacao);
    }
}

// Must run once the assessment has its per-state rows, since each insert selects its parent from
// them. A state or origin without a row simply gets no item.
void lancamentosPorUF(db::Connection& conn, std::int64_t idApuracao)
{
    // The join pairs the assessment's SP row with history 14, and the item takes both parent keys
    // from that row, the ICMS-ST one and the ICMS one.
    conn.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST_ITEM (ID_APURACAO_ICMS_ST_ITEM, ID_APURACAO_ICMS_ST, "
                 "ID_APURACAO_ICMS, ID_HISTORICO_ICMS, OBSERVACAO, VALOR, CODIGO_AJUSTE, AUTOMATICO) "
                 "SELECT KELVO_FIS.SQ_APURACAO_ICMS_ST_ITEM.NEXTVAL, st.ID_APURACAO_ICMS_ST, st.ID_APURACAO_ICMS, "
                 "h.ID_HISTORICO_ICMS, 'Crédito de ICMS-ST de mercadoria devolvida ao fornecedor', :VALOR, h.CODIGO_AJUSTE, 0 "
                 "FROM KELVO_FIS.APURACAO_ICMS_ST st JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = 14 "
                 "WHERE st.ID_APURACAO_ICMS = :ID AND st.UF = 'SP'",
                 {{"VALOR", db::Value(Money::fromText("33.21").toDouble())}, {"ID", db::Value(idApuracao)}});
    // DIFAL and FCP are separate rows of the same state, told apart by ORIGEM, so each entry names
    // its own: 4.56 goes to the RJ row of origin D and 7.89 to that of origin F.
    const struct {
        const char* origem;
        int historico;
        const char* valor;
        const char* observacao;
    } porOrigem[] = {{"D", 15, "4.56", "Dedução do DIFAL recolhido na saída"},
                     {"F", 16, "7.89", "Diferença de FCP apurada"}};
    for (const auto& l : porOrigem)
        conn.execute("INSERT INTO KELVO_FIS.APURACAO_DIFAL_ITEM (ID_APURACAO_DIFAL_ITEM, ID_APURACAO_DIFAL, ID_HISTORICO_ICMS, "
                     "OBSERVACAO, VALOR, CODIGO_AJUSTE) SELECT KELVO_FIS.SQ_APURACAO_DIFAL_ITEM.NEXTVAL, d.ID_APURACAO_DIFAL, "
                     "h.ID_HISTORICO_ICMS, :OBS, :VALOR, h.CODIGO_AJUSTE FROM KELVO_FIS.APURACAO_DIFAL d "
                     "JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = :H "
                     "WHERE d.ID_APURACAO_ICMS = :ID AND d.UF = 'RJ' AND d.ORIGEM = :O",
                     {{"OBS", db::Value(l.observacao)}, {"VALOR", db::Value(Money::fromText(l.valor).toDouble())},
                      {"H", db::Value(l.historico)}, {"ID", db::Value(idApuracao)}, {"O", db::Value(l.origem)}});
}

} // namespace database::demo
