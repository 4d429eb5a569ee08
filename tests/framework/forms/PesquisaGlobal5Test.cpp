/*
 * Plays the user of the global search dialog and checks the value Open() returns, the SQL it
 * builds and the rows in its grid. Each test registers a handler for the modal run, then calls
 * Open(), which wraps the caller's SQL, opens the query and shows the dialog. The handler types,
 * clicks or reads while the dialog is up. When it answers mrNone, the result comes from what it
 * did in the dialog. One dialog object serves all the openings of a test, so some of its state
 * carries over between them.
 */
#include "framework/TF_PesquisaGlobal5.h"
#include "FormsFixture.h"
#include "GridText.h"

#include "db/SqlError.h"
#include "ui/ModuleApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace framework;

namespace {

// Joins the lines of the query's SQL with a line break after each, the last included, so the
// expected texts have to end in one too.
std::string sqlOf(const db::Query& q)
{
    std::string s;
    for (const auto& l : q.sql())
        s += l + "\n";
    return s;
}

// Lists the entries in the order the box shows them, so a comparison also checks their order.
QStringList columnItems(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

class PesquisaGlobal5Test : public FormsFixture {
protected:
    PesquisaGlobal5Test() { addCompanies(); }

    // Types the word, chooses the operator and presses the search button.
    static void search(TF_PesquisaGlobal5& f, const QString& word, const QString& op)
    {
        // The word comes first because the search button is enabled only while there is one, and a
        // click on a disabled button does nothing.
        f.Word_Search->setText(word);
        // On a list that cannot be edited, setCurrentText() changes the selection only if the text
        // is one of the entries. A misspelt operator would silently leave the former one in place.
        f.ComboBox2->setCurrentText(op);
        f.B_Localiza->click();
    }

    TF_PesquisaGlobal5 dialog;
};

TEST_F(PesquisaGlobal5Test, OpenWrapsTheCallersSqlBetweenTheMarkersAndOrdersByTheTrimmedField)
{
    testsupport::DialogScript script;
    std::string shown;
    script.expectModal(u"F_PesquisaGlobal5"_qs, [&](QDialog&) {
        // The SQL is copied during the modal run, in the state the user would be looking at.
        shown = sqlOf(dialog.Query);
        return ui::mrCancel;
    });
    // After the SQL come the result column 1, the default search column 2, the default operator 3,
    // the style and the order field. The blanks around the field name are there to be trimmed, and
    // the line break in the SQL must survive the wrapping.
    dialog.Open(kEmpresas + "\nWHERE CODIGO_EMPRESA > 0", 1, 2, 3, pgWordSearch, "  RAZAO_SOCIAL ");
    EXPECT_EQ(shown, "SELECT * FROM (\n" + kEmpresas +
                         "\nWHERE CODIGO_EMPRESA > 0\n)\n/* Clausula WHERE */\n/* Clausula ORDER BY */\n"
                         "ORDER BY \"RAZAO_SOCIAL\"\n");
    EXPECT_FALSE(dialog.Query.active()) << "the query is closed when Open returns";
}

TEST_F(PesquisaGlobal5Test, OkReturnsTheResultColumnOfTheCurrentRowAndCancelReturnsNull)
{
    // The cases differ in the row, the result column and the button. Both column numbers and rows
    // count from 1, and a code comes back as a 64-bit integer.
    struct Case {
        const char* what;
        int row; // 1-based row made current
        int resultField;
        ui::ModalResult answer;
        db::Value expected;
    } cases[] = {
        {"first column of the second row", 2, 1, ui::mrOk, db::Value(std::int64_t{2})},
        {"second column of the fourth row", 4, 2, ui::mrOk, db::Value("Alfaiataria Delta")},
        {"cancel", 2, 1, ui::mrCancel, db::Value()},
    };
    for (const auto& c : cases) {
        // A new script for each case keeps the expected modal run of one case apart from the next.
        testsupport::DialogScript script;
        script.expectModal(u"F_PesquisaGlobal5"_qs, [&](QDialog&) {
            EXPECT_EQ(gridRows(dialog.DBGrid1), 4);
            dialog.Query.setRecNo(c.row);
            (c.answer == ui::mrOk ? dialog.B_OK : dialog.B_Cancela)->click();
            return ui::mrNone;
        });
        // Ordering by code puts company n in row n, so row 2 gives code 2 and the second column of
        // row 4 gives "Alfaiataria Delta". For the cancel case the row is chosen as well, to show
        // that it is ignored.
        const db::Value r = dialog.Open(kEmpresas, c.resultField, 2, 3, pgWordSearch, "CODIGO_EMPRESA");
        EXPECT_EQ(r, c.expected) << c.what;
    }
}

TEST_F(PesquisaGlobal5Test, SingleStyleHidesTheSearchPanelFocusesTheGridAndEscCancels)
{
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal5"_qs, [&](QDialog& d) {
        EXPECT_EQ(dialog.tag(), 0);
        EXPECT_FALSE(dialog.Panel1->isVisible());
        EXPECT_FALSE(dialog.B_Localiza->isVisible());
        EXPECT_FALSE(dialog.Pesquisar1->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
        // With the search panel hidden the grid holds the focus, so Esc has to work from there and
        // end the run without a value.
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        return ui::mrNone;
    });
    EXPECT_TRUE(dialog.Open(kEmpresas, 1, 2, 3, pgSingle).isNull());
}

TEST_F(PesquisaGlobal5Test, EnterInTheGridChoosesTheCurrentRow)
{
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal5"_qs, [&](QDialog&) {
        // Row 3 is made current before Enter. Result column 2 then gives the name of company 3 and
        // not its code.
        dialog.Query.setRecNo(3);
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
        return ui::mrNone;
    });
    EXPECT_EQ(dialog.Open(kEmpresas, 2, 2, 3, pgSingle, "CODIGO_EMPRESA"), db::Value("Gama Alimentos"));
}

TEST_F(PesquisaGlobal5Test, ASearchFindingOneRowClosesWithThatRow)
{
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal5"_qs, [&](QDialog&) {
        EXPECT_EQ(dialog.tag(), 1);
        EXPECT_EQ(QApplication::focusWidget(), dialog.Word_Search);
        // "gama" in small letters matches only "Gama Alimentos". The search leaves one row, closes
        // the dialog by itself and returns code 3, so no OK is needed.
        dialog.Word_Search->setText(u"gama"_qs);
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return); // Enter in the word searches
        return ui::mrNone;
    });
    EXPECT_EQ(dialog.Open(kEmpresas, 1, 2, 3, pgWordSearch), db::Value(std::int64_t{3}));
}

TEST_F(PesquisaGlobal5Test, SeveralRowsLeaveTheDialogOpenOnTheFirstAndNoneLeavesItEmpty)
{
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal5"_qs, [&](QDialog& d) {
        // Two names begin with "alfa": "Alfa Comércio Ltda" and "Alfaiataria Delta". With a choice
        // left to make, the dialog stays open on the first of them.
        search(dialog, u"alfa"_qs, u"Iniciado"_qs);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(gridRows(dialog.DBGrid1), 2);
        EXPECT_EQ(dialog.Query.recNo(), 1);
        // Finding nothing must not close the dialog either, since the user may want to try another
        // word.
        search(dialog, u"zzz"_qs, u"Contendo"_qs);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(gridRows(dialog.DBGrid1), 0);
        // With no row there is no current value to return, so this OK ends the run with the same
        // Null as a cancel.
        dialog.B_OK->click();
        return ui::mrNone;
    });
    EXPECT_TRUE(dialog.Open(kEmpresas, 1, 2, 1, pgWordSearch, "RAZAO_SOCIAL").isNull())
        << "OK on an empty result gives Null";
}

TEST_F(PesquisaGlobal5Test, SearchingTwiceReplacesTheConditionAndATitleClickKeepsIt)
{
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal5"_qs, [&](QDialog&) {
        // The first search leaves a condition in the SQL. The second must put its own in that
        // place, since a second WHERE line would break the statement.
        search(dialog, u"a"_qs, u"Contendo"_qs);
        search(dialog, u"alfa"_qs, u"Iniciado"_qs);
        EXPECT_EQ(sqlOf(dialog.Query), "SELECT * FROM (\n" + kEmpresas +
                                           "\n)\n/* Clausula WHERE */\nWHERE Upper(\"RAZAO_SOCIAL\") LIKE :PALAVRA_PESQUISA\n"
                                           "/* Clausula ORDER BY */\nORDER BY \"RAZAO_SOCIAL\"\n");
        EXPECT_EQ(gridText(dialog.DBGrid1, 0, 1), u"Alfa Comércio Ltda"_qs);
        // Only the line after the ORDER BY marker changes. The condition and its bound word stay,
        // so the same two companies come back, now in the order of their codes, 1 and 4.
        dialog.DBGrid1TitleClick("CODIGO_EMPRESA");
        EXPECT_EQ(sqlOf(dialog.Query), "SELECT * FROM (\n" + kEmpresas +
                                           "\n)\n/* Clausula WHERE */\nWHERE Upper(\"RAZAO_SOCIAL\") LIKE :PALAVRA_PESQUISA\n"
                                           "/* Clausula ORDER BY */\nORDER BY \"CODIGO_EMPRESA\"\n");
        EXPECT_EQ(gridRows(dialog.DBGrid1), 2);
        EXPECT_EQ(gridText(dialog.DBGrid1, 0, 0), u"1"_qs);
        EXPECT_EQ(gridText(dialog.DBGrid1, 1, 0), u"4"_qs);
        return ui::mrCancel;
    });
    dialog.Open(kEmpresas, 1, 2, 1, pgWordSearch, "RAZAO_SOCIAL");
}

TEST_F(PesquisaGlobal5Test, OrderFieldHoldsUntilTheFirstTitleClick)
{
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal5"_qs, [&](QDialog&) {
        // By name, row 0 is "Alfa Comércio Ltda" and row 3 is "Gama Alimentos". After the title
        // click row 1 is company 2, Beta, where the order by name had "Alfaiataria Delta".
        EXPECT_EQ(gridText(dialog.DBGrid1, 0, 1), u"Alfa Comércio Ltda"_qs);
        EXPECT_EQ(gridText(dialog.DBGrid1, 3, 1), u"Gama Alimentos"_qs);
        dialog.DBGrid1TitleClick("CODIGO_EMPRESA");
        EXPECT_EQ(gridText(dialog.DBGrid1, 1, 1), u"Beta D'Ávila Indústria"_qs);
        return ui::mrCancel;
    });
    dialog.Open(kEmpresas, 1, 2, 1, pgSingle, "RAZAO_SOCIAL");
}

TEST_F(PesquisaGlobal5Test, AQuoteInTheWordFindsItsRowAndChangesNoSql)
{
    testsupport::DialogScript script;
    std::string sqlDuringSearch;
    script.expectModal(u"F_PesquisaGlobal5"_qs, [&](QDialog&) {
        dialog.Word_Search->setText(u"d'ávila"_qs);
        dialog.ComboBox2->setCurrentText(u"Contendo"_qs);
        // The hook records the SQL at the moment the search opens the query, because the query is
        // closed again by the time Open() returns. Setting it replaces the handler that was there,
        // so it calls QueryAfterOpen() itself to keep the dialog's own step.
        dialog.Query.afterOpen = [&](db::Query& q) {
            sqlDuringSearch = sqlOf(q);
            dialog.QueryAfterOpen();
        };
        dialog.B_Localiza->click();
        return ui::mrNone;
    });
    // The single match closes the dialog, and result column 2 gives the full name with its quote.
    EXPECT_EQ(dialog.Open(kEmpresas, 2, 2, 1, pgWordSearch), db::Value("Beta D'Ávila Indústria"));
    // The word travels as the bound parameter PALAVRA_PESQUISA, so its quote never becomes part of
    // the statement. The caller's SQL has no single quote of its own, so finding one here would
    // mean the word had been pasted in.
    EXPECT_EQ(sqlDuringSearch.find('\''), std::string::npos) << sqlDuringSearch;
}

TEST_F(PesquisaGlobal5Test, CaseButtonsDecideWhetherCapitalsMatter)
{
    struct Case {
        // A pointer to member lets the table name a button without an object. It is applied to the
        // fixture's dialog inside the handler.
        QRadioButton* TF_PesquisaGlobal5::*button;
        const char* word;
        int rows;
    } cases[] = {
        {&TF_PesquisaGlobal5::RadioMaiuscula, "ALFA", 2},
        {&TF_PesquisaGlobal5::RadioMinuscula, "ALFA", 2},
        {&TF_PesquisaGlobal5::RadioIdentico, "ALFA", 0},
        {&TF_PesquisaGlobal5::RadioIdentico, "Alfa", 2},
    };
    // With the upper and the lower case button "ALFA" finds both companies whose names contain
    // "Alfa". With the identical one it finds none, while "Alfa" finds the same two.
    for (const auto& c : cases) {
        testsupport::DialogScript script;
        script.expectModal(u"F_PesquisaGlobal5"_qs, [&](QDialog&) {
            (dialog.*c.button)->setChecked(true);
            search(dialog, QString::fromUtf8(c.word), u"Contendo"_qs);
            EXPECT_EQ(gridRows(dialog.DBGrid1), c.rows) << c.word;
            return ui::mrCancel;
        });
        dialog.Open(kEmpresas, 1, 2, 1, pgWordSearch);
    }
}

TEST_F(PesquisaGlobal5Test, DefaultOperatorOneIsIniciadoAndTheSearchButtonFollowsTheWord)
{
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal5"_qs, [&](QDialog&) {
        EXPECT_EQ(dialog.ComboBox2->currentText(), u"Iniciado"_qs);
        EXPECT_EQ(dialog.ComboBox1->currentText(), u"RAZAO_SOCIAL"_qs);
        // Clearing the word must disable the button and typing must enable it again. No search is
        // started, so the "x" is still there at the next opening.
        dialog.Word_Search->clear();
        EXPECT_FALSE(dialog.B_Localiza->isEnabled());
        dialog.Word_Search->setText(u"x"_qs);
        EXPECT_TRUE(dialog.B_Localiza->isEnabled());
        return ui::mrCancel;
    });
    dialog.Open(kEmpresas, 1, 2, 1, pgWordSearch);
    // The second opening uses the same dialog with other defaults: operator 4 selects "=" in place
    // of the former "Iniciado", while the word from the first run is kept.
    script.expectModal(u"F_PesquisaGlobal5"_qs, [&](QDialog&) {
        EXPECT_EQ(dialog.ComboBox2->currentText(), u"="_qs);
        EXPECT_EQ(dialog.Word_Search->text(), u"x"_qs) << "the word stays from the last opening";
        return ui::mrCancel;
    });
    dialog.Open(kEmpresas, 1, 1, 4, pgWordSearch);
}

TEST_F(PesquisaGlobal5Test, ARowidColumnIsNeitherShownNorOffered)
{
    // The SQL below selects ROWID, a column that SQLite gives its tables without a declaration, so
    // the case depends on that backend.
    KELVO_SQLITE_ONLY(testdb::kRowid);
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal5"_qs, [&](QDialog&) {
        EXPECT_EQ(columnItems(dialog.ComboBox1), (QStringList{u"CODIGO_EMPRESA"_qs, u"RAZAO_SOCIAL"_qs}));
        // The default search column is 1, and in this SELECT that is ROWID. As the box does not
        // offer it, the selection stays empty and does not slip to the next column.
        EXPECT_EQ(dialog.ComboBox1->currentIndex(), -1) << "the default named ROWID: nothing chosen";
        EXPECT_FALSE(showsField(dialog.DBGrid1, "ROWID"));
        EXPECT_EQ(shownFields(dialog.DBGrid1), (std::vector<std::string>{"CODIGO_EMPRESA", "RAZAO_SOCIAL"}));
        dialog.Query.setRecNo(2);
        dialog.B_OK->click();
        return ui::mrNone;
    });
    // The result column counts the columns of the SELECT and not those in sight: ROWID is 1, so 2
    // means CODIGO_EMPRESA, and the second row gives code 2.
    const db::Value r = dialog.Open("SELECT ROWID, CODIGO_EMPRESA, RAZAO_SOCIAL FROM KELVO_FIS.EMPRESA", 2, 1, 1,
                                    pgWordSearch, "CODIGO_EMPRESA");
    EXPECT_EQ(r, db::Value(std::int64_t{2}));
}

TEST_F(PesquisaGlobal5Test, AnSqlErrorWhileOpeningReachesTheCallerBeforeTheDialogShows)
{
    testsupport::DialogScript script; // no modal run expected
    // The caller's own SQL is at fault, so the exception goes straight to the caller, and the
    // query must be left closed.
    EXPECT_THROW(dialog.Open("SELECT NAO_EXISTE FROM KELVO_FIS.EMPRESA", 1, 1, 1, pgWordSearch), db::SqlError);
    EXPECT_FALSE(dialog.Query.active());
}

TEST_F(PesquisaGlobal5Test, AnSqlErrorDuringASearchGoesToTheErrorHandlerAndTheDialogStaysOpen)
{
    std::vector<std::string> handled;
    // The handler collects the message of each exception that reaches the application. It holds a
    // reference to the local list, so it has to be removed before the test ends.
    ui::ModuleApplication::instance().setExceptionHandler(
        [&](QObject*, const std::exception& e) { handled.emplace_back(e.what()); });
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal5"_qs, [&](QDialog& d) {
        // A comparison the database cannot run: the column list offers only real fields, so
        // the fault is forced through the operator list.
        dialog.ComboBox2->addItem(u"LIKE"_qs);
        dialog.ComboBox2->setCurrentText(u"LIKE"_qs);
        dialog.Word_Search->setText(u"a"_qs);
        // The exception must not leave the modal run through this click. It goes to the handler,
        // and the dialog stays usable for another attempt.
        dialog.B_Localiza->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
        // The extra operator is taken out again, so the list is back to its own entries before the
        // dialog closes.
        dialog.ComboBox2->removeItem(dialog.ComboBox2->count() - 1);
        return ui::mrCancel;
    });
    dialog.Open(kEmpresas, 1, 2, 1, pgWordSearch);
    ui::ModuleApplication::instance().removeExceptionHandler();
    // The handler is already removed at this point, so a failed assertion cannot leave it
    // installed for later tests. Exactly one message is expected, which rules out a fault reported
    // twice.
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_NE(handled[0].find("LIKE"), std::string::npos);
}

TEST_F(PesquisaGlobal5Test, ClickingATitleInTheGridReordersByItsColumn)
{
    testsupport::DialogScript script;
    script.expectModal(u"F_PesquisaGlobal5"_qs, [&](QDialog&) {
        EXPECT_EQ(gridText(dialog.DBGrid1, 1, 1), u"Beta D'Ávila Indústria"_qs);
        QHeaderView* titles = dialog.DBGrid1->horizontalHeader();
        const int column = dialog.DBGrid1->columnIndex(u"RAZAO_SOCIAL"_qs);
        // The click goes to the header's viewport, the widget that receives its mouse events. The
        // x position is the left edge of the column's section plus 5 pixels and the y position is
        // half the height, so it lands inside the title wherever the column stands.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
        EXPECT_EQ(dialog.Query.sql().back(), "ORDER BY \"RAZAO_SOCIAL\"");
        // The same cell, row 1, held Beta while the order was by code. A changed name there shows
        // that the query was opened again and not only that its text was edited.
        EXPECT_EQ(gridText(dialog.DBGrid1, 1, 1), u"Alfaiataria Delta"_qs);
        return ui::mrCancel;
    });
    dialog.Open(kEmpresas, 1, 2, 1, pgSingle, "CODIGO_EMPRESA");
}

} // namespace
