// Block K of the layout-018 file on fixture F2: the switches of the assessment (whether the block
// has content and which layout it declares), the stock at the period end in K200, the production
// registers of the complete layout with their hand-computed lines, the criteria of the production
// documents, every item, unit and participant declared in block 0, and a database error inside
// the block's preparation.

#include "layout018/Layout018Fixture.h"

#include "textfile/Windows1252.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

void switches(testdb::TestDatabase& t, db::Value gera, db::Value completo)
{
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET GERA_BLOCO_K = :g, BLOCO_K_COMPLETO = :c, TIPO_DOC_BLOCO_K = 0",
              {{"g", gera}, {"c", completo}});
}

class BlockK018Test : public efdtest::Layout018Fixture {
protected:
    std::vector<std::string> blockK(const std::string& bytes) const
    {
        std::vector<std::string> out;
        for (const std::string& l : efdtest::linesOf(textfile::fromWindows1252(bytes)))
            if (l.rfind("|K", 0) == 0)
                out.push_back(l);
        return out;
    }
};

const std::vector<std::string> kStock = {
    "|K200|31012024|CORTE-1|9,250|0||",
    "|K200|31012024|CORTE-1|4,000|1|60|",
    "|K200|31012024|M902|1,234|1|60|",
};

std::vector<std::string> withStock(const char* layout)
{
    std::vector<std::string> lines = {"|K001|0|", std::string("|K010|") + layout + "|", "|K100|01012024|31012024|"};
    lines.insert(lines.end(), kStock.begin(), kStock.end());
    lines.push_back("|K990|7|");
    return lines;
}

// F2's production, computed by hand: the production lines of a month's documents with their
// consumption. Picanha (CORTE-1) sums three orders (30 + 20 of the twin + 10 of the order of the
// month before) less its 1.5 of leftover, from the 1st (the earlier start clamped) with no end
// (the twin's order closes in February); its deboning shares 58.5 by the quarters' weights (60 and
// 45, the joint order's and the cousin's left out): 33.4285714 and 25.0714286. The offal: the
// heads slaughtered in the window times the produced weight over the weight produced from the
// group (the month: 6 heads, 828 of lots with the reprocessed 12, 4 weighed, 700 of carcasses; the
// 3rd: 4 heads, 580 of lots, 600 of carcasses); its inputs take the salt served for the
// reprocessing order of the same product too. The reprocessing of order 10, open at the period end,
// returns its 12 (no deboning weighed). The joint order 6 makes 77 of picanha from 10 of the
// hindquarter; the joint processing by another party of order 11 returns jerked beef and burgers
// with 2.5 of salt on the 25th.
const std::vector<std::string> kProduction = {
    "|K220|11012024|RAW-2|CORTE-1|99,000|99,000|",
    "|K220|26012024|RAW-1|CORTE-1|8,000|8,000|",
    "|K230|15012024|15012024|1-202401|HAMB|100,000|",
    "|K235|15012024|M902|4,500||",
    "|K230|01012024||7-202401|CORTE-1|58,500|",
    "|K235|10012024|RAW-1|33,428||",
    "|K235|10012024|RAW-2|25,071||",
    "|K235|04012024|BOI|0,229||",
    "|K235|23012024|M902|0,750||",
    "|K230|03012024|03012024|7-202401|CARC|600,000|",
    "|K235|03012024|BOI|2,033||",
    "|K230|03012024|03012024|7-202401|RAW-1|300,000|",
    "|K235|03012024|CARC|300,000||",
    "|K235|03012024|BOI|1,016||",
    "|K230|03012024|03012024|7-202401|RAW-2|280,000|",
    "|K235|03012024|CARC|280,000||",
    "|K235|03012024|BOI|0,949||",
    "|K250|18012024|CHARQ|50,000|",
    "|K255|18012024|M902|5,000|RAW-1|",
    "|K260|10|CORTE-1|22012024|12,000||12,000|",
    "|K265|M902|0,750|0|",
    "|K290|11012024|11012024|7-202401|",
    "|K291|CORTE-1|77|",
    "|K292|RAW-1|10,000|",
    "|K300|25012024|",
    "|K301|CHARQ|16,000|",
    "|K301|HAMB|9,000|",
    "|K302|M902|2,500|",
};

std::vector<std::string> complete(const char* layout)
{
    std::vector<std::string> lines = withStock(layout);
    lines.pop_back();
    lines.insert(lines.end(), kProduction.begin(), kProduction.end());
    lines.push_back("|K990|" + std::to_string(lines.size() + 1) + "|");
    return lines;
}

TEST_F(BlockK018Test, TheSwitchesDecideTheBlocksContentAndItsLayout)
{
    const std::vector<std::string> none = {"|K001|1|", "|K990|2|"};
    // The items 0200 declares: the stock's two; with the production's preparation also the
    // quarters, the carcass, the animal, the burgers and the jerked beef, whether or not the
    // block holds lines (without stock at the end it holds none).
    struct Case {
        const char* what;
        db::Value gera, completo;
        bool stock;
        std::vector<std::string> lines;
        std::size_t items;
    } cases[] = {
        {"block K off", db::Value(0), db::Value(0), true, none, 0},
        {"block K never chosen", db::Value(), db::Value(0), true, none, 0},
        {"block K on without stock at the period end", db::Value(1), db::Value(0), false, none, 8},
        {"the stock-only layout", db::Value(1), db::Value(1), true, withStock("2"), 2},
        {"the simplified layout", db::Value(1), db::Value(2), true, withStock("0"), 2},
        {"the complete layout", db::Value(1), db::Value(0), true, complete("1"), 8},
        {"no layout chosen reads as the complete one", db::Value(1), db::Value(), true, complete("1"), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshDatabase();
        month = efdtest::buildF2(db().conn());
        if (!c.stock)
            db().execute("DELETE FROM KELVO_MAT.CONTA_CORRENTE_ESTOQUE");
        switches(db(), c.gera, c.completo);
        const std::string bytes = write();
        EXPECT_EQ(blockK(bytes), c.lines);
        EXPECT_EQ(findings(bytes), "");
        EXPECT_EQ(linesOf(bytes, "0200").size(), c.items);
    }
}

TEST_F(BlockK018Test, TheStockDeclaresItsItemsUnitsAndParticipantInBlockZero)
{
    month = efdtest::buildF2(db().conn());
    switches(db(), db::Value(1), db::Value(1));
    const std::string bytes = write();
    const std::vector<std::string> i0200 = linesOf(bytes, "0200");
    ASSERT_EQ(i0200.size(), 2u);
    EXPECT_EQ(i0200[0].rfind("|0200|CORTE-1|Picanha|", 0), 0u) << i0200[0];
    EXPECT_NE(i0200[0].find("|KG|04|02013000|"), std::string::npos) << i0200[0];
    EXPECT_EQ(i0200[1].rfind("|0200|M902|Sal grosso|", 0), 0u) << i0200[1];
    EXPECT_NE(i0200[1].find("|KG|01|25010020|"), std::string::npos) << i0200[1];
    EXPECT_EQ(linesOf(bytes, "0190"), std::vector<std::string>{"|0190|KG|Quilograma|"});
    const std::vector<std::string> p0150 = linesOf(bytes, "0150");
    ASSERT_EQ(p0150.size(), 1u);
    EXPECT_EQ(p0150[0].rfind("|0150|60|Entreposto Frigorífico Ltda|", 0), 0u) << p0150[0];
    EXPECT_EQ(findings(bytes), "");
}

// The stock accounts are gone: the preparation inside block 0 fails, the run says so and leaves
// nothing at the target; an assessment without block K never reads them.
TEST_F(BlockK018Test, ADatabaseErrorInThePreparationFailsTheRunAndLeavesNothing)
{
    month = efdtest::buildF2(db().conn());
    db().execute("DROP VIEW KELVO_MAT.V_CONTA_CORRENTE_ESTOQUE");
    db().execute("DROP TABLE KELVO_MAT.CONTA_CORRENTE_ESTOQUE");
    switches(db(), db::Value(0), db::Value(0));
    EXPECT_EQ(blockK(write()), (std::vector<std::string>{"|K001|1|", "|K990|2|"}));
    std::filesystem::remove(path());

    switches(db(), db::Value(1), db::Value(0));
    bool raised = false;
    {
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Erro ao tentar gerar o arquivo!"));
        efd::Run run(db().conn(), efd::layout("018"), inputs(path()), {}, ui::Dialogs::instance());
        try {
            run.execute();
        } catch (const std::exception&) {
            raised = true;
        }
        EXPECT_FALSE(run.committed());
    }
    EXPECT_TRUE(raised);
    EXPECT_FALSE(std::filesystem::exists(path()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()),
                            std::filesystem::directory_iterator()),
              0);
}

// The document of a production line by TIPO_DOC_BLOCO_K: a month's (one line per product, its
// earliest start and latest end), a day's (one per product and start) or an order's, also for a
// value outside 0 to 2. Picanha's three orders: the 1st (clamped from December, ends on the 12th),
// the 10th (its leftover of 1.5 subtracted) and the 20th (still open at the end). The joint
// production's document follows the same criteria.
TEST_F(BlockK018Test, TheDocumentCriteriaGroupTheProduction)
{
    struct Case {
        int tipo;
        std::vector<std::string> picanha; // the K230 lines of CORTE-1, in file order
        std::string burgers;
        std::string joint; // K290 of the joint order 6, whose K291 finds it by its document
    } cases[] = {
        {0, {"|K230|01012024||7-202401|CORTE-1|58,500|"}, "|K230|15012024|15012024|1-202401|HAMB|100,000|",
         "|K290|11012024|11012024|7-202401|"},
        {1,
         {"|K230|01012024|12012024|7-20240101|CORTE-1|10,000|", "|K230|10012024|10012024|7-20240110|CORTE-1|28,500|",
          "|K230|20012024||7-20240120|CORTE-1|20,000|"},
         "|K230|15012024|15012024|1-20240115|HAMB|100,000|", "|K290|11012024|11012024|7-20240111|"},
        {2,
         {"|K230|10012024|10012024|7-2|CORTE-1|28,500|", "|K230|20012024||7-3|CORTE-1|20,000|",
          "|K230|01012024|12012024|7-4|CORTE-1|10,000|"},
         "|K230|15012024|15012024|1-8|HAMB|100,000|", "|K290|11012024|11012024|7-6|"},
        {5,
         {"|K230|10012024|10012024|7-2|CORTE-1|28,500|", "|K230|20012024||7-3|CORTE-1|20,000|",
          "|K230|01012024|12012024|7-4|CORTE-1|10,000|"},
         "|K230|15012024|15012024|1-8|HAMB|100,000|", "|K290|11012024|11012024|7-6|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipo);
        freshDatabase();
        month = efdtest::buildF2(db().conn());
        db().execute("UPDATE KELVO_FIS.APURACAO_ICMS SET TIPO_DOC_BLOCO_K = :t", {{"t", db::Value(c.tipo)}});
        const std::string bytes = write();
        std::vector<std::string> picanha;
        for (const std::string& l : linesOf(bytes, "K230"))
            if (l.find("|CORTE-1|") != std::string::npos)
                picanha.push_back(l);
        EXPECT_EQ(picanha, c.picanha);
        EXPECT_EQ(linesOf(bytes, "K230").front(), c.burgers);
        EXPECT_EQ(linesOf(bytes, "K290"), std::vector<std::string>{c.joint});
        EXPECT_EQ(linesOf(bytes, "K291"), std::vector<std::string>{"|K291|CORTE-1|77|"});
        EXPECT_EQ(findings(bytes), "");
    }
}

// The windows of the consumption and of the leftovers are whole days of times: a deboning
// weighing, a leftover and a production lot at a time of day count in the day they fall on, from
// its first second to its last. On order documents (type 2), the deboning of the 10th (28.5 of
// picanha from 60 of RAW-1 and 45 of RAW-2) takes a second 45 of RAW-2 weighed on the 10th
// (shares 11.4 and 17.1), not one weighed on the 9th or the 11th; a leftover of 1.5 weighed on the
// 10th leaves 27 of it; a lot of picanha produced on the period's last day joins the open order of
// the 20th (20 and its 5), one produced in the next month does not.
TEST_F(BlockK018Test, TheWindowsTakeWholeDaysOfTheTimesTheyBound)
{
    const std::vector<std::string> tenth = {"|K230|10012024|10012024|7-2|CORTE-1|28,500|", "|K235|10012024|RAW-1|16,285||",
                                            "|K235|10012024|RAW-2|12,214||"};
    const std::vector<std::string> twoRaw2 = {"|K230|10012024|10012024|7-2|CORTE-1|28,500|", "|K235|10012024|RAW-1|11,400||",
                                              "|K235|10012024|RAW-2|17,100||"};
    const std::vector<std::string> leftover = {"|K230|10012024|10012024|7-2|CORTE-1|27,000|", "|K235|10012024|RAW-1|15,428||",
                                               "|K235|10012024|RAW-2|11,571||"};
    const std::string open = "|K230|20012024||7-3|CORTE-1|20,000|", openWithLot = "|K230|20012024||7-3|CORTE-1|25,000|";
    enum What { Weighing, Leftover, Lot };
    struct Case {
        What what;
        int day, hour, minute, second;
        std::vector<std::string> deboning;
        std::string lastOrder;
    } cases[] = {
        {Weighing, 9, 23, 59, 59, tenth, open},    {Weighing, 10, 0, 0, 0, twoRaw2, open},
        {Weighing, 10, 23, 59, 59, twoRaw2, open}, {Weighing, 11, 0, 0, 0, tenth, open},
        {Leftover, 10, 23, 59, 59, leftover, open}, {Leftover, 11, 0, 0, 0, tenth, open},
        {Lot, 31, 23, 59, 59, tenth, openWithLot},  {Lot, 32, 0, 0, 0, tenth, open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.what) + " on day " + std::to_string(c.day) + " at " + std::to_string(c.hour) + ":" +
                     std::to_string(c.minute) + ":" + std::to_string(c.second));
        freshDatabase();
        month = efdtest::buildF2(db().conn());
        db().execute("UPDATE KELVO_FIS.APURACAO_ICMS SET TIPO_DOC_BLOCO_K = 2");
        const db::Value when(month.start.addDays(c.day - 1).addSecs(c.hour * 3600 + c.minute * 60 + c.second));
        if (c.what == Lot)
            db().execute("INSERT INTO KELVO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, "
                         "ID_PARAMETRO_LOTE, ESPECIE_MOVIMENTO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (50, 3, 1, 1, 'PRD', :d, 5, 1)",
                         {{"d", when}});
        else
            db().execute("INSERT INTO KELVO_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_TABELA_PCP, ID_LOTE_ENTRADA, "
                         "SEQUENCIAL_PRODUTO, ID_GRUPO_MATERIA_PRIMA, DATA_PESAGEM, PESO) VALUES (50, 2, :l, :p, 1, :d, :w)",
                         {{"l", db::Value(c.what == Weighing ? 2 : 9)}, {"p", db::Value(c.what == Weighing ? 7 : 1)},
                          {"d", when}, {"w", db::Value(c.what == Weighing ? 45.0 : 1.5)}});
        const std::vector<std::string> lines = blockK(write());
        // The K230 line of the 10th and the deboning lines of its K235.
        auto at = std::find_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.rfind("|K230|10012024|10012024|7-2|CORTE-1|", 0) == 0; });
        std::vector<std::string> deboning;
        if (at != lines.end())
            deboning.push_back(*at++);
        for (; at != lines.end() && at->rfind("|K235|", 0) == 0; ++at)
            if (at->find("|RAW-") != std::string::npos)
                deboning.push_back(*at);
        EXPECT_EQ(deboning, c.deboning);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.lastOrder), lines.end());
    }
}

TEST_F(BlockK018Test, F2MatchesItsGoldenFileAndTheGuide)
{
    month = efdtest::buildF2(db().conn());
    const std::string bytes = write();
    EXPECT_TRUE(efdtest::matchesEfdGolden(bytes, "efd/018/F2.txt"));
    EXPECT_EQ(findings(bytes), "");
}

} // namespace
