// Registers C400 to C490 of the layout-018 file on the empty month: the fiscal printers with their
// Z reductions, totalisers, coupons and analytic lines; which reduction of a day takes which
// coupon; the coupons of no equipment left to the report (key 12); every file sound against the
// guide's tables and block 0's codes.

#include "layout018/Layout018Fixture.h"

#include "database/demo/NotaBuilder.h"
#include "textfile/Windows1252.h"

#include <functional>
#include <map>

using database::demo::Item;
using database::demo::Nota;

namespace {

// Each test fills the empty month through the helpers, which insert rows straight into the
// database, then calls write() and compares the lines. The helpers date everything from month, so
// it must be set before they run.
class C400018Test : public efdtest::Layout018Fixture {
protected:
    void SetUp() override { month = efdtest::buildF0(db().conn()); }

    // rfind with position 0 is a starts-with test. The short prefix lets in every C4xx register,
    // so an unexpected one fails the comparison too.
    std::vector<std::string> c4xx(const std::string& bytes) const
    {
        std::vector<std::string> out;
        for (const std::string& l : efdtest::linesOf(textfile::fromWindows1252(bytes)))
            if (l.rfind("|C4", 0) == 0)
                out.push_back(l);
        return out;
    }

    // An equipment of company 1: its series, till, serial, model and EFD model (0: none).
    void equipamento(int seq, const char* serie, int modeloEfd = 4)
    {
        // Till and serial number derive from seq: 1 gives till 001 and a serial ending in 1, both
        // expected in C400. A modeloEfd of 0 binds a null.
        db().execute("INSERT INTO KELVO_FIN.PDV (SEQUENCIAL_PDV, SERIE_NOTA, CODIGO_PDV, CODIGO_EMPRESA, NUMERO_SERIE, "
                     "MODELO, ID_MODELO_DOCUMENTO_EFD) VALUES (:s, :serie, :cx, 1, :fab, 'MP-4000 TH FI', :m)",
                     {{"s", db::Value(seq)},
                      {"serie", db::Value(std::string(serie))},
                      {"cx", db::Value("00" + std::to_string(seq))},
                      {"fab", db::Value("BE0910101000112233" + std::to_string(seq))},
                      {"m", modeloEfd > 0 ? db::Value(modeloEfd) : db::Value()}});
    }

    // A Z reduction of the equipment closed on day `dia` of the month with that COO.
    void reducao(int id, int pdv, int dia, int coo, double grandeTotal = 1000, double bruta = 100)
    {
        // The reduction counter is 100 + id, so id 10 shows as 110 in C405. month.start is day 1,
        // hence dia - 1.
        db().execute("INSERT INTO KELVO_FIS.REDUCAO_Z (ID_REDUCAO_Z, SEQUENCIAL_PDV, CODIGO_EMPRESA, DATA, "
                     "CONTADOR_REINICIO, CONTADOR_REDUCAO_Z, NUMERO_COO, VALOR_GRANDE_TOTAL, VALOR_VENDA_BRUTA) "
                     "VALUES (:id, :pdv, 1, :d, 1, :crz, :coo, :gt, :vb)",
                     {{"id", db::Value(id)},
                      {"pdv", db::Value(pdv)},
                      {"d", db::Value(month.start.addDays(dia - 1))},
                      {"crz", db::Value(100 + id)},
                      {"coo", db::Value(coo)},
                      {"gt", db::Value(grandeTotal)},
                      {"vb", db::Value(bruta)}});
    }

    // A coupon of company 1 numbered `numero` of day `dia`, of that series, linked to equipment
    // `pdv` (0: not linked), with one line of `valor`.
    std::int64_t cupom(int numero, int dia, const char* serie, int pdv, double valor = 1, const char* situacao = "A",
                       double aliquotaPis = 0, double aliquotaCofins = 0)
    {
        Nota n = database::demo::notaSaida(1, "SP", 12, "SP", month.start.addDays(dia - 1));
        n.modelo = "2D";
        n.especie = "CF";
        n.serie = serie;
        n.numero = numero;
        n.situacao = situacao;
        Item i;
        i.codigoProduto = "P1";
        i.quantidade = 1;
        i.valorUnitario = valor;
        i.cfop = 5102;
        i.cstPis = aliquotaPis > 0 ? "01" : "";
        i.aliquotaPis = aliquotaPis;
        i.cstCofins = aliquotaCofins > 0 ? "01" : "";
        i.aliquotaCofins = aliquotaCofins;
        n.itens = {i};
        const std::int64_t id = database::demo::NotaWriter(db().conn()).grava(n);
        // The link is set after the writing because the update needs the identifier grava
        // returned. With pdv 0 it is skipped, leaving the series as the only tie to an equipment.
        if (pdv > 0)
            db().execute("UPDATE KELVO_MAT.NOTA_SAIDA SET SEQUENCIAL_PDV = :p WHERE ID_NOTA_FISCAL = :n",
                         {{"p", db::Value(pdv)}, {"n", db::Value(id)}});
        return id;
    }

    // With carga 1, C420 is expected with a number and a description after the amount (1|1 -
    // Tributado ICMS 18%); with 0 both fields stay empty.
    void totalizador(int id, const char* codigo, const char* descricao, int carga)
    {
        db().execute("INSERT INTO KELVO_FIS.TIPO_TOTALIZADOR_ECF (ID_TIPO_TOTALIZADOR_ECF, CODIGO_TOTALIZADOR, DESCRICAO, "
                     "POSSUI_CARGA_TRIBUTARIA) VALUES (:id, :c, :d, :t)",
                     {{"id", db::Value(id)},
                      {"c", db::Value(std::string(codigo))},
                      {"d", db::Value(std::string(descricao))},
                      {"t", db::Value(carga)}});
    }

    void acumulado(int id, int reducao, int totalizador, double valor)
    {
        db().execute("INSERT INTO KELVO_FIS.REDUCAO_Z_ITEM (ID_REDUCAO_Z_ITEM, ID_REDUCAO_Z, ID_TIPO_TOTALIZADOR_ECF, "
                     "VALOR_ACUMULADO) VALUES (:id, :z, :t, :v)",
                     {{"id", db::Value(id)}, {"z", db::Value(reducao)}, {"t", db::Value(totalizador)}, {"v", db::Value(valor)}});
    }
};

TEST_F(C400018Test, APrinterWritesItsReductionsTotalisersCouponsAndAnalyticLines)
{
    equipamento(1, "ECF");
    totalizador(1, "01T1800", "Tributado ICMS 18%", 1);
    totalizador(2, "F1", "Substituição tributária", 0);
    reducao(10, 1, 5, 300, 150000.45, 30);
    // Totaliser 1 is given twice, around totaliser 2: 12.5 + 7.5 must come out as a single C420 of
    // 20,00, not as two lines.
    acumulado(1, 10, 1, 12.5);
    acumulado(2, 10, 2, 10);
    acumulado(3, 10, 1, 7.5);
    // A reduction without coupons: its totalisers, no totals, coupons or analytic lines.
    reducao(11, 1, 6, 310);
    acumulado(4, 11, 2, 7.5);
    cupom(101, 5, "ECF", 1, 10);
    // The day's only coupon with contributions, so C410 must equal its own figures: 1.65 % of 20
    // is 0,33 and 7.6 % is 1,52.
    cupom(102, 5, "ECF", 0, 20, "A", 1.65, 7.6); // by its series alone
    // Keeps its C460 with situation 02 and the number but has no C470, and its 5 stays out of
    // C490: 10 + 20 = 30,00, with 5,40 of ICMS at 18 %.
    cupom(103, 5, "ECF", 1, 5, "C");             // cancelled
    const std::string bytes = write();
    EXPECT_EQ(c4xx(bytes), (std::vector<std::string>{
                               "|C400|2D|MP-4000 TH FI|BE09101010001122331|001|",
                               "|C405|05012024|1|110|300|150000,45|30,00|",
                               "|C410|0,33|1,52|",
                               "|C420|01T1800|20,00|1|1 - Tributado ICMS 18%|",
                               "|C420|F1|10,00|||",
                               "|C460|2D|00|101|05012024|10,00|0,00|0,00|||",
                               "|C470|P1|1,000|000|UN|10,00|000|5102|18,00|0,00|0,00|",
                               "|C460|2D|00|102|05012024|20,00|0,33|1,52|||",
                               "|C470|P1|1,000|000|UN|20,00|000|5102|18,00|0,33|1,52|",
                               "|C460|2D|02|103|||||||",
                               "|C490|000|5102|18,00|30,00|30,00|5,40||",
                               "|C405|06012024|1|111|310|1000,00|100,00|",
                               "|C420|F1|7,50|||",
                           }));
    EXPECT_EQ(findings(bytes), "");
}

// The coupons under each reduction of the equipment, by the reduction's COO, read from the file.
std::map<std::string, std::vector<std::string>> cuponsPorReducao(const std::vector<std::string>& lines)
{
    std::map<std::string, std::vector<std::string>> out;
    // Holds the key of the last C405 seen, because a C460 line does not name its reduction; only
    // its position after the C405 ties them.
    std::string coo;
    for (const std::string& l : lines) {
        std::vector<std::string> f;
        // Starting after the leading bar makes f[0] the register name; a field counts only when a
        // bar closes it. In |C405|05012024|1|110|300| f[1] is the date and f[4] the COO, which
        // give the key 05/300.
        std::size_t at = 1;
        for (std::size_t bar; (bar = l.find('|', at)) != std::string::npos; at = bar + 1)
            f.push_back(l.substr(at, bar - at));
        if (f[0] == "C405") {
            coo = f[1].substr(0, 2) + "/" + f[4];
            // Creates the entry even when no coupon follows, so a reduction left empty shows up in
            // the comparison instead of vanishing.
            out[coo];
        } else if (f[0] == "C460") {
            out[coo].push_back(f[3]);
        }
    }
    return out;
}

TEST_F(C400018Test, EachCouponOfTheDayIsUnderExactlyOneReduction)
{
    using Map = std::map<std::string, std::vector<std::string>>;
    // A coupon numbered like a COO belongs to the next reduction: with COOs 100, 200 and 300,
    // coupon 99 goes to the first, 100 to the second and 299 to the third. The day's last
    // reduction also takes numbers above its own COO, so 350 lands under 300.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> reducoes; // day, COO
        std::vector<std::pair<int, int>> cupons;   // day, number
        Map esperado;                             // "day/COO" -> coupon numbers
    } cases[] = {
        {"one reduction takes every coupon of its day", {{5, 100}}, {{5, 50}, {5, 150}}, {{"05/100", {"50", "150"}}}},
        {"two: the first the numbers below its COO, the second the rest",
         {{5, 100}, {5, 200}},
         {{5, 50}, {5, 150}, {5, 250}},
         {{"05/100", {"50"}}, {"05/200", {"150", "250"}}}},
        {"three: each the numbers from the COO before it up to its own, the last the rest",
         {{5, 100}, {5, 200}, {5, 300}},
         {{5, 50}, {5, 150}, {5, 250}, {5, 350}},
         {{"05/100", {"50"}}, {"05/200", {"150"}}, {"05/300", {"250", "350"}}}},
        {"three given out of order", {{5, 300}, {5, 100}, {5, 200}}, {{5, 99}, {5, 100}, {5, 299}}, {{"05/100", {"99"}}, {"05/200", {"100"}}, {"05/300", {"299"}}}},
        {"reductions of two days: each takes its own day's coupons",
         {{5, 100}, {6, 50}},
         {{5, 20}, {5, 120}, {6, 10}, {6, 130}},
         {{"05/100", {"20", "120"}}, {"06/50", {"10", "130"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases reuse equipment 1 and the identifiers from 10 on, so each needs a new
        // database, with month built on it before rows are added.
        freshDatabase();
        month = efdtest::buildF0(db().conn());
        equipamento(1, "ECF");
        // Identifiers follow the order of the case's list: in the out-of-order case COO 300 gets
        // 10 and COO 100 gets 11, so sorting by identifier would give other groups.
        int id = 10;
        for (const auto& [dia, coo] : c.reducoes)
            reducao(id++, 1, dia, coo);
        for (const auto& [dia, numero] : c.cupons)
            cupom(numero, dia, "ECF", 1);
        const std::string bytes = write();
        EXPECT_EQ(cuponsPorReducao(c4xx(bytes)), c.esperado);
        EXPECT_EQ(findings(bytes), "");
    }
}

TEST_F(C400018Test, ACouponIsTakenByItsEquipmentOrItsSeriesElseNamedUnderKey12)
{
    struct Case {
        const char* what;
        const char* serie;
        int link;
        bool declarado;
        bool chave12;
    } cases[] = {
        {"linked to the equipment", "XYZ", 1, true, false},
        {"by the series of an equipment with a reduction that day", "ECF", 0, true, false},
        {"a series of no equipment and no link: no line, key 12", "XYZ", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshDatabase();
        month = efdtest::buildF0(db().conn());
        equipamento(1, "ECF");
        reducao(10, 1, 5, 100);
        const std::int64_t id = cupom(42, 5, c.serie, c.link);
        const std::string bytes = write();
        const std::vector<std::string> c460 = linesOf(bytes, "C460");
        EXPECT_EQ(c460.size(), c.declarado ? 1U : 0U);
        // Equipment 1 has a reduction in each case, yet no C400 is expected when no coupon reaches
        // it.
        EXPECT_EQ(linesOf(bytes, "C400").size(), c.declarado ? 1U : 0U);
        // Key 12 holds SEQUENCIAL_NOTA_SAIDA, not the ID_NOTA_FISCAL that cupom returns, so the
        // number is looked up, as text to match the rows read below.
        const std::string sequencia =
            db().scalar("SELECT TO_CHAR(SEQUENCIAL_NOTA_SAIDA) FROM KELVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = :n",
                        {{"n", db::Value(id)}})
                .toString();
        const std::vector<std::string> key12 =
            db().rows("SELECT TO_CHAR(NUMERO) FROM KELVO.CLAUSULA_IN WHERE CHAVE = 12 ORDER BY NUMERO");
        EXPECT_EQ(key12, c.chave12 ? std::vector<std::string>{sequencia} : std::vector<std::string>{});
        // C001 carries 0 when block C has data and 1 when it has none; on the empty month this
        // coupon alone decides which.
        EXPECT_EQ(linesOf(bytes, "C001"), std::vector<std::string>{c.declarado ? "|C001|0|" : "|C001|1|"});
        EXPECT_EQ(findings(bytes), "");
    }
}

TEST_F(C400018Test, TheEquipmentsModelCodeElse2D)
{
    // 0 is stored as a null model and falls back to 2D; 35 shows that the code does follow the
    // equipment.
    struct Case {
        int modeloEfd;
        const char* codMod;
    } cases[] = {{4, "2D"}, {35, "60"}, {0, "2D"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codMod);
        freshDatabase();
        month = efdtest::buildF0(db().conn());
        equipamento(1, "ECF", c.modeloEfd);
        // No reduction is inserted: the linked coupon alone is enough for the C400 expected here.
        cupom(42, 5, "ECF", 1);
        const std::vector<std::string> c400 = linesOf(write(), "C400");
        // Ends the test when no C400 came out, since reading c400[0] of an empty vector would be
        // undefined.
        ASSERT_EQ(c400.size(), 1U);
        // Nine characters cover |C400|, the two-character code and its closing bar.
        EXPECT_EQ(c400[0].substr(0, 9), std::string("|C400|") + c.codMod + "|");
    }
}

} // namespace
