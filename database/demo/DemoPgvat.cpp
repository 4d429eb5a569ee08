/*
 * Gives the month before the demo month a fixed asset and two customers with refused state
 * registrations. The asset hangs on that month's lowest entry line and gets one credit row; with
 * no entry line it is skipped and the customers are still handled. The two customers are created
 * through novaEntidade and then put on two existing output notes, so the notes must already be
 * written when this runs. Ids are read with small queries whose null result means that nothing was
 * found.
 */
#include "database/demo/DemoPgvat.h"

#include "database/demo/DemoParticipantes.h"
#include "database/demo/Documentos.h"

#include "base/DateTime.h"
#include "db/Connection.h"
#include "db/Statement.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace database::demo {

namespace {

// The `k`-th lowest output note of company 1 in the period to a legal entity of São Paulo, not
// cancelled; null when there are fewer.
db::Value saida(db::Connection& c, const base::DateTime& inicio, const base::DateTime& fim, int k)
{
    // The GROUP BY leaves one row for each note even if the view has several for it, so `k` counts
    // notes and not view rows. The ORDER BY makes the same data give the same pick.
    db::Statement st(c, "SELECT v.ID_NOTA_FISCAL FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v "
                        "JOIN KELVO_VEN.ENTIDADE e ON e.ID_ENTIDADE = v.ID_ENTIDADE "
                        "WHERE v.CODIGO_EMPRESA = 1 AND v.DATA_EMISSAO BETWEEN :ini AND :fim "
                        "AND e.UF = 'SP' AND e.TIPO_ENTIDADE = 'J' AND NVL(v.COD_SIT, '00') = '00' "
                        "AND v.REGISTRO_EFD = 'C100' "
                        "GROUP BY v.ID_NOTA_FISCAL ORDER BY v.ID_NOTA_FISCAL");
    st.bind("ini", db::Value(inicio));
    st.bind("fim", db::Value(fim));
    bool linha = st.execute();
    // execute() already stands on the first row, so k = 0 takes no step and k = 1 takes one;
    // running out of rows ends the loop early.
    for (int n = 0; linha && n < k; ++n)
        linha = st.next();
    return linha ? st.value(0) : db::Value();
}

db::Value valorDe(db::Connection& c, const char* sql, const std::vector<std::pair<std::string, db::Value>>& p)
{
    db::Statement st(c, sql);
    for (const auto& [nome, v] : p)
        st.bind(nome, v);
    return st.execute() ? st.value(0) : db::Value();
}

} // namespace

void completaPgvat(db::Connection& c, int ano, int mes)
{
    // For a demo month of 2024-06 the range is 2024-05-01 to 2024-05-31, both ends included by
    // BETWEEN.
    const base::DateTime inicio = base::DateTime::fromParts(ano, mes, 1).addMonths(-1);
    const base::DateTime fim = base::DateTime::fromParts(ano, mes, 1).addDays(-1);
    const std::vector<std::pair<std::string, db::Value>> periodo = {{"ini", db::Value(inicio)}, {"fim", db::Value(fim)}};

    // The asset, from the month's first entry line of company 1, with its third instalment.
    const db::Value item = valorDe(c, "SELECT MIN(ie.SEQUENCIAL_ITEM_ENTRADA) FROM KELVO_MAT.ITEM_ENTRADA ie "
                                      "JOIN KELVO_FIS.V_NOTA_ENTRADA_ICMS v ON v.ID_ITEM_NOTA = ie.ID_ITEM_NOTA "
                                      "WHERE v.CODIGO_EMPRESA = 1 AND v.QUANTIDADE > 0 "
                                      "AND v.DATA_SAIDA_ENTRADA BETWEEN :ini AND :fim",
                                   periodo);
    if (!item.isNull()) {
        const db::Value bem = valorDe(c, "SELECT NVL(MAX(ID_BEM), 0) + 1 FROM KELVO_FIS.BEM", {});
        c.execute("INSERT INTO KELVO_FIS.BEM (ID_BEM, CODIGO_EMPRESA, CODIGO_BEM, DESCRICAO, DATA_AQUISICAO, "
                  "SEQUENCIAL_ITEM_ENTRADA) VALUES (:b, 1, 'ATV-0090', 'Balança de expedição', :d, :i)",
                  {{"b", bem}, {"d", db::Value(inicio)}, {"i", item}});
        // MAX without a GROUP BY returns one row even on an empty table, so the insert writes
        // exactly one row, with id 1 when there is none before it.
        c.execute("INSERT INTO KELVO_FIS.CONTA_CORRENTE_CIAP (ID_CONTA_CORRENTE_CIAP, ID_BEM, DATA_REFERENCIA, "
                  "NUMERO_PARCELA, VALOR, ATIVO) SELECT NVL(MAX(ID_CONTA_CORRENTE_CIAP), 0) + 1, :b, :d, 3, 37.50, 1 "
                  "FROM KELVO_FIS.CONTA_CORRENTE_CIAP",
                  {{"b", bem}, {"d", db::Value(inicio.addDays(9))}});
    }

    // The two doubtful customers, each taking over one output of the month.
    const db::Value primeira = saida(c, inicio, fim, 0);
    // Both notes are looked up before any customer is created, so a month with fewer than two such
    // notes gets neither customer.
    const db::Value segunda = saida(c, inicio, fim, 1);
    if (primeira.isNull() || segunda.isNull())
        return;
    const std::int64_t digito = novaEntidade(c, "Comercial Dígito Trocado Ltda", "J", cnpj("61585865", 1),
                                             inscricaoInvalida("SP", "110500600700"));
    const std::int64_t curta = novaEntidade(c, "Distribuidora Inscrição Curta Ltda", "J", cnpj("33000167", 1),
                                            "1105006");
    // Only the note's link to its entity changes; its items and values stay as the generator wrote
    // them.
    const char* troca = "UPDATE KELVO_NFE.NOTA_FISCAL SET ID_ENTIDADE = :e WHERE ID_NOTA_FISCAL = :n";
    c.execute(troca, {{"e", db::Value(digito)}, {"n", primeira}});
    c.execute(troca, {{"e", db::Value(curta)}, {"n", segunda}});
}

} // namespace database::demo
