// The earlier look-ups: TF_PesquisaGlobal2 (the entry-invoice-category module's) and the oldest
// TF_PesquisaGlobal, where the caller prepares the query.
#include "framework/ClausulaSql.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "ui/Abort.h"
#include "FormsFixture.h"
#include "GridText.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace framework;

namespace {

class PesquisaGlobal2Test : public FormsFixture {
protected:
    PesquisaGlobal2Test() { addCompanies(); }
    TF_PesquisaGlobal2 dialog;
};

class PesquisaGlobalTest : public FormsFixture {
protected:
    PesquisaGlobalTest()
    {
        addCompanies();
        dialog.Query.setSql("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM KELVO_FIS.EMPRESA\n"
                            "WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch\nORDER BY CODIGO_EMPRESA");
        dialog.ResultField = 2;
        dialog.WordSearch = true;
    }
    TF_PesquisaGlobal dialog;
};

TEST_F(PesquisaGlobal2Test, DefaultOperatorOneIsContendoAndTheFirstColumnIsOffered)
{
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal2"_qs, [&](QDialog&) {
        EXPECT_EQ(dialog.ComboBox2->currentText(), u"Contendo"_qs);
        EXPECT_EQ(dialog.ComboBox1->count(), 2);
        EXPECT_EQ(dialog.ComboBox1->currentText(), u"CODIGO_EMPRESA"_qs);
        EXPECT_EQ(dialog.Query.sql().back(), "/* Clausula ORDER BY */") << "no ordering argument";
        EXPECT_EQ(QApplication::focusWidget(), dialog.Word_Search);
        return ui::mrCancel;
    });
    EXPECT_TRUE(dialog.Open(kEmpresas, 2, 1, 1, pgWordSearch).isNull());
}

TEST_F(PesquisaGlobal2Test, ARowidColumnIsOfferedAndShown)
{
    KELVO_SQLITE_ONLY(testdb::kRowid);
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal2"_qs, [&](QDialog&) {
        EXPECT_EQ(dialog.ComboBox1->count(), 3);
        EXPECT_EQ(dialog.ComboBox1->currentText().toUpper(), u"ROWID"_qs);
        EXPECT_EQ(shownFields(dialog.DBGrid1).at(0), "ROWID") << "shown in the grid too";
        return ui::mrCancel;
    });
    EXPECT_TRUE(dialog.Open("SELECT ROWID, CODIGO_EMPRESA, RAZAO_SOCIAL FROM KELVO_FIS.EMPRESA", 2, 1, 1, pgWordSearch)
                    .isNull());
}

TEST_F(PesquisaGlobal2Test, ASearchNeverChoosesTheRowByItselfAndEnterInTheGridDoes)
{
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal2"_qs, [&](QDialog& d) {
        EXPECT_TRUE(dialog.B_Pesquisa->isEnabled()) << "enabled with an empty word";
        dialog.Word_Search->setText(u"gama"_qs);
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(gridRows(dialog.DBGrid1), 1);
        dialog.DBGrid1->setFocus();
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
        return ui::mrNone;
    });
    EXPECT_EQ(dialog.Open(kEmpresas, 2, 2, 1, pgWordSearch), db::Value("Gama Alimentos"));
}

TEST_F(PesquisaGlobal2Test, SingleStyleHidesThePanelAndCancelGivesNull)
{
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal2"_qs, [&](QDialog&) {
        EXPECT_FALSE(dialog.Panel1->isVisible());
        EXPECT_FALSE(dialog.Pesquisar1->isEnabled());
        dialog.B_Cancela->click();
        return ui::mrNone;
    });
    EXPECT_TRUE(dialog.Open(kEmpresas, 1, 2, 1, pgSingle).isNull());
}

TEST(OrdenaSqlPorColuna, ClicksAlternateTheDirectionAndKeepTheCondition)
{
    struct Case {
        const char* antes;
        const char* campo;
        const char* depois;
    } cases[] = {
        {"SELECT A, B FROM T", "A", "SELECT A, B FROM T order by \"A\" ASC /* ORDER ASC */"},
        {"SELECT A, B FROM T order by \"A\" ASC /* ORDER ASC */", "A",
         "SELECT A, B FROM T  order by \"A\" DESC /* ORDER DESC */"},
        {"SELECT A, B FROM T  order by \"A\" DESC /* ORDER DESC */", "A",
         "SELECT A, B FROM T   order by \"A\" ASC /* ORDER ASC */"},
        {"SELECT A FROM T\nWHERE A LIKE :W\nORDER BY A\n", "B",
         "SELECT A FROM T\n where A LIKE :W order by \"B\" ASC /* ORDER ASC */"},
        {"SELECT A FROM T WHERE A = 1", "A", "SELECT A FROM T  where A = 1 order by \"A\" ASC /* ORDER ASC */"},
        {"SELECT A FROM T ORDER BY \"A\"", "A", "SELECT A FROM T "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrdenaSqlPorColuna(c.antes, c.campo), c.depois) << c.antes;
}

TEST_F(PesquisaGlobalTest, ShowMatchesEveryRowAndASearchNarrowsWithTheChosenRule)
{
    struct Case {
        QRadioButton* TF_PesquisaGlobal::*rule;
        const char* word;
        const char* pattern;
        int rows;
    } cases[] = {
        {&TF_PesquisaGlobal::RadioButton1, " alfa ", "%ALFA%", 2},
        {&TF_PesquisaGlobal::RadioButton2, "gama", "GAMA%", 1},
        {&TF_PesquisaGlobal::RadioButton3, "delta", "%DELTA", 1},
        {&TF_PesquisaGlobal::RadioButton2, "delta", "DELTA%", 0},
    };
    for (const auto& c : cases) {
        testsupport::DialogScript script;
        script.expectModal(u"F_PesquisaGlobal"_qs, [&](QDialog&) {
            EXPECT_EQ(dialog.Word_Search->text(), QString()) << "cleared at show";
            EXPECT_EQ(gridRows(dialog.DBGrid1), 4);
            (dialog.*c.rule)->setChecked(true);
            dialog.Word_Search->setText(QString::fromUtf8(c.word));
            dialog.B_Pesquisa->click();
            EXPECT_EQ(dialog.Query.paramByName("WordSearch").asString(), c.pattern);
            EXPECT_EQ(gridRows(dialog.DBGrid1), c.rows) << c.word;
            return ui::mrCancel;
        });
        dialog.Open();
    }
}

TEST_F(PesquisaGlobalTest, OkKeepsTheWholeRowAndCancelKeepsThePreviousOne)
{
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal"_qs, [&](QDialog&) {
        dialog.Query.setRecNo(2);
        dialog.B_OK->click();
        return ui::mrNone;
    });
    EXPECT_EQ(dialog.Open(), db::Value("Beta D'Ávila Indústria"));
    EXPECT_EQ(dialog.GetResults(1), db::Value(std::int64_t{2}));
    script.expectModal(u"F_PesquisaGlobal"_qs, [&](QDialog&) { return ui::mrCancel; });
    EXPECT_TRUE(dialog.Open().isNull());
    EXPECT_EQ(dialog.GetResults(2), db::Value("Beta D'Ávila Indústria"));
    EXPECT_FALSE(dialog.Query.active());
}

TEST_F(PesquisaGlobalTest, ATitleClickSortsByThatColumnAndASecondClickReversesIt)
{
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal"_qs, [&](QDialog&) {
        dialog.DBGrid1TitleClick("RAZAO_SOCIAL");
        EXPECT_EQ(gridText(dialog.DBGrid1, 0, 1), u"Alfa Comércio Ltda"_qs);
        EXPECT_EQ(gridText(dialog.DBGrid1, 3, 1), u"Gama Alimentos"_qs);
        dialog.DBGrid1TitleClick("RAZAO_SOCIAL");
        EXPECT_EQ(gridText(dialog.DBGrid1, 0, 1), u"Gama Alimentos"_qs);
        EXPECT_EQ(dialog.Query.paramByName("WordSearch").asString(), "%%") << "the parameter survives";
        return ui::mrCancel;
    });
    dialog.Open();
}

TEST_F(PesquisaGlobalTest, WithoutTheSearchPanelTheCallersParameterStays)
{
    dialog.WordSearch = false;
    dialog.Query.paramByName("WordSearch").setAsString("%ALFA%");
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal"_qs, [&](QDialog&) {
        EXPECT_FALSE(dialog.Panel1->isVisible());
        EXPECT_EQ(gridRows(dialog.DBGrid1), 2);
        return ui::mrCancel;
    });
    dialog.Open();
}

TEST_F(PesquisaGlobalTest, ATitleClickThatFailsSaysErroNoFiltroAndPutsTheOldSqlBack)
{
    // The rule cuts the condition at the first "order by", here the one inside the sub-query.
    dialog.Query.setSql("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM KELVO_FIS.EMPRESA\n"
                        "WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch AND RAZAO_SOCIAL IN (SELECT RAZAO_SOCIAL FROM "
                        "KELVO_FIS.EMPRESA ORDER BY 1 FETCH FIRST 9 ROWS ONLY)");
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal"_qs, [&](QDialog&) {
        const std::string before = dialog.Query.sqlText();
        script.expectError(u"Erro no filtro!"_qs);
        EXPECT_THROW(dialog.OrdenaGridPorColuna(dialog.DBGrid1, "RAZAO_SOCIAL"), ui::Abort);
        EXPECT_EQ(dialog.Query.sqlText(), before);
        EXPECT_TRUE(dialog.Query.active());
        EXPECT_EQ(gridRows(dialog.DBGrid1), 4);
        return ui::mrCancel;
    });
    dialog.Open();
}

} // namespace
