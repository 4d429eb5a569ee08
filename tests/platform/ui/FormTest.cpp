/*
 * Drives forms through real key events and modal runs to fix the rules of ui::Form: where Enter
 * and Esc go, how a modal result closes a form, and how controls are found by name. Keyboard tests
 * share a fixture that shows and activates a form first, because focus means nothing in an
 * inactive window. Modal tests either install a DialogScript, which answers in place of the user,
 * or queue an action for the real modal loop. The last test links forms to held database reads,
 * which end when the event loop goes idle.
 */
#include "testsupport/DialogScript.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/Handlers.h"
#include "ui/ModuleApplication.h"
#include "db/HeldReads.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A single-record form: three edits, a memo, an edit and a grid, in this tab order.
class EntryForm : public ui::Form {
public:
    // Qt's default tab order follows the order in which the controls are created, so moving one of
    // these lines changes what the Enter tests expect.
    EntryForm() : ui::Form(u"F_Entry"_s)
    {
        auto* layout = new QVBoxLayout(this);
        Edit1 = ui::make<QLineEdit>(layout, "Edit1");
        Edit2 = ui::make<QLineEdit>(layout, "Edit2");
        Memo1 = ui::make<QPlainTextEdit>(layout, "Memo1");
        Edit3 = ui::make<QLineEdit>(layout, "Edit3");
        Grid = ui::make<QTableView>(layout, "Grid");
        model.setRowCount(2);
        model.setColumnCount(4);
        Grid->setModel(&model);
        setKeyPreview(true);
        setEnterAsTab(true);
    }

    // The form owns the controls through their Qt parent, so these pointers are valid only while
    // it lives.
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPlainTextEdit* Memo1;
    QLineEdit* Edit3;
    QTableView* Grid;
    QStandardItemModel model;
};

// Gives each test a fresh EntryForm that is shown and active. The helpers work on the
// application's focus widget, which is null while no window of the program is active.
class EnterAsTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Pending events are processed so that the focus change has settled before a key is sent. A
    // failed ASSERT leaves only this helper, not the calling test.
    void focus(QWidget* w)
    {
        w->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w);
    }
    // Looks the focus widget up at each call, so repeated calls follow the focus from control to
    // control.
    void enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

    EntryForm form;
};

TEST_F(EnterAsTabTest, EnterMovesToTheNextControlInTabOrder)
{
    focus(form.Edit1);
    enter();
    EXPECT_EQ(QApplication::focusWidget(), form.Edit2);
    // Qt has two codes: Key_Return for the main key, which enter() sends, and Key_Enter for the
    // keypad.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.Memo1) << "the keypad Enter counts too";
}

TEST_F(EnterAsTabTest, MemoKeepsEnterOnlyWhileTheFormSaysSo)
{
    struct Case {
        bool enterInMemos;
        bool staysInMemo;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        form.setEnterInMemos(c.enterInMemos);
        // Both rounds use the same form, so the text of the first must be cleared for the second
        // comparison to hold.
        form.Memo1->clear();
        focus(form.Memo1);
        QTest::keyClicks(form.Memo1, u"ab"_s);
        enter();
        if (c.staysInMemo) {
            EXPECT_EQ(QApplication::focusWidget(), form.Memo1);
            EXPECT_EQ(form.Memo1->toPlainText(), u"ab\n"_s);
        } else {
            EXPECT_EQ(QApplication::focusWidget(), form.Edit3);
            EXPECT_EQ(form.Memo1->toPlainText(), u"ab"_s);
        }
    }
}

TEST_F(EnterAsTabTest, EnterInGridMovesToNextVisibleColumnAndWrapsOnTheSameRow)
{
    form.Grid->setColumnHidden(2, true);
    focus(form.Grid);
    form.Grid->setCurrentIndex(form.model.index(1, 0));
    // With column 2 hidden, Enter goes from 0 to 1, skips to 3, wraps to 0 and reaches 1 again.
    // The row stays 1 throughout, so a wrap does not move to the next record.
    const int expected[] = {1, 3, 0, 1};
    for (int column : expected) {
        enter();
        EXPECT_EQ(QApplication::focusWidget(), form.Grid);
        EXPECT_EQ(form.Grid->currentIndex().row(), 1);
        EXPECT_EQ(form.Grid->currentIndex().column(), column);
    }
}

TEST_F(EnterAsTabTest, GridFollowsTheVisualColumnOrder)
{
    form.Grid->horizontalHeader()->moveSection(3, 0);  // visual order: 3, 0, 1, 2
    focus(form.Grid);
    // Column numbers are those of the model, not screen positions. Column 2 now stands last on
    // screen, so Enter wraps to column 3, which stands first, and then goes on to 0.
    form.Grid->setCurrentIndex(form.model.index(0, 2));
    enter();
    EXPECT_EQ(form.Grid->currentIndex().column(), 3) << "from the last visual column back to the first";
    enter();
    EXPECT_EQ(form.Grid->currentIndex().column(), 0);
}

TEST_F(EnterAsTabTest, EnterInACellEditorCommitsItAndMovesOn)
{
    focus(form.Grid);
    const QModelIndex cell = form.model.index(0, 0);
    form.Grid->setCurrentIndex(cell);
    form.Grid->edit(cell);
    QApplication::processEvents();
    // While a cell is being edited the focus is in a separate editor widget, not in the grid. The
    // check after this makes sure it opened; otherwise the keys would go to the grid itself.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, form.Grid);
    QTest::keyClicks(editor, u"12,50"_s);
    enter();
    // The typed text has to be in the model once the current cell has moved on, so Enter must
    // commit the editor before leaving it.
    EXPECT_EQ(form.model.data(cell).toString(), u"12,50"_s);
    EXPECT_EQ(form.Grid->currentIndex().column(), 1);
}

TEST_F(EnterAsTabTest, WithoutEnterAsTabEnterIsLeftAlone)
{
    form.setEnterAsTab(false);
    focus(form.Edit1);
    enter();
    EXPECT_EQ(QApplication::focusWidget(), form.Edit1);
}

TEST_F(EnterAsTabTest, WithoutKeyPreviewOnlyKeysTheControlLeavesReachTheRule)
{
    // Without key preview the form sees only what the focused control ignores. QLineEdit passes
    // Enter on to its parent, while QPlainTextEdit consumes it, so setEnterInMemos(false) has no
    // effect on the memo here.
    form.setKeyPreview(false);
    focus(form.Edit1);
    enter();
    EXPECT_EQ(QApplication::focusWidget(), form.Edit2) << "a line edit leaves Enter to its form";
    form.setEnterInMemos(false);
    focus(form.Memo1);
    enter();
    EXPECT_EQ(QApplication::focusWidget(), form.Memo1) << "a memo takes Enter before the form sees it";
}

TEST_F(EnterAsTabTest, KeyHookRunsFirstAndCanSwallowTheKey)
{
    int f3 = 0;
    // The hook's return value decides: true swallows the key, false lets it go on to the form's
    // own rules. F3 is therefore counted and stopped, while Enter passes through the hook and
    // still moves the focus.
    form.onKeyPress = [&](QWidget*, QKeyEvent* e) {
        if (e->key() != Qt::Key_F3)
            return false;
        ++f3;
        return true;
    };
    focus(form.Edit1);
    QTest::keyClick(form.Edit1, Qt::Key_F3);
    enter();
    EXPECT_EQ(f3, 1);
    EXPECT_EQ(QApplication::focusWidget(), form.Edit2);
}

TEST_F(EnterAsTabTest, EscapeRunsTheHookClosesOrDoesNothingAsTheFormDecides)
{
    focus(form.Edit1);
    // A plain QDialog closes on Esc; ui::Form must not, unless it is told to.
    QTest::keyClick(form.Edit1, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible()) << "a form without Esc handling stays open";

    int escapes = 0;
    form.onEscape = [&] { ++escapes; };
    QTest::keyClick(form.Edit1, Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
    EXPECT_TRUE(form.isVisible());

    // The hook is removed first, so that the closing seen next comes from setEscapeCloses alone.
    form.onEscape = nullptr;
    form.setEscapeCloses(true);
    QTest::keyClick(form.Edit1, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

// A dialog with OK and Cancel, whose close query can refuse.
class OkCancelForm : public ui::Form {
public:
    OkCancelForm() : ui::Form(u"Filter5"_s)
    {
        SpeedButton2 = ui::makeSpeedButton(this, "SpeedButton2", u"&OK"_s);
        SpeedButton1 = ui::makeSpeedButton(this, "SpeedButton1", u"&Cancela"_s);
        // The buttons only set a result; during a modal run that is what asks the form to close,
        // subject to onCloseQuery.
        ui::onClick(SpeedButton2, this, [this] { setModalResult(ui::mrOk); });
        ui::onClick(SpeedButton1, this, [this] { setModalResult(ui::mrCancel); });
        onShow = [this] { ++shows; };
        onCloseQuery = [this] { return allowClose; };
    }

    QAbstractButton* SpeedButton2;
    QAbstractButton* SpeedButton1;
    int shows = 0;
    bool allowClose = true;
};

TEST(ModalFormTest, ScriptedRunReturnsTheResultTheFormSet)
{
    OkCancelForm form;
    testsupport::DialogScript script;
    // The script must exist before showModal, which then runs the handler in place of the user.
    // Returning mrNone adds no answer of its own, so the result is the one the clicked button set.
    script.expectModal(u"Filter5"_s, [](QDialog& d) {
        ui::control<QAbstractButton>(&d, u"SpeedButton2"_s)->click();
        return ui::mrNone;
    });
    EXPECT_EQ(form.showModal(), ui::mrOk);
    EXPECT_EQ(form.shows, 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.inModalRun());
}

TEST(ModalFormTest, ScriptedRunCanAnswerForTheUser)
{
    OkCancelForm form;
    testsupport::DialogScript script;
    // Any result other than mrNone would be the user's answer; here mrCancel ends the run without
    // a button being clicked.
    script.expectModal(u"Filter5"_s, [](QDialog&) { return ui::mrCancel; });
    EXPECT_EQ(form.showModal(), ui::mrCancel);
    EXPECT_FALSE(form.isVisible());
}

TEST(ModalFormTest, RefusedCloseKeepsTheFormOpenAndClearsTheResult)
{
    OkCancelForm form;
    form.allowClose = false;
    ui::ModalResult result = ui::mrNone;
    // The macro passes only if the statement raises exactly one non-fatal failure containing the
    // given text. A failing EXPECT inside the handler would add a second one and so is noticed as
    // well.
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::DialogScript script;
            script.expectModal(u"Filter5"_s, [&form](QDialog&) {
                // The click sets mrOk, the close query refuses, and the result has to fall back to
                // mrNone so that a later close does not report a stale OK. The handler then
                // returns with the form open, which the script reports, and showModal gives
                // mrCancel.
                form.SpeedButton2->click();
                EXPECT_TRUE(form.isVisible());
                EXPECT_EQ(form.modalResult(), ui::mrNone);
                return ui::mrNone;
            });
            result = form.showModal();
        },
        "still open");
    EXPECT_EQ(result, ui::mrCancel);
}

TEST(ModalFormTest, UnexpectedModalFormFails)
{
    OkCancelForm form;
    // The script expects no form at all, so the run has to fail with a message that names the one
    // that appeared.
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::DialogScript script;
            form.showModal();
        },
        "Filter5");
}

TEST(ModalFormTest, RealModalRunEndsWithTheModalResult)
{
    struct Case {
        std::function<void(OkCancelForm&)> act;
        ui::ModalResult expected;
    };
    const Case cases[] = {
        {[](OkCancelForm& f) { f.SpeedButton2->click(); }, ui::mrOk},
        {[](OkCancelForm& f) { f.setModalResult(ui::mrYes); }, ui::mrYes},
        {[](OkCancelForm& f) { f.close(); }, ui::mrCancel},
        {[](OkCancelForm& f) { f.reject(); }, ui::mrCancel},
    };
    for (const Case& c : cases) {
        OkCancelForm form;
        // No script is installed, so showModal blocks in its own event loop. The zero timer fires
        // only once that loop runs, which puts the action inside the modal run; calling it
        // beforehand would leave nothing to end the wait.
        QTimer::singleShot(0, &form, [&] { c.act(form); });
        EXPECT_EQ(form.showModal(), c.expected);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.shows, 1);
    }
}

TEST(ModalFormTest, SettingAResultOutsideAModalRunDoesNotClose)
{
    OkCancelForm form;
    form.showModeless();
    // Without a modal run the result is merely stored, and the form stays open until it is closed
    // explicitly.
    form.setModalResult(ui::mrOk);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.modalResult(), ui::mrOk);
    form.close();
}

TEST(ControlLookupTest, MakeNamesControlsAndLookupFindsThemByName)
{
    ui::Form form(u"F_Lookup"_s);
    auto* button = ui::make<QPushButton>(&form, "B_Grava", u"&Grava"_s);
    EXPECT_EQ(button->parent(), &form);
    EXPECT_EQ(button->text(), u"&Grava"_s);
    EXPECT_EQ(ui::findControl<QPushButton>(&form, u"B_Grava"_s), button);
    // Name and type must both match: the name exists, but on a push button. findControl returns
    // null for a miss, while control throws.
    EXPECT_EQ(ui::findControl<QLineEdit>(&form, u"B_Grava"_s), nullptr);
    EXPECT_THROW(ui::control<QPushButton>(&form, u"B_Sair"_s), std::logic_error);
}

} // namespace

// A read a server session holds for a dataset (db/HeldReads.h) ends when the program's event loop
// waits for the user, while a form of the module lives.
TEST(FormIdleTest, HeldReadsEndWhenTheEventLoopWaitsWhileAFormLives)
{
    int ended = 0;
    // Only the address matters: it identifies the held read, and the same pointer has to be given
    // to releaseRead.
    const int key = 0;
    // Runs a nested loop for 20 ms. With nothing to do until the timer fires, the loop goes to
    // wait, and that is the moment the test is about.
    auto waitBriefly = [] {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    };
    {
        // The form is never shown; its being alive is enough for the loop to be watched.
        EntryForm form;
        db::holdRead(&key, [&] { ++ended; });
        waitBriefly();
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(db::anyHeldReads());
        waitBriefly(); // nothing held: nothing to end
        EXPECT_EQ(ended, 1);
    }
    // Without a form the module does not watch the loop.
    db::holdRead(&key, [&] { ++ended; });
    waitBriefly();
    EXPECT_EQ(ended, 1);
    // The callback refers to the local counter, so the read must not stay held after this test
    // returns.
    db::releaseRead(&key);
}
