/*
 * Exercises the ui helpers on live Qt widgets: switching a container's controls between editable
 * and not, date entry, radio groups, buttons, tab sheets, popup menus and the wait cursor. The
 * tests build their controls, drive them by setter, key or click, and read the state back from Qt
 * or from a QSignalSpy. Widgets are local to each test, but the override cursor belongs to the
 * whole application and has to be gone again when its test ends.
 */
#include "ui/Controls.h"
#include "ui/DateEdit.h"
#include "ui/EditSwitch.h"
#include "ui/Form.h"
#include "ui/RadioGroup.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

TEST(EditSwitchTest, ContainerSwitchMakesEditsReadOnlyAndDisablesOtherControls)
{
    ui::Form form(u"F_Edit"_s);
    auto* panel = ui::make<QFrame>(&form, "Panel1");
    auto* edit = ui::make<QLineEdit>(panel, "Edit1");
    auto* memo = ui::make<QPlainTextEdit>(panel, "Memo1");
    auto* group = ui::make<QGroupBox>(panel, "GroupBox1");
    auto* check = ui::make<QCheckBox>(group, "CheckBox1");
    auto* combo = ui::make<QComboBox>(group, "ComboBox1");
    // An editable combo box holds a QLineEdit of its own, which a search for line edits below the
    // panel could also meet. The checks further down require that it is left alone.
    combo->setEditable(true);
    auto* date = ui::make<ui::DateEdit>(group, "DataInicial");
    auto* pages = ui::make<QTabWidget>(panel, "PageControl1");
    QWidget* sheet = ui::addTabSheet(pages, "TabSheet1", u"Geral"_s);
    auto* sheetEdit = ui::make<QLineEdit>(sheet, "Edit2");
    auto* speed = ui::makeSpeedButton(panel, "B_Grava", u"&Grava"_s);

    // One call on the panel reaches controls at any depth used here, such as Edit2 on a tab sheet
    // and CheckBox1 in a group box. The containers themselves must stay enabled: Qt disables every
    // child of a disabled widget, and Edit1 would then no longer be merely read-only.
    ui::setContainerEditable(panel, false);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(edit->isEnabled());
    // A memo is switched through its enabled state, unlike a line edit, so its read-only flag must
    // not move.
    EXPECT_FALSE(memo->isEnabled());
    EXPECT_FALSE(memo->isReadOnly());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_FALSE(date->isEnabled());
    EXPECT_TRUE(sheetEdit->isReadOnly());
    EXPECT_FALSE(speed->isEnabled());
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_TRUE(group->isEnabled());
    EXPECT_TRUE(pages->isEnabled());
    EXPECT_TRUE(combo->isEnabled()) << "a plain combo box is not switched";
    EXPECT_FALSE(combo->lineEdit()->isReadOnly()) << "a combo box's own edit is not a control of the form";

    ui::setContainerEditable(panel, true);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_TRUE(memo->isEnabled());
    EXPECT_TRUE(check->isEnabled());
    EXPECT_TRUE(date->isEnabled());
    EXPECT_FALSE(sheetEdit->isReadOnly());
    EXPECT_TRUE(speed->isEnabled());
}

TEST(EditSwitchTest, ControlMayChooseItsOwnSwitch)
{
    QComboBox lookup;
    EXPECT_EQ(ui::editSwitchOf(&lookup), ui::EditSwitch::None);
    // An explicit choice replaces the default for the type: a combo box has no switch until it is
    // given one, and from then on setEditable acts on it.
    ui::setEditSwitch(&lookup, ui::EditSwitch::Enabled);
    EXPECT_TRUE(ui::setEditable(&lookup, false));
    EXPECT_FALSE(lookup.isEnabled());

    QLineEdit masked;
    // The input mask is what sets this edit apart from the plain line edits above, which turned
    // read-only and stayed enabled.
    masked.setInputMask(u"99999-999"_s);
    EXPECT_EQ(ui::editSwitchOf(&masked), ui::EditSwitch::Enabled) << "masked edits are disabled, not read-only";
}

TEST(DateEditTest, ReadsAndWritesDayMonthYearAndAcceptsEmpty)
{
    ui::DateEdit edit;
    EXPECT_TRUE(edit.isEmpty());
    // Empty counts as valid although date() returns an invalid QDate. Code that needs a date has
    // to ask isEmpty() too, since hasValidDate() alone does not promise one.
    EXPECT_TRUE(edit.hasValidDate());
    EXPECT_FALSE(edit.date().isValid());

    edit.setDate(QDate(2024, 2, 29));
    EXPECT_EQ(edit.text(), u"29/02/2024"_s);
    EXPECT_EQ(edit.date(), QDate(2024, 2, 29));

    edit.setDate(QDate());
    EXPECT_TRUE(edit.isEmpty());
}

TEST(DateEditTest, TypedTextsParseByTheFixedForm)
{
    struct Case {
        const char16_t* typed;
        QDate expected;
        bool valid;
    };
    // Only digits are typed; the edit supplies the separators, so 01012024 reads as 01/01/2024.
    // The third case is complete but names 31 February, the fourth stops after day and month, and
    // both give no date and count as invalid, unlike the empty text.
    const Case cases[] = {
        {u"01012024", QDate(2024, 1, 1), true},
        {u"31122023", QDate(2023, 12, 31), true},
        {u"31022024", QDate(), false},
        {u"0101", QDate(), false},
        {u"", QDate(), true},
    };
    for (const Case& c : cases) {
        ui::DateEdit edit;
        edit.show();
        edit.setFocus();
        // The cursor position decides which digit place the first key fills, so typing has to
        // start at the beginning.
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, QString::fromUtf16(c.typed));
        EXPECT_EQ(edit.date(), c.expected) << edit.text().toStdString();
        EXPECT_EQ(edit.hasValidDate(), c.valid) << edit.text().toStdString();
    }
}

TEST(DateEditTest, SignalsChangesOfTheDate)
{
    ui::DateEdit edit;
    QSignalSpy spy(&edit, &ui::DateEdit::dateChanged);
    edit.setDate(QDate(2024, 5, 1));
    // Setting the same date again must stay silent: three calls give two signals, one for 1 May
    // and one for the clearing, which carries an invalid date.
    edit.setDate(QDate(2024, 5, 1));
    edit.setDate(QDate());
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toDate(), QDate(2024, 5, 1));
    EXPECT_FALSE(spy.at(1).at(0).toDate().isValid());
}

TEST(RadioGroupTest, ChoosesByItemIndex)
{
    ui::RadioGroup group(u"Tipo"_s);
    group.setItems({u"Entrada"_s, u"Saída"_s, u"Ambas"_s});
    // The spy starts after setItems, so it counts only the choices made below.
    QSignalSpy spy(&group, &ui::RadioGroup::itemIndexChanged);
    EXPECT_EQ(group.itemIndex(), -1);

    group.setItemIndex(2);
    EXPECT_EQ(group.itemIndex(), 2);
    EXPECT_TRUE(group.button(2)->isChecked());

    group.button(0)->click();
    EXPECT_EQ(group.itemIndex(), 0);
    EXPECT_FALSE(group.button(2)->isChecked());

    // Index -1 means no choice. Exclusive Qt buttons normally refuse to uncheck the checked one,
    // so going back to -1 is a case of its own.
    group.setItemIndex(-1);
    EXPECT_EQ(group.itemIndex(), -1);
    EXPECT_FALSE(group.button(0)->isChecked());
    // The changes to 2, 0 and -1 give one signal each, whether they come from the setter or from a
    // click. The move from 2 to 0 toggles two buttons but is reported once.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(2).at(0).toInt(), -1);
    EXPECT_EQ(group.items().at(1), u"Saída"_s);
}

TEST(ControlsTest, SpeedButtonTakesNoFocus)
{
    ui::Form form(u"F_Speed"_s);
    QToolButton* button = ui::makeSpeedButton(&form, "B_Sair", u"&Sair"_s, u"Fechar a tela"_s);
    // Without a focus policy a click leaves the focus in the field being edited, which therefore
    // sees no focus change when the button is used.
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(button->autoRaise());
    EXPECT_EQ(button->toolTip(), u"Fechar a tela"_s);
}

TEST(ControlsTest, TabSheetCaptionAndVisibility)
{
    QTabWidget pages;
    QWidget* sheet = ui::addTabSheet(&pages, "TabGia", u"GIA"_s);
    ui::addTabSheet(&pages, "TabDime", u"DIME"_s);
    EXPECT_EQ(sheet->objectName(), u"TabGia"_s);
    // The caption belongs to the QTabWidget, not to the page, so the helper has to find the tab
    // from the sheet it is given.
    ui::setCaption(sheet, u"Nova GIA"_s);
    EXPECT_EQ(pages.tabText(0), u"Nova GIA"_s);
    ui::setTabSheetVisible(sheet, false);
    // A hidden tab keeps its index, so position 0 still means this sheet.
    EXPECT_FALSE(pages.isTabVisible(0));
}

TEST(ControlsTest, PopupMenuShortcutWorksInsideItsWidget)
{
    ui::Form form(u"F_Menu"_s);
    auto* layout = new QVBoxLayout(&form);
    auto* edit = ui::make<QLineEdit>(layout, "Edit1");
    QMenu* menu = ui::makePopupMenu(&form, "PopupMenu3");
    ui::attachPopupMenu(&form, menu);
    QAction* sair = ui::addMenuItem(menu, "Sair1", u"&Sair"_s, QKeySequence(Qt::Key_Escape));
    int triggered = 0;
    QObject::connect(sair, &QAction::triggered, [&] { ++triggered; });

    form.show();
    form.activateWindow();
    // Qt delivers widget shortcuts only in the active window, so the key must not be sent before
    // the form is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    // The key goes to the edit while the menu is closed; the action has to fire through its
    // shortcut alone.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(form.contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST(ControlsTest, WaitCursorIsRemovedAlsoWhenTheWorkFails)
{
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    try {
        // The object lives inside the try block, so stack unwinding destroys it before the handler
        // runs, and the cursor is restored by its destructor.
        ui::WaitCursor wait;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw std::runtime_error("falhou");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
