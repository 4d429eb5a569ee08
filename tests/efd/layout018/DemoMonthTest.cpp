// The demo company's months written through the layout-018 writer form, as the assessment detail
// does it for a closed month: the month before and, with the demo's --fecha-mes, the demo month
// itself, each run and closed by the assessment's own routines, give structurally sound files.

#include "layout018/Layout018Fixture.h"

#include "efd/forms/TF_ExportacaoEFD316.h"

#include "database/demo/Gerador.h"

namespace {

class DemoMonthTest : public efdtest::Layout018Fixture {};

TEST_F(DemoMonthTest, EachClosedMonthOfCompanyOneIsAStructurallySoundFile)
{
    database::demo::Opcoes opcoes;
    opcoes.notas = 200;
    opcoes.fechaMes = true;
    database::demo::geraDemo(db().conn(), opcoes);
    const auto ids = db().rows("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                               "AND DATA_FECHAMENTO IS NOT NULL ORDER BY DATA_INICIAL");
    ASSERT_EQ(ids.size(), 2u) << "May and June closed";
    for (const std::string& id : ids) {
        const db::Value apuracao(std::stoi(id));
        month.company = 1;
        month.assessment = apuracao.toInt();
        month.start = db().scalar("SELECT DATA_INICIAL FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :id",
                                  {{"id", apuracao}})
                          .toDateTime();
        month.end = db().scalar("SELECT DATA_FINAL FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :id",
                                {{"id", apuracao}})
                        .toDateTime();
        const std::string arquivo = path(("efd-" + id + ".txt").c_str());
        efd::TF_ExportacaoEFD316 form(nullptr, month.company, month.assessment, 0, month.start, month.end,
                                      QString::fromStdString(arquivo), db::Value());
        testsupport::DialogScript dialogs;
        // The demo's items without NCM and its customer of an invalid registration are reported.
        dialogs.expectMessage(ui::MessageKind::Information, efd::RB_Inscricao::pergunta(), ui::mrNo);
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        form.B_ImprimeClick(nullptr);
        ASSERT_TRUE(form.ArquivoGerado()) << month.start.toBrDate();
        const std::string bytes = efdtest::readBytes(arquivo);
        EXPECT_EQ(findings(bytes), "") << month.start.toBrDate();
        EXPECT_NE(bytes.find("|0000|018|0|" + efdtest::ddmmyyyy(month.start)), std::string::npos) << month.start.toBrDate();
        if (id != ids.back())
            continue;
        // The demo month declares the codes its documents name, and the texts of its notes.
        for (const char* reg : {"0150", "0190", "0200", "0205", "0220", "0300", "0305", "0400", "0450", "0460", "0500", "0600"})
            EXPECT_NE(bytes.find(std::string("\r\n|") + reg + "|"), std::string::npos) << reg;
        // The kit of samples, of type 04 without NCM, is listed without it and reported by its
        // material; the producer's milk, without material or NCM, by its description (under its
        // product code and under its DIPAM code).
        EXPECT_NE(bytes.find("\r\n|0200|M90|Kit de amostras|||UN|04|||||"), std::string::npos);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM KELVO.CLAUSULA_IN WHERE CHAVE = 8 AND NUMERO = 90").toInt64(), 1);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM KELVO.CLAUSULA_IN WHERE CHAVE = 9 AND CARACTER = 'Mercadoria'").toInt64(), 2);
        // Its invoices with their children of each kind the month has.
        for (const char* reg : {"C100", "C101", "C110", "C113", "C115", "C140", "C141", "C160", "C170", "C172", "C190",
                                "C191", "C195", "C197", "C400", "C405", "C410", "C420", "C460", "C470", "C490", "C500",
                                "C510", "C590", "C800", "C850", "C855"})
            EXPECT_NE(bytes.find(std::string("\r\n|") + reg + "|"), std::string::npos) << reg;
        // The meat plant's block K: the complete layout, the period and the stock at its end, own
        // and at a third party's store.
        for (const char* line : {"|K001|0|", "|K010|1|", "|K100|01062024|30062024|", "|K200|30062024|BOV-ACEM|180,900|1|",
                                 "|K200|30062024|BOV-CARCACA|2190,000|0||", "|K200|30062024|BOV-PICANHA|532,095|1|"})
            EXPECT_NE(bytes.find(std::string("\r\n") + line), std::string::npos) << line;
        EXPECT_EQ(bytes.find("|K200|30062024|BOV-RETALHO|"), std::string::npos) << "no stock left at the end";
        // The coupon of a series of no fiscal printer is left to the report.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM KELVO.CLAUSULA_IN WHERE CHAVE = 12").toInt64(), 1);
        // Its production: trimmings composed into burgers, the slaughter, the deboning with an order
        // still open, and the jerked beef processed by another party with the materials it used.
        for (const char* line : {"|K220|08062024|BOV-RETALHO|BOV-HAMBURGUER|40,000|40,000|",
                                 "|K230|03062024|03062024|10-202406|BOV-CARCACA|2531,250|", "|K235|03062024|BOV-BOI|",
                                 "|K230|05062024||10-202406|BOV-PICANHA|147,150|", "|K250|18062024|BOV-CHARQUE|150,000|",
                                 "|K255|18062024|"})
            EXPECT_NE(bytes.find(std::string("\r\n") + line), std::string::npos) << line;
        // The reprocessing with its consumption, the joint deboning and the joint processing by
        // another party.
        for (const char* line : {"|K260|9|BOV-ACEM|22062024|38,000|23062024|40,500|", "|K265|BOV-DIANTEIRO|40,500|0|",
                                 "|K290|27062024|27062024|10-202406|", "|K291|BOV-PICANHA|20,4|", "|K292|BOV-TRASEIRO|80,000|",
                                 "|K300|24062024|", "|K301|BOV-CHARQUE|80,000|", "|K302|"})
            EXPECT_NE(bytes.find(std::string("\r\n") + line), std::string::npos) << line;
        // Its CT-e issued and bought and its telephone bill.
        for (const char* reg : {"D100", "D101", "D190", "D195", "D197", "D500", "D590"})
            EXPECT_NE(bytes.find(std::string("\r\n|") + reg + "|"), std::string::npos) << reg;
        // Its adjustments with their process and documents, its substitution states, the rate
        // differential of Rio de Janeiro with its items and obligations, and the IPI's adjustments.
        for (const char* reg : {"E111", "E112", "E113", "E200", "E210", "E220", "E250", "E311", "E316", "E530"})
            EXPECT_NE(bytes.find(std::string("\r\n|") + reg + "|"), std::string::npos) << reg;
        EXPECT_NE(bytes.find("\r\n|E200|MG|"), std::string::npos);
        EXPECT_NE(bytes.find("\r\n|E300|RJ|"), std::string::npos);
    }
}

// The demo month of the depot and of the branches of Mato Grosso do Sul and Mato Grosso, closed:
// the obligations of E116 by each selection, the poverty fund's information of E115 and the
// special debits.
TEST_F(DemoMonthTest, TheDemoMonthOfTheDepotAndTheBranchesShowsTheirObligations)
{
    demoMonth(200);
    struct Company {
        int codigo;
        std::vector<std::string> texts; // texts the file holds
    } companies[] = {
        {2, {"\r\n|E116|", "|1141||||Diferencial de Aliquota|062024|"}},
        {4, {"||||Recolhimento da contribuição destinada ao FUNDERSUL|062024|"}},
        {6, {"||||Fundo Estadual de Equilíbrio Fiscal de Mato Grosso - FEEF/MT|062024|", "\r\n|E115|"}},
    };
    for (const Company& c : companies) {
        SCOPED_TRACE(c.codigo);
        month.company = c.codigo;
        month.assessment = db().scalar("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = :c "
                                       "AND DATA_INICIAL = DATE '2024-06-01' AND DATA_FECHAMENTO IS NOT NULL",
                                       {{"c", db::Value(c.codigo)}})
                               .toInt();
        const std::string bytes = write();
        EXPECT_EQ(findings(bytes), "");
        const std::string utf8 = textfile::fromWindows1252(bytes);
        for (const std::string& t : c.texts)
            EXPECT_NE(utf8.find(t), std::string::npos) << t;
        if (c.codigo == 2) {
            EXPECT_NE(utf8.find("\r\n|E116|"), utf8.rfind("\r\n|E116|")) << "the ICMS to pay and the differential";
        } else {
            const std::vector<std::string> e110 = linesOf(bytes, "E110");
            ASSERT_EQ(e110.size(), 1u);
            EXPECT_NE(e110.front().substr(e110.front().size() - 6), "|0,00|") << "a special debit";
        }
    }
}

// Company 2, of profile B, declares its month's CF-e SAT per equipment and day.
TEST_F(DemoMonthTest, TheClosedMonthOfCompanyTwoSummarisesItsSatCoupons)
{
    database::demo::Opcoes opcoes;
    opcoes.notas = 200;
    opcoes.fechaMes = true;
    database::demo::geraDemo(db().conn(), opcoes);
    month.company = 2;
    month.assessment = db().scalar("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 2 "
                                   "AND DATA_INICIAL = DATE '2024-06-01' AND DATA_FECHAMENTO IS NOT NULL")
                           .toInt();
    month.start = base::DateTime::fromParts(2024, 6, 1);
    month.end = base::DateTime::fromParts(2024, 6, 30);
    const std::string bytes = write();
    EXPECT_EQ(findings(bytes), "");
    EXPECT_EQ(linesOf(bytes, "C800"), std::vector<std::string>{});
    EXPECT_EQ(linesOf(bytes, "C860").size(), 3u) << "two equipments on day 5, one on day 6";
    EXPECT_EQ(linesOf(bytes, "C890").size(), 3u);
    EXPECT_EQ(linesOf(bytes, "C895").size(), 2u);
}

TEST_F(DemoMonthTest, TheClosedDemoMonthWithItsInventoryCarriesBlocksGAndH)
{
    demoMonth(200);
    efd::OptionValues o;
    o.blockH = true;
    o.baseDate = month.end;
    const std::string bytes = write(o);
    EXPECT_EQ(findings(bytes), "");
    // The credit control's initial balance, acquisitions and write-off; the inventory of its two
    // items, the product held by the third party on a line of its own.
    for (const char* reg : {"G110", "G125", "G130", "G140", "H005", "H010"})
        EXPECT_NE(bytes.find(std::string("\r\n|") + reg + "|"), std::string::npos) << reg;
    for (const char* kind : {"|SI|", "|IM|", "|BA|", "|OT|"})
        EXPECT_NE(bytes.find(kind), std::string::npos) << kind;
    EXPECT_EQ(linesOf(bytes, "H010").size(), 4u);
}

} // namespace
