// Register G110's query on its own, as block 0 opens it: the share of the period's exits that is
// taxed or exported, and the part of the period's credit instalments it appropriates; with exits
// totalling 0 the share is 0, not a division by zero.

#include "layout018/Layout018Fixture.h"

#include "database/demo/NotaBuilder.h"
#include "db/Statement.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using database::demo::Item;
using database::demo::Nota;

class G110Query018Test : public efdtest::Layout018Fixture {
protected:
    void SetUp() override
    {
        month = efdtest::buildF0(db().conn());
        // Sales ('ven') and exports ('exp'); an asset with its instalment of 100.00 in the month.
        db().execute("INSERT INTO KELVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, SUB_OPERACAO) "
                     "VALUES (1, 'VENDA', 'ven')");
        db().execute("INSERT INTO KELVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, SUB_OPERACAO) "
                     "VALUES (2, 'EXPORTAÇÃO', 'exp')");
        db().execute("INSERT INTO KELVO_FIS.BEM (ID_BEM, CODIGO_EMPRESA, CODIGO_BEM, DESCRICAO, DATA_AQUISICAO) "
                     "VALUES (1, 1, 'B-1', 'Balança', :d)",
                     {{"d", db::Value(month.start.addMonths(-3))}});
        db().execute("INSERT INTO KELVO_FIS.CONTA_CORRENTE_CIAP (ID_CONTA_CORRENTE_CIAP, ID_BEM, DATA_REFERENCIA, "
                     "NUMERO_PARCELA, VALOR, ATIVO) VALUES (1, 1, :d, 4, 100, 1)",
                     {{"d", db::Value(month.start)}});
    }

    static Item item(int cfop, double quantidade, double preco, const char* cst)
    {
        Item i;
        i.codigoProduto = "P1";
        i.quantidade = quantidade;
        i.valorUnitario = preco;
        i.cfop = cfop;
        i.cst = cst;
        return i;
    }

    void exit(std::int64_t categoria, std::vector<Item> itens, const std::function<void(Nota&)>& edit = {})
    {
        database::demo::NotaWriter writer(db().conn());
        Nota n = database::demo::notaSaida(1, "SP", 12, "SP", month.start.addDays(9));
        n.numero = ++numero_;
        n.categoria = categoria;
        n.itens = std::move(itens);
        if (edit)
            edit(n);
        writer.grava(n);
    }

    // VL_TRIB_EXP, VL_TOTAL, IND_PER_SAI and ICMS_APROP (the 6th to 9th columns) of the query's
    // row; empty without one.
    std::string g110()
    {
        db::Statement st(db().conn(), efd::layout("018").sql->get("Q_RegistroG110").text().sql);
        st.bind("codigo_empresa", db::Value(month.company));
        st.bind("data_inicial", db::Value(month.start));
        st.bind("data_final", db::Value(month.end));
        if (!st.execute())
            return {};
        std::string out;
        for (int c = 5; c <= 8; ++c)
            out += st.value(c).toString() + "|";
        return out;
    }

    std::int64_t numero_ = 7000;
};

TEST_F(G110Query018Test, TheTaxedAndExportedShareOfTheExitsAppropriatesTheInstalments)
{
    // A taxed sale of 300 with an untaxed line of 100; an export of two lines of 50, whose first
    // line counts whole; a cancelled sale, which counts nothing.
    exit(1, {item(5102, 3, 100, "00"), item(5102, 1, 100, "40")});
    exit(2, {item(7101, 1, 50, "41"), item(7101, 1, 50, "41")});
    exit(1, {item(5102, 10, 100, "00")}, [](Nota& n) { n.situacao = "C"; });
    EXPECT_EQ(g110(), "350,00|500,00|0,7000|70,00|");
}

TEST_F(G110Query018Test, ExitsTotallingZeroGiveAShareOfZero)
{
    // No exit at all, and an exit whose only line is worth 0.
    EXPECT_EQ(g110(), "0,00|0,00|0,0000|0,00|");
    exit(1, {item(5102, 1, 0, "00")});
    EXPECT_EQ(g110(), "0,00|0,00|0,0000|0,00|");
}

TEST_F(G110Query018Test, WithoutAnInstalmentInThePeriodThereIsNoRow)
{
    exit(1, {item(5102, 3, 100, "00")});
    db().execute("UPDATE KELVO_FIS.CONTA_CORRENTE_CIAP SET DATA_REFERENCIA = :d", {{"d", db::Value(month.start.addMonths(-1))}});
    EXPECT_EQ(g110(), "");
}

} // namespace
