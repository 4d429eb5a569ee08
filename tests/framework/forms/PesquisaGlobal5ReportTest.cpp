/*
 * Runs the report search dialog through scripted modal sessions and checks the list of texts that
 * Open() returns. A test fills parametrosPesquisa, registers a handler that acts as the user, and
 * then calls Open(), which searches at once and shows the dialog. The handler works on the
 * fixture's dialog while the modal run is active, and the result is compared after it. Open()
 * resets the parameters on success, on cancel and on failure, so they have to be set again before
 * each further call.
 */
#include "framework/TF_PesquisaGlobal5Report.h"
#include "FormsFixture.h"
#include "GridText.h"

#include "db/SqlError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

using namespace framework;

namespace {

using Lista = std::optional<std::vector<std::string>>;

// The companies are written in the constructor, because the dialog already searches when it is
// shown and needs its rows by then.
class PesquisaGlobal5ReportTest : public FormsFixture {
protected:
    PesquisaGlobal5ReportTest() { addCompanies(); }

    // Sets up a search with marks. SEL has to be a column of the SQL and starts at 0, so nothing
    // is marked at first. ORDER BY 2 sorts by code, which puts company n in row n. ResultField
    // keeps its default, which returns the code.
    void multiple()
    {
        dialog.parametrosPesquisa.Sql = "SELECT 0 SEL, CODIGO_EMPRESA, RAZAO_SOCIAL FROM KELVO_FIS.EMPRESA ORDER BY 2";
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    }
    // Writes the SEL column as one digit per row, so "1101" means that all rows but the third are
    // marked. It reads column 0, so SEL must come first in the SQL.
    std::string marks()
    {
        std::string s;
        for (int r = 0; r < gridRows(dialog.cxGrid1); ++r)
            s += dialog.cxGrid1->gridModel()->value(r, 0).toString();
        return s;
    }

    // As a member of the derived class, the dialog with its query is destroyed before the
    // connection and database of the fixture.
    TF_PesquisaGlobal5Report dialog;
};

TEST_F(PesquisaGlobal5ReportTest, SingleSelectionReturnsTheCurrentRowsColumnAsOneText)
{
    dialog.parametrosPesquisa.Sql = "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM KELVO_FIS.EMPRESA ORDER BY 1";
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal5Report"_qs, [&](QDialog&) {
        // The caller's SQL sits between these two lines as a subquery with the alias T, so
        // conditions can be added after it without touching it.
        EXPECT_EQ(dialog.Query.sql().front(), "SELECT T.*  FROM (");
        EXPECT_EQ(dialog.Query.sql().at(2), ") T ");
        EXPECT_EQ(dialog.ComboBox1->currentText(), u"RAZAO_SOCIAL"_qs) << "default column 2";
        EXPECT_EQ(dialog.ComboBox2->currentText(), u"Contendo"_qs) << "default operator 3";
        EXPECT_FALSE(dialog.pnlMultiplasSelecao->isVisible());
        EXPECT_FALSE(dialog.pnlAtivo->isVisible());
        EXPECT_EQ(gridRows(dialog.cxGrid1), 4) << "the search at show found every row";
        // Record numbers count from 1, so 4 is the last row, and its code comes back as the text
        // "4".
        dialog.Query.setRecNo(4);
        dialog.B_OK->click();
        return ui::mrNone;
    });
    EXPECT_EQ(dialog.Open(), Lista(std::vector<std::string>{"4"}));
    EXPECT_TRUE(dialog.parametrosPesquisa.Sql.empty()) << "the parameters are reset";
    EXPECT_EQ(dialog.parametrosPesquisa.DefaultField, 2);
}

TEST_F(PesquisaGlobal5ReportTest, MultipleSelectionReturnsTheMarkedRowsInRowOrder)
{
    multiple();
    dialog.parametrosPesquisa.ResultField = 2; // RAZAO_SOCIAL: the column after position 2, SEL first
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal5Report"_qs, [&](QDialog&) {
        EXPECT_TRUE(dialog.pnlMultiplasSelecao->isVisible());
        EXPECT_EQ(dialog.ComboBox1->count(), 2) << "SEL is not searchable";
        EXPECT_EQ(marks(), "0000");
        dialog.b_SelecionarTodos->click();
        EXPECT_EQ(marks(), "1111");
        // The current row is set to the second one on purpose: the change below hits the third, so
        // recNo() can later show which row the dialog went back to.
        dialog.Query.setRecNo(2);
        // The user unticks the third row.
        QAbstractItemModel* cells = dialog.cxGrid1->model();
        EXPECT_TRUE(cells->flags(cells->index(2, 0)) & Qt::ItemIsUserCheckable);
        EXPECT_FALSE(cells->flags(cells->index(2, 1)) & Qt::ItemIsEditable) << "only the mark can be changed";
        cells->setData(cells->index(2, 0), Qt::Unchecked, Qt::CheckStateRole);
        EXPECT_EQ(marks(), "1101");
        dialog.b_InverterSelecao->click();
        EXPECT_EQ(marks(), "0010");
        // Inverting "0010" restores "1101", which is why rows 1, 2 and 4 are the ones returned.
        dialog.b_InverterSelecao->click();
        EXPECT_EQ(dialog.Query.recNo(), 3) << "the row of the last change is current again";
        dialog.B_OK->click();
        return ui::mrNone;
    });
    EXPECT_EQ(dialog.Open(), Lista(std::vector<std::string>{"Alfa Comércio Ltda", "Beta D'Ávila Indústria",
                                                            "Alfaiataria Delta"}));
}

TEST_F(PesquisaGlobal5ReportTest, ClearAllThenDoubleClickReturnsTheClickedRowOnly)
{
    multiple();
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal5Report"_qs, [&](QDialog&) {
        // Everything is marked first so that clearing has something to undo. With no mark left,
        // the double click has to return the row it hit.
        dialog.b_SelecionarTodos->click();
        dialog.b_DesmarcarTodos->click();
        EXPECT_EQ(marks(), "0000");
        dialog.Query.setRecNo(3);
        dialog.cxGrid1DblClick();
        return ui::mrNone;
    });
    EXPECT_EQ(dialog.Open(), Lista(std::vector<std::string>{"3"}));
}

TEST_F(PesquisaGlobal5ReportTest, ASearchWithOneRowClosesAtOnceEvenWithNothingMarked)
{
    multiple();
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal5Report"_qs, [&](QDialog& d) {
        // Only "Gama Alimentos" matches, so the search itself closes the dialog. Nothing is
        // marked, yet the single row found is returned.
        dialog.Word_Search->setText(u"gama"_qs);
        dialog.B_Localiza->click();
        EXPECT_FALSE(d.isVisible());
        return ui::mrNone;
    });
    EXPECT_EQ(dialog.Open(), Lista(std::vector<std::string>{"3"}));
}

TEST_F(PesquisaGlobal5ReportTest, TheActiveFilterFollowsItsTwoBoxesAndRefusesNeither)
{
    // The computed column makes company 3 the only inactive one, so each setting of the boxes has
    // its own row count: 3 active, 4 with both, 1 inactive.
    dialog.parametrosPesquisa.Sql =
        "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, CASE WHEN CODIGO_EMPRESA = 3 THEN 0 ELSE 1 END ATIVO "
        "FROM KELVO_FIS.EMPRESA ORDER BY 1";
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal5Report"_qs, [&](QDialog& d) {
        EXPECT_EQ(dialog.campoAtivo(), "ATIVO") << "found in the SQL";
        EXPECT_TRUE(dialog.pnlAtivo->isVisible());
        EXPECT_FALSE(showsField(dialog.cxGrid1, "ATIVO")) << "the active column is hidden";
        EXPECT_EQ(dialog.ComboBox1->count(), 2) << "and not searchable";
        EXPECT_EQ(gridRows(dialog.cxGrid1), 3) << "active rows only at show";
        EXPECT_EQ(dialog.Query.sql().at(5), " AND ATIVO = 1 ");
        dialog.chkInativos->click();
        EXPECT_EQ(gridRows(dialog.cxGrid1), 4);
        // Row colours count from 0 and the order is by code, so row 2 is company 3.
        EXPECT_EQ(dialog.cxGrid1->rowTextColor(2), QColor(Qt::red)) << "the inactive row is drawn red";
        EXPECT_EQ(dialog.cxGrid1->rowTextColor(1), QColor(Qt::black));
        dialog.chkInativos->click();
        EXPECT_EQ(gridRows(dialog.cxGrid1), 3);
        // The message is announced before the click that raises it. At this point only the active
        // box is ticked, so clicking it would leave neither.
        script.expectInformation(u"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"_qs);
        dialog.chkAtivos->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(gridRows(dialog.cxGrid1), 3) << "nothing else happened";
        // The refused click left the active box unticked, so this one asks for the inactive rows
        // alone.
        dialog.chkInativos->click(); // only the inactive one: a single row closes the dialog
        EXPECT_FALSE(d.isVisible());
        return ui::mrNone;
    });
    EXPECT_EQ(dialog.Open(), Lista(std::vector<std::string>{"3"}));
}

TEST_F(PesquisaGlobal5ReportTest, CancelReturnsNothingAndResetsTheParameters)
{
    multiple();
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal5Report"_qs, [&](QDialog&) {
        // All rows are marked before the cancel, so an answer without a list shows that the marks
        // were dropped and not that there were none.
        dialog.b_SelecionarTodos->click();
        return ui::mrCancel;
    });
    EXPECT_EQ(dialog.Open(), std::nullopt);
    EXPECT_FALSE(dialog.parametrosPesquisa.utilizaMultiplasSelecao);
    EXPECT_FALSE(dialog.Query.active());
}

TEST_F(PesquisaGlobal5ReportTest, AnErrorReachesTheCallerWholeInsteadOfAPartialList)
{
    dialog.parametrosPesquisa.Sql = "SELECT NAO_EXISTE FROM KELVO_FIS.EMPRESA";
    testsupport::DialogScript script;
    // The search fails before a modal run starts, so no handler is registered for this call.
    EXPECT_THROW(dialog.Open(), db::SqlError);
    EXPECT_TRUE(dialog.parametrosPesquisa.Sql.empty()) << "reset also on failure";

    // The failed call has reset the parameters, so the multiple selection is set up anew.
    multiple();
    // The query has three columns, so column 7 exists in no row. The fault shows only when the
    // marked rows are collected after OK, and it must come out as an exception and not as a short
    // list.
    dialog.parametrosPesquisa.ResultField = 7;
    script.expectModal(u"F_PesquisaGlobal5Report"_qs, [&](QDialog&) {
        dialog.b_SelecionarTodos->click();
        return ui::mrOk;
    });
    EXPECT_THROW(dialog.Open(), std::out_of_range) << "a result column the query lacks";
}

} // namespace
