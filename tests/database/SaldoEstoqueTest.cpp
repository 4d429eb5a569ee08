// The stock of a material in a warehouse at a date, read as a table inside a query: the balance of
// the warehouse's movements up to the end of the day, also when the arguments come from the rows
// beside it.

#include "db/Statement.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class SaldoEstoqueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* almoxarifado = "INSERT INTO KELVO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO, "
                                   "TERCEIROS) VALUES (:a, :e, 'Câmara', 0)";
        t.execute(almoxarifado, {{"a", 1}, {"e", 1}});
        t.execute(almoxarifado, {{"a", 2}, {"e", 1}});
        const char* movimento = "INSERT INTO KELVO_MAT.CONTA_CORRENTE_ESTOQUE (ID_CONTA_CORRENTE_ESTOQUE, CODIGO_EMPRESA, "
                                "CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, DATA_MOVIMENTO, QUANTIDADE, PESO) VALUES "
                                "(:id, :e, :a, 7, TO_DATE(:d, 'DD/MM/YYYY HH24:MI'), :q, :p)";
        // An entry, an exit late on the last day, an entry of the next day, another warehouse's
        // entry and another company's movement in the same warehouse.
        t.execute(movimento, {{"id", 1}, {"e", 1}, {"a", 1}, {"d", "05/01/2024 08:00"}, {"q", 10}, {"p", 250.125}});
        t.execute(movimento, {{"id", 2}, {"e", 1}, {"a", 1}, {"d", "31/01/2024 23:30"}, {"q", -4}, {"p", -100.1}});
        t.execute(movimento, {{"id", 3}, {"e", 1}, {"a", 1}, {"d", "01/02/2024 00:00"}, {"q", 1}, {"p", 9}});
        t.execute(movimento, {{"id", 4}, {"e", 1}, {"a", 2}, {"d", "10/01/2024 08:00"}, {"q", 3}, {"p", 30}});
        t.execute(movimento, {{"id", 5}, {"e", 2}, {"a", 1}, {"d", "10/01/2024 08:00"}, {"q", 50}, {"p", 500}});
    }

    testdb::TestDatabase t;
};

TEST_F(SaldoEstoqueTest, BalanceOfTheWarehouseAtTheEndOfTheDay)
{
    struct Case {
        const char* args;
        int material;
        int rows;
        const char* quantidade;
        const char* peso;
    } cases[] = {
        {"1, 1, 7, TO_DATE('31/01/2024', 'DD/MM/YYYY')", 7, 1, "6", "150,025"},
        {"1, 1, 7, TO_DATE('30/01/2024', 'DD/MM/YYYY')", 7, 1, "10", "250,125"},
        {"1, 2, 7, TO_DATE('31/01/2024', 'DD/MM/YYYY')", 7, 1, "3", "30"},
        {"1, 1, 8, TO_DATE('31/01/2024', 'DD/MM/YYYY')", 8, 1, "0", "0"},
        {"1, 1, 7, TO_DATE('04/01/2024', 'DD/MM/YYYY')", 7, 1, "0", "0"},
        {"2, 1, 7, TO_DATE('31/01/2024', 'DD/MM/YYYY')", 7, 1, "50", "500"},
        {"1, NULL, 7, TO_DATE('31/01/2024', 'DD/MM/YYYY')", 7, 0, "", ""},
        {"1, 1, 7, NULL", 7, 0, "", ""},
    };
    for (const Case& c : cases) {
        db::Statement st(t.conn(), std::string("SELECT TO_CHAR(s.QUANTIDADE) Q, TO_CHAR(s.PESO) P, s.CODIGO_MATERIAL "
                                               "FROM TABLE(KELVO_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_ESTOQUE_ATUAL(")
                                       + c.args + ")) s");
        int rows = 0;
        for (bool ok = st.execute(); ok; ok = st.next()) {
            ++rows;
            EXPECT_EQ(st.value(0).toString(), c.quantidade) << c.args;
            EXPECT_EQ(st.value(1).toString(), c.peso) << c.args;
            EXPECT_EQ(st.value(2).toInt(), c.material) << c.args;
        }
        EXPECT_EQ(rows, c.rows) << c.args;
    }
}

// The arguments taken from the warehouses beside the function: one balance per warehouse.
TEST_F(SaldoEstoqueTest, ArgumentsFromTheRowsBeside)
{
    db::Statement st(t.conn(), "SELECT a.CODIGO_ALMOXARIFADO, TO_CHAR(s.PESO) P FROM KELVO_MAT.ALMOXARIFADO a "
                               "CROSS JOIN TABLE(KELVO_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_ESTOQUE_ATUAL(a.CODIGO_EMPRESA, "
                               "a.CODIGO_ALMOXARIFADO, 7, :data)) s ORDER BY a.CODIGO_ALMOXARIFADO");
    st.bind("data", db::Value(base::DateTime::fromParts(2024, 1, 31)));
    std::vector<std::pair<int, std::string>> got;
    for (bool ok = st.execute(); ok; ok = st.next())
        got.emplace_back(st.value(0).toInt(), st.value(1).toString());
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{1, "150,025"}, {2, "30"}}));
}

} // namespace
