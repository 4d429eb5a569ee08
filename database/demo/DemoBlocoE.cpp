/*
 * Adds assessment data for block E to the demo month by SQL alone. completaBlocoE prepares company
 * 2's rate differential and a manual ICMS entry, while lancamentosBlocoE enters ST and IPI items
 * for company 1. The entries are selected from existing assessments of exactly that month, so
 * without them nothing is inserted.
 */
#include "database/demo/DemoBlocoE.h"

#include "base/DateTime.h"
#include "db/Connection.h"

#include <string>
#include <utility>
#include <vector>

namespace database::demo {

namespace {

// Both functions bind this list, so their statements share the same month limits, first and last
// day included.
std::vector<std::pair<std::string, db::Value>> periodo(int ano, int mes)
{
    const base::DateTime inicio = base::DateTime::fromParts(ano, mes, 1);
    return {{"ini", db::Value(inicio)}, {"fim", db::Value(inicio.addMonths(1).addDays(-1))}};
}

} // namespace

void completaBlocoE(db::Connection& c, int ano, int mes)
{
    const auto p = periodo(ano, mes);
    c.execute("UPDATE KELVO_FIS.EMPRESA SET GERA_REGISTRO_E116_DIFAL = 1 WHERE CODIGO_EMPRESA = 2");
    // Both updates embed this subquery and must therefore bind the period. The first changes no
    // column it filters on, so the second reaches the same note.
    const char* entrada = "(SELECT MIN(ID_NOTA_FISCAL) FROM KELVO_NFE.NOTA_FISCAL WHERE CODIGO_EMPRESA = 2 AND TIPO_DOCUMENTO = 0 "
                          "AND DATA_SAIDA_ENTRADA BETWEEN :ini AND :fim)";
    c.execute(std::string("UPDATE KELVO_NFE.NOTA_FISCAL SET COD_AJUSTE_DIFAL = 'SP70000001' WHERE ID_NOTA_FISCAL = ") + entrada, p);
    c.execute(std::string("UPDATE KELVO_NFE.ITEM_NOTA SET DIFERENCIAL_ALIQUOTA_ICMS = 6, BASE_CALCULO_ICMS_DIFERENCIAL = TOTAL_ITEM, "
                          "VALOR_ICMS_DIFERENCIAL = ROUND(TOTAL_ITEM * 0.06, 2) WHERE ID_NOTA_FISCAL = ") + entrada,
              p);
    // The adjustment code is copied from history row 1; if that row is missing, the join drops the
    // entry.
    c.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, OBSERVACAO, "
              "VALOR, CODIGO_AJUSTE, ORIGEM, AUTOMATICO) SELECT KELVO_FIS.SQ_APURACAO_ICMS_ITEM.NEXTVAL, a.ID_APURACAO_ICMS, "
              "h.ID_HISTORICO_ICMS, 'Diferença de imposto do depósito', 5000, h.CODIGO_AJUSTE, 'M', 0 "
              "FROM KELVO_FIS.APURACAO_ICMS a JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = 1 "
              "WHERE a.CODIGO_EMPRESA = 2 AND a.DATA_INICIAL = :ini AND a.DATA_FINAL = :fim",
              p);
}

void lancamentosBlocoE(db::Connection& c, int ano, int mes)
{
    const auto p = periodo(ano, mes);
    // Needs an ST assessment for MG under company 1's ICMS assessment, which supplies the company
    // and the dates.
    c.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST_ITEM (ID_APURACAO_ICMS_ST_ITEM, ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, "
              "ID_HISTORICO_ICMS, OBSERVACAO, VALOR, CODIGO_AJUSTE, AUTOMATICO) SELECT KELVO_FIS.SQ_APURACAO_ICMS_ST_ITEM.NEXTVAL, "
              "st.ID_APURACAO_ICMS_ST, st.ID_APURACAO_ICMS, h.ID_HISTORICO_ICMS, 'Crédito de ICMS-ST de mercadoria devolvida "
              "de Minas Gerais', 21.4, h.CODIGO_AJUSTE, 0 FROM KELVO_FIS.APURACAO_ICMS_ST st "
              "JOIN KELVO_FIS.APURACAO_ICMS a ON a.ID_APURACAO_ICMS = st.ID_APURACAO_ICMS "
              "JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = 14 "
              "WHERE a.CODIGO_EMPRESA = 1 AND a.DATA_INICIAL = :ini AND a.DATA_FINAL = :fim AND st.UF = 'MG'",
              p);
    // The ICMS assessment's key is stored as the IPI assessment's key, so the two are expected to
    // share it.
    c.execute("INSERT INTO KELVO_FIS.APURACAO_IPI_ITEM (ID_APURACAO_IPI_ITEM, ID_APURACAO_IPI, ID_HISTORICO_IPI, OBSERVACAO, VALOR) "
              "SELECT KELVO_FIS.SQ_APURACAO_IPI_ITEM.NEXTVAL, a.ID_APURACAO_ICMS, 4, 'Estorno de crédito de insumo extraviado', "
              "37.8 FROM KELVO_FIS.APURACAO_ICMS a WHERE a.CODIGO_EMPRESA = 1 AND a.DATA_INICIAL = :ini AND a.DATA_FINAL = :fim",
              p);
}

} // namespace database::demo
