// Blocks G and H of layout 018. Block G on F1 with the credit control's other movements: the
// initial balance, the month's acquisition and a write-off, with their documents and lines, and
// G110's ratio and appropriation. Block H on F3: the inventory at the base date by each unit-value
// basis, the situation left out, warehouses merged by ownership, the stored rows of the editor,
// and its participants, items and units declared in block 0.

#include "layout018/Layout018Fixture.h"

#include "base/Decimal.h"
#include "base/Money.h"

#include <numeric>
#include <string>
#include <vector>

namespace {

class BlocksGH018Test : public efdtest::Layout018Fixture {
protected:
    efd::OptionValues inventory(int basis = 0) const
    {
        efd::OptionValues o;
        o.blockH = true;
        o.baseDate = month.end;
        o.unitBasis = basis;
        return o;
    }

    // The field (1-based, the register's code is 1) of a line.
    static std::string field(const std::string& line, int n)
    {
        std::size_t at = 1;
        for (int i = 1; i < n; ++i)
            at = line.find('|', at) + 1;
        return line.substr(at, line.find('|', at) - at);
    }
};

TEST_F(BlocksGH018Test, TheMovementsOfTheAssetsWithTheirDocumentsAndTheAppropriation)
{
    month = efdtest::buildF1(db().conn());
    efdtest::addBlockG(db().conn(), month);
    const std::string bytes = write();
    // Ordered by code: EMP-01 bought the month before ('SI' at the period start), MOLDE-01 written
    // off on the 15th ('BA' at its instalment's date and 'OT' at the write-off, without amounts nor
    // instalment, then its 'SI'), SELADORA-01 bought on the 5th ('IM').
    EXPECT_EQ(linesOf(bytes, "G125"),
              (std::vector<std::string>{"|G125|EMP-01|01012024|SI|1200,00|0,00|0,00|0,00|001|250,00|",
                                        "|G125|MOLDE-01|01012024|BA|0,00|0,00|0,00|0,00|000|0,00|",
                                        "|G125|MOLDE-01|15012024|OT|0,00|0,00|0,00|0,00|000|0,00|",
                                        "|G125|MOLDE-01|01012024|SI|960,00|0,00|0,00|0,00|013|20,00|",
                                        "|G125|SELADORA-01|05012024|IM|480,00|0,00|0,00|0,00|001|10,00|"}));
    // The documents of the kinds that have one ('BA' has none), each with its line, the amounts of
    // its movement repeated.
    const std::vector<std::string> docs = linesOf(bytes, "G130");
    ASSERT_EQ(docs.size(), 4u);
    EXPECT_EQ(field(docs[1], 6), "880002");
    EXPECT_EQ(field(docs[2], 6), "880002");
    EXPECT_EQ(field(docs[1], 8), efdtest::ddmmyyyy(month.start.addMonths(-12)));
    const std::vector<std::string> lines = linesOf(bytes, "G140");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "|G140|1|M1|1,00000|PC|1200,00|0,00|0,00|0,00|");
    EXPECT_EQ(lines[1], "|G140|1|M704|2,00000|UN|0,00|0,00|0,00|0,00|");
    EXPECT_EQ(lines[3], "|G140|1|M703|2,00000|UN|480,00|0,00|0,00|0,00|");
    // The initial balance: the ICMS of the 'SI' movements; the instalments 250 + 20 + 10. F1's
    // exits carry no sub-operation: a ratio of 0.
    const std::vector<std::string> g110 = linesOf(bytes, "G110");
    ASSERT_EQ(g110.size(), 1u);
    EXPECT_EQ(field(g110[0], 4), "2160,00");
    EXPECT_EQ(field(g110[0], 5), "280,00");
    EXPECT_EQ(linesOf(bytes, "G001"), (std::vector<std::string>{"|G001|0|"}));
    EXPECT_EQ(findings(bytes), "");
    EXPECT_TRUE(efdtest::matchesEfdGolden(bytes, "efd/018/F1G.txt"));
}

TEST_F(BlocksGH018Test, TheRatioOfTheTaxedExitsAppropriatesTheInstalments)
{
    month = efdtest::buildF1(db().conn());
    // Every exit of F1 a sale whose taxed lines count by their ICMS base.
    db().execute("INSERT INTO KELVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, SUB_OPERACAO) "
                 "VALUES (77, 'VENDA', 'ven')");
    db().execute("UPDATE KELVO_NFE.NOTA_FISCAL SET CATEGORIA = 77 WHERE TIPO_DOCUMENTO = 1");
    const std::vector<std::string> g110 = linesOf(write(), "G110");
    ASSERT_EQ(g110.size(), 1u);
    const db::Value trib = db().scalar(
        "SELECT SUM(CASE WHEN NVL(VALOR_ICMS, 0) > 0 THEN BASE_CALCULO_ICMS ELSE 0 END) FROM KELVO_FIS.V_NOTA_SAIDA_ICMS "
        "WHERE CODIGO_EMPRESA IN (1, 2) AND NVL(COD_SIT, '00') NOT IN ('02', '03', '04', '05') "
        "AND REGISTRO_EFD IN ('C100', 'C400', 'C500', 'D100', 'D500') AND DATA_EMISSAO BETWEEN :a AND :b",
        {{"a", db::Value(month.start)}, {"b", db::Value(month.end)}});
    const double total = base::Money::fromText(field(g110[0], 7), ',').toDouble();
    ASSERT_GT(total, 0);
    EXPECT_EQ(field(g110[0], 6), base::Money::fromDouble(trib.toDouble()).format(2, ','));
    const double ratio = std::stod(base::decimal::format(trib.toDouble() / total, 4, '.'));
    EXPECT_EQ(field(g110[0], 8), base::decimal::format(ratio, 4, ','));
    EXPECT_EQ(field(g110[0], 9), base::Money::fromText("250").times(ratio, 2).format(2, ','));
}

TEST_F(BlocksGH018Test, WithoutExitsTheRatioIsZeroAndWithoutMovementsTheBalanceIsEmpty)
{
    month = efdtest::buildF0(db().conn());
    // An asset whose only instalment of the month is inactive: G110 stands (its instalment counts),
    // G125 has no row, so the balance and the instalments' sum are empty.
    db().execute("INSERT INTO KELVO_FIS.BEM (ID_BEM, CODIGO_EMPRESA, CODIGO_BEM, DESCRICAO, DATA_AQUISICAO) "
                 "VALUES (1, 1, 'B-1', 'Balança', :d)",
                 {{"d", db::Value(month.start.addMonths(-3))}});
    db().execute("INSERT INTO KELVO_FIS.CONTA_CORRENTE_CIAP (ID_CONTA_CORRENTE_CIAP, ID_BEM, DATA_REFERENCIA, "
                 "NUMERO_PARCELA, VALOR, ATIVO) VALUES (1, 1, :d, 4, 100, 0)",
                 {{"d", db::Value(month.start)}});
    const std::string bytes = write();
    EXPECT_EQ(linesOf(bytes, "G110"),
              (std::vector<std::string>{"|G110|" + efdtest::ddmmyyyy(month.start) + "|" + efdtest::ddmmyyyy(month.end) +
                                        "|||0,00|0,00|0,0000|0,00|0,00|"}));
    EXPECT_TRUE(linesOf(bytes, "G125").empty());
    EXPECT_EQ(linesOf(bytes, "G001"), (std::vector<std::string>{"|G001|0|"}));
}

TEST_F(BlocksGH018Test, TheInventoryByEachUnitValueBasis)
{
    month = efdtest::buildF3(db().conn());
    // The product's own lines: the largest unit value of its two own warehouses (the twin's cost
    // 7.10; the average of the company's two entries 6.50; the table's price; the last entry).
    struct Case {
        int basis;
        double priceTable;
        const char* own;
    };
    for (const Case& c : std::vector<Case>{{0, 0, "|H010|PA1|CX|15,000|7,100000|106,50|0||||106,50|"},
                                           {1, 0, "|H010|PA1|CX|15,000|6,500000|97,50|0||||97,50|"},
                                           {2, 5, "|H010|PA1|CX|15,000|9,900000|148,50|0||||148,50|"},
                                           {3, 0, "|H010|PA1|CX|15,000|7,000000|105,00|0||||105,00|"}}) {
        efd::OptionValues o = inventory(c.basis);
        o.priceTable = c.priceTable;
        const std::string bytes = write(o);
        const std::vector<std::string> h010 = linesOf(bytes, "H010");
        ASSERT_EQ(h010.size(), 3u) << c.basis;
        EXPECT_EQ(h010[1], c.own) << c.basis;
        // The flour at its market cost (no average); the product held by the warehouse keeper, a
        // line of its own.
        EXPECT_EQ(h010[0], "|H010|M602|KG|2,500|3,500000|8,75|0||||8,75|") << c.basis;
        EXPECT_EQ(field(h010[2], 2), "PA1") << c.basis;
        EXPECT_EQ(field(h010[2], 7), "1") << c.basis;
        EXPECT_EQ(field(h010[2], 8), "45") << c.basis;
        // H005: the base date, the sum of the lines, the period's end.
        base::Money sum;
        for (const std::string& l : h010)
            sum += base::Money::fromText(field(l, 6), ',');
        EXPECT_EQ(linesOf(bytes, "H005"),
                  (std::vector<std::string>{"|H005|" + efdtest::ddmmyyyy(month.end) + "|" + sum.format(2, ',') + "|01|"}))
            << c.basis;
        EXPECT_EQ(linesOf(bytes, "H001"), (std::vector<std::string>{"|H001|0|"}));
        EXPECT_EQ(findings(bytes), "") << c.basis;
        if (c.basis == 0) {
            EXPECT_TRUE(efdtest::matchesEfdGolden(bytes, "efd/018/F3.txt"));
        }
    }
}

TEST_F(BlocksGH018Test, TheSituationLeftOutAndTheDeclaredCodes)
{
    month = efdtest::buildF3(db().conn());
    efd::OptionValues o = inventory();
    o.skipInactive = false; // situation 'T': the inactive material comes in
    std::string bytes = write(o);
    std::vector<std::string> h010 = linesOf(bytes, "H010");
    ASSERT_EQ(h010.size(), 4u);
    EXPECT_EQ(field(h010[1], 2), "M605");
    // Its item, its unit and the keeper are declared; the materials not printed or of direct
    // application are not in the inventory.
    auto has = [&](const char* reg, const std::string& code) {
        for (const std::string& l : linesOf(bytes, reg))
            if (field(l, 2) == code)
                return true;
        return false;
    };
    EXPECT_TRUE(has("0200", "M605"));
    EXPECT_TRUE(has("0200", "PA1"));
    EXPECT_TRUE(has("0150", "45"));
    EXPECT_TRUE(has("0190", "CX"));
    EXPECT_FALSE(has("H010", "M603"));
    EXPECT_FALSE(has("H010", "M604"));
    EXPECT_EQ(findings(bytes), "");

    // Without stock at the base date, the block has no data and collects nothing.
    db().execute("DELETE FROM KELVO_MAT.CONTA_CORRENTE_ESTOQUE WHERE ID_CONTA_CORRENTE_ESTOQUE BETWEEN 9001 AND 9999");
    bytes = write(o);
    EXPECT_EQ(linesOf(bytes, "H001"), (std::vector<std::string>{"|H001|1|"}));
    EXPECT_TRUE(linesOf(bytes, "H005").empty());
    EXPECT_TRUE(linesOf(bytes, "H010").empty());
    EXPECT_FALSE(has("0150", "45"));
    EXPECT_FALSE(has("0200", "M605"));
    EXPECT_EQ(bytes.find("|9900|H005|"), std::string::npos);
}

TEST_F(BlocksGH018Test, TheStoredRowsOfTheBaseDateAndTheAccount)
{
    month = efdtest::buildF3(db().conn());
    efd::OptionValues o = inventory();
    o.editH010 = true;
    o.inclusion = 1;
    db().execute("UPDATE KELVO_FIS.APURACAO_ICMS SET CODIGO_CONTA_CONTABIL = NULL");
    efd::Inputs in = inputs(path());
    in.account = db::Value(9101);
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
    efd::Run r(db().conn(), efd::layout("018"), in, o, ui::Dialogs::instance());
    std::ostringstream found;
    r.setReportOutput(&found);
    r.execute();
    const std::string bytes = efdtest::readBytes(path());
    // The base date's rows only: the product's value computed, the flour's stored value; a row
    // without ownership is own stock. COD_CTA the account's code, which 0500 declares.
    EXPECT_EQ(linesOf(bytes, "H010"),
              (std::vector<std::string>{"|H010|M602|KG|1,500|3,500000|5,26|0|||1.1.01|5,26|",
                                        "|H010|PA1|CX|3,000|8,000000|24,00|0|||1.1.01|24,00|"}));
    EXPECT_EQ(linesOf(bytes, "H005"), (std::vector<std::string>{"|H005|" + efdtest::ddmmyyyy(month.end) + "|29,26|01|"}));
    bool declared = false;
    for (const std::string& l : linesOf(bytes, "0500"))
        declared = declared || field(l, 6) == "1.1.01";
    EXPECT_TRUE(declared);
    EXPECT_EQ(findings(bytes), "");

    // Without editing, the system's values whatever the option says.
    o.editH010 = false;
    EXPECT_EQ(linesOf(write(o), "H010").size(), 3u);
}

} // namespace
