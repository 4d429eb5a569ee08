// The server functions of the Sintegra file called from SQL: voided transport-document numbers of
// a period, a material's stock at a date and a product's price at a date.

#include "db/Statement.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class EstoqueSintegraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* inutilizacao = "INSERT INTO KELVO_FIS.CTE_INUTILIZACAO (ID_CTE_INUTILIZACAO, CODIGO_EMPRESA, SERIE, "
                                   "NUMERO, DATA_CRIACAO) VALUES (:id, :e, '1', :n, TO_DATE(:d, 'DD/MM/YYYY HH24:MI'))";
        // Before, on the first and on the last day (late in the day), after, and another company.
        const struct {
            int id, empresa, numero;
            const char* data;
        } linhas[] = {{1, 1, 10, "31/12/2023 23:59"}, {2, 1, 11, "01/01/2024 00:00"}, {3, 1, 12, "31/01/2024 22:10"},
                      {4, 1, 13, "01/02/2024 00:00"}, {5, 2, 14, "15/01/2024 10:00"}};
        for (const auto& l : linhas)
            t.execute(inutilizacao, {{"id", l.id}, {"e", l.empresa}, {"n", l.numero}, {"d", l.data}});
        const char* movimento = "INSERT INTO KELVO_MAT.MOVIMENTACAO_ESTOQUE (ID_MOVIMENTACAO_ESTOQUE, CODIGO_EMPRESA, "
                                "CODIGO_MATERIAL, DATA_MOVIMENTACAO, QUANTIDADE) VALUES (:id, :e, 7, "
                                "TO_DATE(:d, 'DD/MM/YYYY HH24:MI'), :q)";
        t.execute(movimento, {{"id", 1}, {"e", 1}, {"d", "05/01/2024 08:00"}, {"q", 10.5}});
        t.execute(movimento, {{"id", 2}, {"e", 1}, {"d", "31/01/2024 18:00"}, {"q", -4.25}});
        t.execute(movimento, {{"id", 3}, {"e", 2}, {"d", "10/01/2024 08:00"}, {"q", 100}});
        const char* preco = "INSERT INTO KELVO_VEN.PRECO_TABELA_PRODUTO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, "
                            "DATA_VIGENCIA, PRECO) VALUES (3, 9, TO_DATE(:d, 'DD/MM/YYYY'), :p)";
        t.execute(preco, {{"d", "01/12/2023"}, {"p", 12.5}});
        t.execute(preco, {{"d", "31/01/2024"}, {"p", 13.75}});
    }

    testdb::TestDatabase t;
};

TEST_F(EstoqueSintegraTest, VoidedNumbersOfThePeriodsWholeDays)
{
    db::Statement q(t.conn(), "SELECT NUMERO, SERIE FROM TABLE(KELVO_FIS.PKG_CTE.PPL_INUTILIZACAO_CTE(1, "
                              "TO_DATE('01/01/2024', 'DD/MM/YYYY'), TO_DATE('31/01/2024', 'DD/MM/YYYY'), 1))");
    std::vector<int> numeros;
    for (bool ok = q.execute(); ok; ok = q.next())
        numeros.push_back(q.value(0).toInt());
    EXPECT_EQ(numeros, (std::vector<int>{11, 12}));
}

TEST_F(EstoqueSintegraTest, StockAndPriceAtADate)
{
    struct Case {
        const char* sql;
        bool nulo;
        double esperado; // exact in binary
    } cases[] = {
        // The movements of the company up to the end of the day, the other company's left out.
        {"KELVO_MAT.ESTOQUE_ATUAL(7, TO_DATE('31/01/2024', 'DD/MM/YYYY'), 1)", false, 6.25},
        {"KELVO_MAT.ESTOQUE_ATUAL(7, TO_DATE('30/01/2024', 'DD/MM/YYYY'), 1)", false, 10.5},
        {"KELVO_MAT.ESTOQUE_ATUAL(7, TO_DATE('04/01/2024', 'DD/MM/YYYY'), 1)", false, 0},
        {"KELVO_MAT.ESTOQUE_ATUAL(8, TO_DATE('31/01/2024', 'DD/MM/YYYY'), 1)", false, 0},
        {"KELVO_MAT.ESTOQUE_ATUAL(NULL, TO_DATE('31/01/2024', 'DD/MM/YYYY'), 1)", true, 0},
        // The price whose validity begins on the day counts from that day.
        {"KELVO_VEN.PKG_AJUSTE_PRECO_ITEM.PRECO_CALCULADO_DATA(3, 9, TO_DATE('31/01/2024', 'DD/MM/YYYY'))", false, 13.75},
        {"KELVO_VEN.PKG_AJUSTE_PRECO_ITEM.PRECO_CALCULADO_DATA(3, 9, TO_DATE('30/01/2024', 'DD/MM/YYYY'))", false, 12.5},
        {"KELVO_VEN.PKG_AJUSTE_PRECO_ITEM.PRECO_CALCULADO_DATA(3, 9, TO_DATE('30/11/2023', 'DD/MM/YYYY'))", true, 0},
        {"KELVO_VEN.PKG_AJUSTE_PRECO_ITEM.PRECO_CALCULADO_DATA(4, 9, TO_DATE('31/01/2024', 'DD/MM/YYYY'))", true, 0},
    };
    for (const Case& c : cases) {
        db::Statement st(t.conn(), std::string("SELECT ") + c.sql + " V FROM DUAL");
        ASSERT_TRUE(st.execute()) << c.sql;
        if (c.nulo)
            EXPECT_TRUE(st.isNull(0)) << c.sql << " gave " << st.value(0).toString();
        else
            EXPECT_EQ(st.value(0).toDouble(), c.esperado) << c.sql;
    }
}

} // namespace
