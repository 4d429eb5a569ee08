// The layout-017 file of the periods of 2023: the golden files of the fixtures built on January
// 2023; what tells it from 018's file of the same month (which writes COD_VER "017" too): only the
// registers whose node, file or fragment 017 changes, and the counts that follow from them; and
// each rule of its own as it shows in the file: the texts and documents of the entry notes that
// list documents of their own with their participants, VL_DOC of the special-regime entry, and what
// both layouts write alike (a denied note left out, an electricity adjustment).

#include "layout018/Layout018Fixture.h"

#include "efdfixtures/EfdFixtures.h"

#include <functional>
#include <map>
#include <set>

using namespace efd;

namespace {

class Layout017Test : public efdtest::Layout018Fixture {
protected:
    // A successful run of `code` on the fixture's month; the file's bytes. The inconsistencies it
    // finds are kept as text (report), not asked about.
    std::string writeLayout(const char* code, const char* name = "efd.txt")
    {
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        efd::Run run(db().conn(), efd::layout(code), inputs(path(name)), {}, ui::Dialogs::instance());
        std::ostringstream found;
        run.setReportOutput(&found);
        run.execute();
        report = found.str();
        return efdtest::readBytes(path(name));
    }
    // The lines of `reg` that name `text` (UTF-8).
    std::vector<std::string> with(const std::string& bytes, const std::string& reg, const std::string& text) const
    {
        std::vector<std::string> out;
        for (const std::string& l : linesOf(bytes, reg))
            if (l.find(text) != std::string::npos)
                out.push_back(l);
        return out;
    }
    std::string scalarText(const std::string& sql) { return db().scalar(sql).toString(); }
    // The note of F1's additions of `kind`, by its participant and day.
    std::int64_t nota(int entidade, int tipo, int dia)
    {
        return db().scalar("SELECT MIN(ID_NOTA_FISCAL) FROM KELVO_NFE.NOTA_FISCAL WHERE ID_ENTIDADE = :e "
                           "AND TIPO_DOCUMENTO = :t AND DATA_EMISSAO = :d",
                           {{"e", db::Value(entidade)}, {"t", db::Value(tipo)}, {"d", db::Value(month.start.addDays(dia - 1))}})
            .toInt64();
    }
    static std::string code6(std::int64_t id)
    {
        char b[8];
        std::snprintf(b, sizeof b, "%06lld", static_cast<long long>(id % 1000000));
        return b;
    }
};

struct Fixture {
    const char* name;
    std::function<efdtest::Month(db::Connection&)> build;
    efd::OptionValues options{};
};

std::vector<Fixture> fixtures()
{
    return {
        {"F0", [](db::Connection& c) { return efdtest::buildF0(c, 2023, 1); }},
        {"F0E",
         [](db::Connection& c) {
             efdtest::Month m = efdtest::buildF0(c, 2023, 1);
             efdtest::addF0E(c, m);
             return m;
         }},
        {"F1", [](db::Connection& c) { return efdtest::buildF1(c, 2023, 1); }},
        {"F2", [](db::Connection& c) { return efdtest::buildF2(c, 2023, 1); }},
        {"F3", [](db::Connection& c) { return efdtest::buildF3(c, 2023, 1); }},
    };
}

TEST_F(Layout017Test, TheFixturesOfJanuary2023MatchTheirGoldenFilesAndTheGuideOf017)
{
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        freshDatabase();
        month = f.build(db().conn());
        const std::string bytes = writeLayout("017");
        EXPECT_TRUE(efdtest::matchesEfdGolden(bytes, std::string("efd/017/") + f.name + ".txt"));
        EXPECT_EQ(findings(bytes, "017"), "");
        EXPECT_EQ(linesOf(bytes, "0000").at(0).substr(0, 10), "|0000|017|");
    }
}

// Every line that differs between the two files of one month belongs to a register whose node,
// file or fragment 017 changes (C100, C110, C113, 0450), to one that reads what they collect
// (0150), or is a count of lines (the closings of blocks 0 and C and block 9).
TEST_F(Layout017Test, OnlyTheRegistersItChangesAndTheirCountsDifferFrom018)
{
    const std::set<std::string> changed = {"C100", "C110", "C113", "0450", "0150", "0990", "C990", "9900", "9990", "9999"};
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        freshDatabase();
        month = f.build(db().conn());
        const std::string a = textfile::fromWindows1252(writeLayout("017", "a.txt"));
        const std::string b = textfile::fromWindows1252(writeLayout("018", "b.txt"));
        std::map<std::string, int> balance;
        for (const std::string& l : efdtest::linesOf(a))
            ++balance[l];
        for (const std::string& l : efdtest::linesOf(b))
            --balance[l];
        for (const auto& [line, n] : balance) {
            if (n == 0)
                continue;
            const std::string reg = line.substr(1, line.find('|', 1) - 1);
            EXPECT_TRUE(changed.count(reg)) << (n > 0 ? "017 only: " : "018 only: ") << line;
            if (reg == "9900") {
                EXPECT_TRUE(changed.count(line.substr(6, 4))) << line;
            }
        }
    }
}

TEST_F(Layout017Test, TheEntriesThatListDocumentsOfTheirOwnGetTheirTextsAndDocumentsWithTheirParticipants)
{
    using namespace efdtest::f1;
    month = efdtest::buildF1(db().conn(), 2023, 1);
    const std::int64_t primeira = nota(kSuprimento, 0, 24), segunda = nota(kSuprimento, 0, 25);
    const std::int64_t anterior = nota(kReferido, 1, -9);
    const std::string docAnterior = scalarText("SELECT NUMERO_DOCUMENTO FROM KELVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = "
                                               + std::to_string(anterior));
    const std::string docPrimeira = scalarText("SELECT NUMERO_DOCUMENTO FROM KELVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = "
                                               + std::to_string(primeira));
    const std::string f017 = writeLayout("017", "a.txt");
    const std::string f018 = writeLayout("018", "b.txt");

    // The first lists the output of the month before and has no observation; the second lists it
    // and the first entry, and has one.
    EXPECT_EQ(with(f017, "C110", "|" + code6(primeira) + "|"),
              std::vector<std::string>{"|C110|" + code6(primeira) + "|NOTA SUPRIMENTOS REFERENCIADA|"});
    EXPECT_EQ(with(f017, "0450", "|" + code6(primeira) + "|"),
              std::vector<std::string>{"|0450|" + code6(primeira) + "|NOTA SUPRIMENTOS REFERENCIADA|"});
    EXPECT_EQ(with(f017, "C110", "|" + code6(segunda) + "|"),
              std::vector<std::string>{"|C110|" + code6(segunda) + "|Suprimentos do pedido 77|"});
    EXPECT_TRUE(with(f018, "C110", "|" + code6(primeira) + "|").empty());
    EXPECT_TRUE(with(f018, "0450", "|" + code6(primeira) + "|").empty());
    EXPECT_EQ(with(f018, "C110", "|" + code6(segunda) + "|").size(), 1u) << "018 keeps the note with an observation";

    const std::string saida = "|C113|1|0|" + std::to_string(kReferido) + "|55|1||" + docAnterior + "|"
                              + efdtest::ddmmyyyy(month.start.addDays(-10)) + "|";
    const std::string entrada = "|C113|0|1|" + std::to_string(kSuprimento) + "|55|1||" + docPrimeira + "|"
                                + efdtest::ddmmyyyy(month.start.addDays(23)) + "|";
    const std::vector<std::string> c113 = with(f017, "C113", "");
    EXPECT_EQ(std::count_if(c113.begin(), c113.end(), [&](const std::string& l) { return l.rfind(saida, 0) == 0; }), 2)
        << "the output under both entries";
    EXPECT_EQ(std::count_if(c113.begin(), c113.end(), [&](const std::string& l) { return l.rfind(entrada, 0) == 0; }), 1)
        << "the first entry under the second";
    EXPECT_TRUE(with(f018, "C113", "|" + docAnterior + "|").empty());

    // The listed output's customer appears on no other document of the month: 017 declares it.
    EXPECT_EQ(with(f017, "0150", "|0150|" + std::to_string(kReferido) + "|").size(), 1u);
    EXPECT_TRUE(with(f018, "0150", "|0150|" + std::to_string(kReferido) + "|").empty());
    EXPECT_EQ(findings(f017, "017"), "");
}

TEST_F(Layout017Test, TheSpecialRegimeEntryHasOneLineWithItsSummedAccountingValueAndNeverANullOne)
{
    using namespace efdtest::f1;
    month = efdtest::buildF1(db().conn(), 2023, 1);
    const std::int64_t especial = db().scalar("SELECT MIN(ID_NOTA_FISCAL) FROM KELVO_NFE.NOTA_FISCAL WHERE CATEGORIA = 903").toInt64();
    auto money = [&](const std::string& sql) {
        return db().scalar("SELECT REPLACE(TO_CHAR(TRUNC((" + sql + "), 2), 'FM9999999999999990.00'), '.', ',') FROM DUAL",
                           {{"n", db::Value(especial)}})
            .toString();
    };
    const std::string contabil = money("SELECT SUM(VALOR_CONTABIL) FROM KELVO_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL = :n");
    const std::string total = money("SELECT VALOR_TOTAL FROM KELVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :n");
    ASSERT_NE(contabil, total);
    const std::string numero = scalarText("SELECT NUMERO_DOCUMENTO FROM KELVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = "
                                          + std::to_string(especial));
    auto vlDoc = [&](const std::string& bytes) {
        std::vector<std::string> out;
        for (const std::string& l : with(bytes, "C100", "|C100|0|1|" + std::to_string(kFornecedor) + "|55|00|")) {
            std::vector<std::string> f;
            std::size_t at = 1;
            while (at < l.size()) {
                const std::size_t end = l.find('|', at);
                f.push_back(l.substr(at, end - at));
                at = end + 1;
            }
            if (f.at(7) == numero)
                out.push_back(f.at(11));
        }
        return out;
    };
    EXPECT_EQ(vlDoc(writeLayout("017", "a.txt")), std::vector<std::string>{contabil}) << "one line, the summed value";
    EXPECT_EQ(vlDoc(writeLayout("018", "b.txt")), std::vector<std::string>{total});
    db().execute("UPDATE KELVO_NFE.ITEM_NOTA SET VALOR_CONTABIL = NULL WHERE ID_NOTA_FISCAL = :n", {{"n", db::Value(especial)}});
    EXPECT_EQ(vlDoc(writeLayout("017", "c.txt")), std::vector<std::string>{total}) << "no accounting value: the total";
}

TEST_F(Layout017Test, BothLayoutsLeaveTheDeniedNoteOutAndWriteTheElectricityAdjustment)
{
    using namespace efdtest::f1;
    month = efdtest::buildF1(db().conn(), 2023, 1);
    const std::string negada = scalarText("SELECT NUMERO_DOCUMENTO FROM KELVO_NFE.NOTA_FISCAL WHERE SITUACAO = 'G'");
    ASSERT_FALSE(negada.empty());
    const std::int64_t segunda = nota(kSuprimento, 0, 25);
    db().execute("INSERT INTO KELVO_FIS.OBSERVACAO_LIVRO (ID_OBSERVACAO_LIVRO, DESCRICAO, ID_NOTA_FISCAL) "
                 "VALUES (91, 'Energia elétrica consumida', :n)",
                 {{"n", db::Value(segunda)}});
    db().execute("INSERT INTO KELVO_NFE.NOTA_FISCAL_AJUSTE (ID_NOTA_FISCAL_AJUSTE, ID_NOTA_FISCAL, ID_APURACAO_ICMS, "
                 "ID_OBSERVACAO_LIVRO, COD_AJUSTE, DECRICAO, ALIQUOTA_ICMS, BASE_CALCULO_ICMS, VALOR_ICMS, "
                 "OUTROS_VALORES, TIPO_AJUSTE) VALUES (91, :n, :a, 91, 'SP10090719', 'Energia', 18, 100, 18, 0, 'EE')",
                 {{"n", db::Value(segunda)}, {"a", db::Value(month.assessment)}});
    for (const char* code : {"017", "018"}) {
        SCOPED_TRACE(code);
        const std::string bytes = writeLayout(code, code);
        EXPECT_TRUE(with(bytes, "C100", "|" + negada + "|").empty());
        EXPECT_EQ(with(bytes, "C197", "|SP10090719|").size(), 1u);
        EXPECT_EQ(findings(bytes, "017"), "");
    }
}

} // namespace
