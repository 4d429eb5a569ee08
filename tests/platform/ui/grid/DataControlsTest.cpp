/*
 * Exercises the data-aware controls against a real dataset. The fixture builds a panel whose
 * controls are bound through one data source to fields of the same query, so a change made in one
 * place can be followed to the others. Data flows from the current record to the controls on
 * opening, scrolling and cancelling, and back when a control is clicked, committed or left. The
 * tests also cover read-only and disabled states, refused input, lookup lists and the errors for
 * fields that do not exist.
 */
#include "GridFixture.h"

#include "base/Decimal.h"
#include "ui/BindingError.h"
#include "ui/Controls.h"
#include "ui/DBCheckBox.h"
#include "ui/DBDateEdit.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"
#include "ui/DBMemo.h"
#include "ui/DBNumericEdit.h"
#include "ui/DBRadioGroup.h"
#include "ui/DBText.h"
#include "ui/EditSwitch.h"
#include "ui/ModuleApplication.h"
#include "ui/NumericEditBase.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The smallest numeric edit: the decimal-comma text of a number.
class TestNumEdit : public ui::NumericEditBase {
public:
    using ui::NumericEditBase::NumericEditBase;
    // Reads the comma as the decimal mark and the point as the thousands separator, so "1.234,50"
    // gives 1234.5. Text that cannot be parsed, including empty text, gives 0.
    double value() const override { return base::decimal::parse(text().toStdString(), ',', '.').value_or(0); }
    void setValue(double v) override { setText(QString::fromStdString(base::decimal::format(v, 2, ',', '.'))); }
};

class DataControlsTest : public GridFixture {
protected:
    void SetUp() override
    {
        // Runs first, because the bindings below need the data source that the base fixture
        // prepares.
        GridFixture::SetUp();
        panel = new QWidget;
        panel->setObjectName(u"Panel1"_s);
        auto* layout = new QVBoxLayout(panel);
        name = ui::make<ui::DBEdit>(layout, "DBEdit1");
        note = ui::make<ui::DBMemo>(layout, "DBMemo1");
        box = ui::make<QGroupBox>(layout, "GroupBox1");
        auto* inner = new QVBoxLayout(box);
        active = ui::make<ui::DBCheckBox>(inner, "DBCheckBox1", u"Ativo"_s);
        flag = ui::make<ui::DBCheckBox>(inner, "DBCheckBox2", u"Sim"_s);
        created = ui::make<ui::DBDateEdit>(layout, "DBDateEdit1");
        price = ui::make<TestNumEdit>(layout, "NumEdit1");
        label = ui::make<ui::DBText>(layout, "DBText1");
        name->bind(&source, u"NAME"_s);
        note->bind(&source, u"NOTE"_s);
        active->bind(&source, u"ACTIVE"_s);
        // Sets the checked and the unchecked value, in that order. This box is bound to a text
        // field holding "S" or "N", whereas the other one works on a number without such a
        // setting.
        flag->setValues(db::Value("S"), db::Value("N"));
        flag->bind(&source, u"FLAG"_s);
        created->bind(&source, u"CREATED"_s);
        // The numeric edit knows nothing about datasets. attach() adds a link object as its child,
        // and that link does the reading and writing.
        ui::DBNumericEdit::attach(price, &source, u"PRICE"_s);
        label->bind(&source, u"NAME"_s);
    }

    void TearDown() override
    {
        // The controls are bound to the fixture's data source, so they go before the base class
        // takes the data down. Deleting the panel also deletes its child controls.
        delete panel;
        GridFixture::TearDown();
    }

    void type(QWidget* w, const QString& text)
    {
        w->setFocus();
        QTest::keyClicks(w, text);
    }

    QWidget* panel = nullptr;
    ui::DBEdit* name = nullptr;
    ui::DBMemo* note = nullptr;
    QGroupBox* box = nullptr;
    ui::DBCheckBox* active = nullptr;
    ui::DBCheckBox* flag = nullptr;
    ui::DBDateEdit* created = nullptr;
    TestNumEdit* price = nullptr;
    ui::DBText* label = nullptr;
};

TEST_F(DataControlsTest, ControlsFollowTheCurrentRecord)
{
    items.open();
    struct Shown {
        QString name, note, date, price, label;
        bool active, flag;
    };
    // One entry for each record in query order. Null dates, prices and notes are expected as empty
    // text, not as zero or a default date.
    const std::vector<Shown> expected = {
        {u"Arroz"_s, u"primeira"_s, u"15/01/2024"_s, u"1.234,50"_s, u"Arroz"_s, true, true},
        {u"Feijão"_s, u""_s, u"29/02/2024"_s, u"7,25"_s, u"Feijão"_s, false, false},
        {u"Açúcar"_s, u""_s, u""_s, u""_s, u"Açúcar"_s, true, true},
        {u"Café"_s, u""_s, u"31/12/2023"_s, u"-20,00"_s, u"Café"_s, false, false},
    };
    for (const Shown& row : expected) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_EQ(name->text(), row.name);
        EXPECT_EQ(note->toPlainText(), row.note);
        // Emptiness is asked of the control itself, so the expected value can be an empty string
        // whatever text an empty date edit displays.
        EXPECT_EQ(created->isEmpty() ? QString() : created->text(), row.date);
        EXPECT_EQ(price->text(), row.price);
        EXPECT_EQ(label->text(), row.label);
        EXPECT_EQ(active->isChecked(), row.active);
        EXPECT_EQ(flag->isChecked(), row.flag);
        items.next();
    }
}

TEST_F(DataControlsTest, ClosedDataSetShowsEmptyDisabledControls)
{
    items.open();
    items.close();
    for (QWidget* w : std::vector<QWidget*>{name, note, active, flag, created, price, label})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(note->toPlainText().isEmpty());
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_TRUE(price->text().isEmpty());
    EXPECT_FALSE(active->isChecked());
    // Reopening must enable the controls again without a new bind.
    items.open();
    for (QWidget* w : std::vector<QWidget*>{name, note, active, flag, created, price, label})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(DataControlsTest, TypingPutsTheDataSetIntoEditAndLeavingWritesBack)
{
    items.open();
    panel->show();
    panel->activateWindow();
    // Focus changes are delivered reliably in an active window, and the memo check below depends
    // on them. The test stops here if the window cannot be activated.
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    // Selects the old text so that the typing replaces it and does not add to it.
    name->selectAll();
    type(name, u"Arroz integral"_s);
    EXPECT_EQ(items.state(), db::DataSetState::Edit);
    EXPECT_EQ(items.fieldByName("NAME").asString(), "Arroz") << "written only when the edit is left";
    EXPECT_EQ(name->text(), u"Arroz integral"_s) << "the state change does not overwrite the typing";
    // Commits by hand, where the memo further down is written by the loss of focus. Both ways have
    // to store the text in the field.
    EXPECT_TRUE(name->commit());
    EXPECT_EQ(items.fieldByName("NAME").asString(), "Arroz integral");
    EXPECT_EQ(label->text(), u"Arroz integral"_s) << "other controls on the field follow";

    price->selectAll();
    type(price, u"99,9"_s);
    // The commit belongs to the attached link and not to the edit, so the link is looked up among
    // the edit's children.
    ui::DBNumericEdit* link = price->findChild<ui::DBNumericEdit*>();
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->commit());
    EXPECT_DOUBLE_EQ(items.fieldByName("PRICE").asFloat(), 99.9);

    note->setFocus();
    note->selectAll();
    QTest::keyClicks(note, u"revisar"_s);
    // The typed text is still in the memo alone; the field changes when the focus moves to the
    // name edit.
    EXPECT_EQ(items.fieldByName("NOTE").asString(), "primeira");
    name->setFocus();
    EXPECT_EQ(items.fieldByName("NOTE").asString(), "revisar") << "written when the memo loses the focus";

    // post() ends the editing of the record, and applyUpdates() with commitUpdates() follows
    // before stored() is asked for the values. Checking the fields alone would not show that the
    // changes left the dataset.
    items.post();
    items.applyUpdates();
    items.commitUpdates();
    EXPECT_EQ(stored("NAME", 1), "Arroz integral");
    EXPECT_EQ(stored("PRICE", 1), "99,9");
    EXPECT_EQ(stored("NOTE", 1), "revisar");
}

TEST_F(DataControlsTest, ClicksWriteTheirConfiguredValues)
{
    items.open();
    // The first record holds "S", so the click writes "N" and puts the dataset into edit without a
    // separate call; the later click brings "S" back.
    flag->click();
    EXPECT_EQ(items.state(), db::DataSetState::Edit);
    EXPECT_EQ(items.fieldByName("FLAG").asString(), "N");
    active->click();
    EXPECT_EQ(items.fieldByName("ACTIVE").asInteger(), 0);
    flag->click();
    EXPECT_EQ(items.fieldByName("FLAG").asString(), "S");
}

TEST_F(DataControlsTest, WithoutAutoEditTypingIsRefused)
{
    // Without auto edit a control may not start editing by itself. Once the form calls edit(), as
    // further down, the same click is accepted.
    source.setAutoEdit(false);
    items.open();
    panel->show();
    type(name, u"x"_s);
    EXPECT_EQ(items.state(), db::DataSetState::Browse);
    EXPECT_EQ(name->text(), u"Arroz"_s);
    active->click();
    EXPECT_TRUE(active->isChecked()) << "the box shows the field again";
    items.edit();
    active->click();
    EXPECT_EQ(items.fieldByName("ACTIVE").asInteger(), 0);
}

TEST_F(DataControlsTest, ReadOnlyFlagsOfControlAndDataSetAreHonoured)
{
    // Set while the dataset is closed, and changed back below after another close.
    items.setReadOnly(true);
    items.open();
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_TRUE(note->isReadOnly());
    active->click();
    EXPECT_TRUE(active->isChecked());
    EXPECT_EQ(items.state(), db::DataSetState::Browse);
    items.close();
    items.setReadOnly(false);
    items.open();
    EXPECT_FALSE(name->isReadOnly());

    name->setReadOnly(true);
    // Scrolling refreshes the control from the dataset, which is writable by now; the control's
    // own flag has to win over that.
    items.next();
    EXPECT_TRUE(name->isReadOnly()) << "the control's own flag survives a scroll";
    active->setReadOnly(true);
    active->click();
    // The cursor is on the second record, whose box is unchecked, so a refused click leaves it
    // that way.
    EXPECT_FALSE(active->isChecked());
    EXPECT_EQ(items.state(), db::DataSetState::Browse);
    name->setReadOnly(false);
    EXPECT_FALSE(name->isReadOnly());
}

TEST_F(DataControlsTest, ReadOnlySwitchOfAContainerFollowsTheClassTable)
{
    auto* lookup = ui::make<ui::DBLookupComboBox>(panel, "DBLookupComboBox1");
    lookup->bind(&source, u"GROUP_ID"_s);
    items.open();
    // The effect depends on the control class: the plain edit becomes read-only but stays enabled,
    // so its text can still be selected, while the memo, check box, date, number and lookup
    // controls are disabled. The group box stays enabled, yet the check box inside it is reached.
    ui::setContainerEditable(panel, false);
    EXPECT_FALSE(lookup->isEnabled());
    EXPECT_TRUE(label->isEnabled()) << "labels stay as they are";
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_TRUE(name->isEnabled());
    EXPECT_FALSE(note->isEnabled());
    EXPECT_FALSE(active->isEnabled());
    EXPECT_FALSE(created->isEnabled());
    EXPECT_FALSE(price->isEnabled());
    EXPECT_TRUE(box->isEnabled());
    // Closing and opening runs the controls' own enabling logic, which must not undo the switch
    // made by the form.
    items.close();
    items.open();
    EXPECT_TRUE(name->isReadOnly()) << "reopening keeps the form's choice";
    EXPECT_FALSE(note->isEnabled());
    EXPECT_FALSE(active->isEnabled());
    ui::setContainerEditable(panel, true);
    EXPECT_FALSE(name->isReadOnly());
    EXPECT_TRUE(note->isEnabled());
    EXPECT_TRUE(active->isEnabled());
    items.close();
    // Two conditions have to hold together: the form allows editing and the dataset is open. Here
    // the second one is missing.
    ui::setContainerEditable(panel, true);
    EXPECT_FALSE(active->isEnabled()) << "a closed dataset keeps its controls disabled";
}

TEST_F(DataControlsTest, DateEditWritesDatesAndRefusesOthers)
{
    std::vector<std::string> errors;
    auto& app = ui::ModuleApplication::instance();
    // The handler holds a reference to the local vector, so it is removed before the assertion
    // that could leave the test early.
    app.setExceptionHandler([&](QObject*, const std::exception& e) { errors.push_back(e.what()); });
    items.open();
    panel->show();
    created->selectAll();
    // Digits are enough, as the edit supplies the separators: "31122024" reads as 31/12/2024.
    type(created, u"31122024"_s);
    EXPECT_TRUE(created->commit());
    EXPECT_EQ(items.fieldByName("CREATED").asDateTime(), base::DateTime::fromParts(2024, 12, 31));
    created->selectAll();
    // 31 February does not exist, so commit() returns false and reports one error. The field keeps
    // the date written before.
    type(created, u"31022024"_s);
    EXPECT_FALSE(created->commit());
    app.removeExceptionHandler();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("31/02/2024"), std::string::npos) << errors[0];
    EXPECT_EQ(created->text(), u"31/02/2024"_s) << "the typing is kept";
    EXPECT_EQ(items.fieldByName("CREATED").asDateTime(), base::DateTime::fromParts(2024, 12, 31));
}

TEST_F(DataControlsTest, RadioGroupWritesTheValueOfTheChosenItem)
{
    auto* group = ui::make<ui::DBRadioGroup>(panel, "DBRadioGroup1", u"Situação"_s);
    group->setItems({u"Sim"_s, u"Não"_s});
    // The values are matched to the items by position: index 0 stands for "S" and index 1 for "N".
    group->setValues({db::Value("S"), db::Value("N")});
    group->bind(&source, u"FLAG"_s);
    items.open();
    EXPECT_EQ(group->itemIndex(), 0);
    items.next();
    EXPECT_EQ(group->itemIndex(), 1);
    group->button(0)->click();
    EXPECT_EQ(items.fieldByName("FLAG").asString(), "S");
    // Cancelling restores "N" in the second record, and the group must go back to index 1 without
    // being told directly.
    items.cancel();
    EXPECT_EQ(group->itemIndex(), 1);
    group->setReadOnly(true);
    group->button(0)->click();
    EXPECT_EQ(group->itemIndex(), 1);
    EXPECT_EQ(items.state(), db::DataSetState::Browse);
}

TEST_F(DataControlsTest, LookupListsTheSecondDataSetAndWritesTheKey)
{
    db::Query groups("Q_Grupos");
    groups.setSql("SELECT GROUP_ID, TITLE, CODE FROM GRID_GROUP ORDER BY GROUP_ID");
    db::DataSource groupSource(&groups);
    auto* lookup = ui::make<ui::DBLookupComboBox>(panel, "DBLookupComboBox1");
    // The second name is the key, and the third lists the display fields, which are joined with "
    // - ": code "L" and title "Leguminosas" give "L - Leguminosas".
    lookup->setListSource(&groupSource, u"GROUP_ID"_s, u"CODE;TITLE"_s);
    lookup->bind(&source, u"GROUP_ID"_s);
    groups.open();
    items.open();
    ASSERT_EQ(lookup->count(), 3);
    EXPECT_EQ(lookup->itemText(1), u"L - Leguminosas"_s);
    EXPECT_EQ(lookup->currentIndex(), 0);
    items.next();
    EXPECT_EQ(lookup->currentText(), u"L - Leguminosas"_s);
    items.next();
    // The third record has a group that the list does not contain. No item is selected, and the
    // key is not replaced by some other entry.
    EXPECT_EQ(lookup->currentIndex(), -1) << "a key the list lacks";
    EXPECT_EQ(groups.recNo(), 1) << "the list's cursor stays";

    lookup->setCurrentIndex(2);
    // QComboBox emits activated for a choice made by the user and not for setCurrentIndex(), so
    // the signal is sent by hand. The item at index 2 has the key 3, which is what must reach the
    // field.
    emit lookup->activated(2);
    EXPECT_EQ(items.fieldByName("GROUP_ID").asInteger(), 3);
    groups.close();
    EXPECT_EQ(lookup->count(), 0);
    // The list query has no field NOME. The list is closed at this point, so the error appears
    // when it is opened.
    lookup->setListSource(&groupSource, u"GROUP_ID"_s, u"NOME"_s);
    EXPECT_THROW(groups.open(), ui::BindingError);
}

TEST_F(DataControlsTest, AMissingFieldNamesTheControlAndTheField)
{
    struct Case {
        std::function<void()> bind;
        std::string control;
    };
    auto* edit = ui::make<ui::DBEdit>(panel, "DBEdit9");
    auto* check = ui::make<ui::DBCheckBox>(panel, "DBCheckBox9");
    const std::vector<Case> cases = {
        {[&] { edit->bind(&source, u"VALOR"_s); }, "DBEdit9"},
        {[&] { check->bind(&source, u"VALOR"_s); }, "DBCheckBox9"},
    };
    // With the dataset open, the field can be looked up at once and bind() itself throws.
    items.open();
    for (const Case& c : cases) {
        // Caught by hand because the message matters as well: it has to name the control, the
        // field and the query, so that the faulty binding can be found in a large form.
        try {
            c.bind();
            ADD_FAILURE() << c.control << " bound to a missing field";
        } catch (const ui::BindingError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.control), std::string::npos) << message;
            EXPECT_NE(message.find("\"VALOR\""), std::string::npos) << message;
            EXPECT_NE(message.find("Q_Itens"), std::string::npos) << message;
        }
    }
    items.close();
    // The bindings made above remain although bind() threw, so opening the dataset checks them
    // once more.
    EXPECT_THROW(items.open(), ui::BindingError) << "raised again when the dataset opens";
}

} // namespace
