/*
 * Drives forms built on the framework's base classes with synthetic key presses, clicks and
 * scripted modal runs, then checks focus, visibility, modal results and the SQL behind a grid. The
 * keyboard tests show and activate the form first, because focus moves only in the active window.
 * The consult form test takes its rows from the fixture's database and passes them through a query
 * and a data source to a grid, so a change of SQL shows up as a change in the displayed rows.
 */
#include "db/Query.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_Consult_Form5.h"
#include "framework/TF_Single_Form5.h"
#include "framework/TFilter5.h"
#include "ui/ModuleApplication.h"
#include "FormsFixture.h"
#include "GridText.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace framework;

namespace {

// A descendant with an edit, a memo and a second edit, in tab order.
template <class Base>
class WithControls : public Base {
public:
    WithControls() : Base(QStringLiteral("F_Teste"))
    {
        first = new QLineEdit(this);
        memo = new QPlainTextEdit(this);
        last = new QLineEdit(this);
        // The casts give the list one element type, which a braced list in a range-for needs.
        // layoutCliente() is qualified with Base because unqualified names are not looked up in a
        // dependent base class.
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(memo), static_cast<QWidget*>(last)})
            Base::layoutCliente()->addWidget(w);
    }
    QLineEdit* first;
    QPlainTextEdit* memo;
    QLineEdit* last;
};

void showActive(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    w.activateWindow();
    // A failed ASSERT leaves only this helper, so the calling test would still go on to its own
    // checks.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

} // namespace

TEST(FormBases, EnterMovesOnInTheSingleFormButTheMemoKeepsIt)
{
    WithControls<TF_Single_Form5> form;
    showActive(form);
    form.first->setFocus();
    QTest::keyClick(form.first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.memo);
    form.memo->setPlainText(u"a"_qs);
    // setPlainText() leaves the cursor at the start. Moving it to the end makes Enter turn "a"
    // into "a\n" and not "\na".
    form.memo->moveCursor(QTextCursor::End);
    QTest::keyClick(form.memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.memo);
    EXPECT_EQ(form.memo->toPlainText(), u"a\n"_qs);
}

TEST(FormBases, EnterLeavesTheMemoInTheFilterDialog)
{
    WithControls<TFilter5> form;
    showActive(form);
    form.memo->setFocus();
    QTest::keyClick(form.memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.last);
    EXPECT_EQ(form.memo->toPlainText(), QString());
}

TEST(FormBases, FilterButtonsEndTheModalRunWithOkOrCancel)
{
    testsupport::DialogScript script;
    TFilter5 form;
    script.expectModal(u"Filter5"_qs, [&](QDialog&) {
        form.SpeedButton2->click();
        // The handler itself answers mrNone, so the result that showModal() gives comes from the
        // button's click.
        return ui::mrNone;
    });
    EXPECT_EQ(form.showModal(), ui::mrOk);
    script.expectModal(u"Filter5"_qs, [&](QDialog&) {
        form.SpeedButton1->click();
        return ui::mrNone;
    });
    EXPECT_EQ(form.showModal(), ui::mrCancel);
}

TEST(FormBases, EscClosesTheSingleFormThroughItsExitButton)
{
    WithControls<TF_Single_Form5> form;
    int exits = 0;
    QObject::connect(form.B_Sair, &QToolButton::clicked, [&] { ++exits; });
    showActive(form);
    form.last->setFocus();
    QTest::keyClick(form.last, Qt::Key_Escape);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(form.isVisible());
}

TEST(FormBases, TheShownSingleFormIsRecordedUntilOneIsDestroyed)
{
    // The flag is a global that another test may have set, so it is cleared before the creation
    // that must set it.
    FormularioCriado = false;
    TF_Single_Form5* global = nullptr;
    ui::ModuleApplication::instance().createForm(global);
    EXPECT_TRUE(FormularioCriado);
    global->show();
    EXPECT_EQ(FormAtual, "F_Single_Form5");
    ui::ModuleApplication::instance().freeForm(global);
    EXPECT_EQ(FormAtual, "");
}

class ConsultFormTest : public FormsFixture {};

TEST_F(ConsultFormTest, TwoTitleClicksAppendTheMarkersOnceAndThenReplaceTheOrdering)
{
    addCompanies();
    TF_Consult_Form5 form;
    EXPECT_FALSE(form.b_grafico->isVisibleTo(&form));
    db::Query query;
    query.setSql("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM KELVO_FIS.EMPRESA");
    db::DataSource source(&query);
    auto* grid = new ui::DataGrid(&form);
    grid->setAutoColumns(true);
    grid->setDataSource(&source);
    query.open();
    // The first click adds three lines to the single one: both markers and the ordering, four in
    // all. The second click swaps only the last line, so the size stays 4.
    form.CliqueTitulo(grid, "RAZAO_SOCIAL");
    EXPECT_EQ(query.sql(), (std::vector<std::string>{"SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM KELVO_FIS.EMPRESA",
                                                     "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                                                     "ORDER BY \"RAZAO_SOCIAL\""}));
    // Rows count from 0. By name the order is Alfa Comércio, Alfaiataria, Beta, Gama, so row 1 is
    // Alfaiataria; by code, row 1 is company 2, Beta.
    EXPECT_EQ(gridText(grid, 1, 1), u"Alfaiataria Delta"_qs);
    form.CliqueTitulo(grid, "CODIGO_EMPRESA");
    EXPECT_EQ(query.sql().size(), 4u);
    EXPECT_EQ(query.sql().back(), "ORDER BY \"CODIGO_EMPRESA\"");
    EXPECT_TRUE(query.active());
    EXPECT_EQ(gridText(grid, 1, 1), u"Beta D'Ávila Indústria"_qs);
}

TEST_F(ConsultFormTest, EnterInAGridStepsToTheNextColumnAndWraps)
{
    addCompanies();
    TF_Single_Form5 form;
    db::Query query;
    query.setSql("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM KELVO_FIS.EMPRESA");
    db::DataSource source(&query);
    auto* grid = new ui::DataGrid(form.areaCliente());
    grid->setAutoColumns(true);
    form.layoutCliente()->addWidget(grid);
    grid->setDataSource(&source);
    query.open();
    showActive(form);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().column(), 1);
    // The query has two columns, so the second Enter starts from the last one and must come back
    // to column 0 without giving the focus away.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().column(), 0);
    EXPECT_EQ(QApplication::focusWidget(), grid);
}
