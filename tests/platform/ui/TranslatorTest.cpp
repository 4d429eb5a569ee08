/*
 * Checks that one language switch on the shared Translator reaches the forms that are open. Each
 * form owns a Translations table that maps control names to Portuguese, Spanish and English texts;
 * registering an entry sets the text for the active language, and setLanguage applies the tables
 * again. The tests follow captions, hints, list items, tab titles and free strings through the
 * switches. They also cover missing translations, invalid language numbers and forms that appear
 * late or are destroyed.
 */
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/RadioGroup.h"
#include "ui/Translations.h"
#include "ui/Translator.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A list form with a translation table, as the forms register theirs.
class ListForm : public ui::Form {
public:
    explicit ListForm(const QString& name) : ui::Form(name)
    {
        // The controls are created before the table is filled, because an entry finds its control
        // by object name and sets the text at registration.
        B_Novo = ui::make<QPushButton>(this, "B_Novo");
        B_Print = ui::make<QPushButton>(this, "B_Print");
        Tipo = ui::make<QComboBox>(this, "Tipo");
        Tipo->addItems({u"Entrada"_s, u"Saída"_s});
        auto* pages = ui::make<QTabWidget>(this, "PageControl1");
        Sheet = ui::addTabSheet(pages, "TabSheet1", u"Geral"_s);
        Tabela = new ui::Translations(this);
        // An empty control name stands for the form itself, so this entry becomes the window
        // title.
        Tabela->addCaption({}, u"Apurações"_s, u"Apuraciones"_s, u"Assessments"_s);
        Tabela->addCaption(u"B_Novo"_s, u"&Novo"_s, u"&Nuevo"_s, u"&New"_s);
        // The empty Spanish text marks a missing translation, for which the Portuguese hint is
        // shown.
        Tabela->addProperty(u"B_Novo"_s, u"Hint"_s, u"Cria um novo registro"_s, {}, u"Creates a new record"_s);
        Tabela->addCaption(u"B_Print"_s, u"&Imprime"_s);
        // List items are held in one string separated by line breaks, so "Entry\nExit" makes
        // "Exit" the item at index 1.
        Tabela->addProperty(u"Tipo"_s, u"Items"_s, u"Entrada\nSaída"_s, u"Entrada\nSalida"_s, u"Entry\nExit"_s);
        Tabela->addCaption(u"TabSheet1"_s, u"Geral"_s, u"General"_s, u"General"_s);
        Tabela->addString(u"IDS_0"_s, u"Listagem "_s, u"Listado"_s, u"Report"_s);
    }

    QPushButton* B_Novo;
    QPushButton* B_Print;
    QComboBox* Tipo;
    QWidget* Sheet;
    ui::Translations* Tabela;
};

class TranslatorTest : public ::testing::Test {
protected:
    // The translator is shared by the whole process, so a language left behind would change the
    // starting texts of the next test.
    void TearDown() override { ui::Translator::instance().setLanguage(ui::Translator::Portuguese); }
};

TEST_F(TranslatorTest, SwitchingTheLanguageSwitchesEveryOpenRegisteredForm)
{
    ListForm first(u"F_First"_s);
    ListForm second(u"F_Second"_s);
    EXPECT_EQ(first.B_Novo->text(), u"&Novo"_s) << "the base texts are set at registration";

    ui::Translator::instance().setLanguage(ui::Translator::English);
    for (ListForm* f : {&first, &second}) {
        EXPECT_EQ(f->windowTitle(), u"Assessments"_s);
        EXPECT_EQ(f->B_Novo->text(), u"&New"_s);
        EXPECT_EQ(f->B_Novo->toolTip(), u"Creates a new record"_s);
        EXPECT_EQ(f->Tipo->itemText(1), u"Exit"_s);
        EXPECT_EQ(ui::caption(f->Sheet), u"General"_s);
        EXPECT_EQ(f->Tabela->text(u"IDS_0"_s), u"Report"_s);
    }

    ui::Translator::instance().setLanguage(ui::Translator::Spanish);
    EXPECT_EQ(second.B_Novo->text(), u"&Nuevo"_s);
    EXPECT_EQ(second.Tipo->itemText(1), u"Salida"_s);

    ui::Translator::instance().setLanguage(ui::Translator::Portuguese);
    EXPECT_EQ(first.B_Novo->text(), u"&Novo"_s);
    EXPECT_EQ(first.Tipo->itemText(1), u"Saída"_s);
    // The trailing space belongs to the Portuguese text and must survive the round trip through
    // the other languages.
    EXPECT_EQ(first.Tabela->text(u"IDS_0"_s), u"Listagem "_s);
}

TEST_F(TranslatorTest, MissingTranslationKeepsThePortugueseText)
{
    ListForm form(u"F_List"_s);
    ui::Translator::instance().setLanguage(ui::Translator::Spanish);
    EXPECT_EQ(form.B_Print->text(), u"&Imprime"_s);
    EXPECT_EQ(form.B_Novo->toolTip(), u"Cria um novo registro"_s) << "no Spanish hint";
}

TEST_F(TranslatorTest, InvalidLanguageNumberFallsBackToPortuguese)
{
    ListForm form(u"F_List"_s);
    // Covers both sides of the valid range. English is set again in each round, so the return to
    // Portuguese is a real change every time and not left over from the previous number.
    for (int number : {0, 4, -1, 99}) {
        ui::Translator::instance().setLanguage(ui::Translator::English);
        EXPECT_EQ(ui::Translator::instance().setLanguage(number), ui::Translator::Portuguese) << number;
        EXPECT_EQ(form.B_Novo->text(), u"&Novo"_s) << number;
    }
}

TEST_F(TranslatorTest, FormCreatedWhileAnotherLanguageIsActiveStartsInIt)
{
    ui::Translator::instance().setLanguage(ui::Translator::English);
    ListForm form(u"F_Late"_s);
    EXPECT_EQ(form.B_Novo->text(), u"&New"_s);
}

TEST_F(TranslatorTest, DestroyedFormsLeaveTheDispatcher)
{
    // Compared with a count taken beforehand, so tables registered elsewhere do not disturb the
    // result.
    const int before = ui::Translator::instance().registeredCount();
    auto form = std::make_unique<ListForm>(u"F_Gone"_s);
    EXPECT_EQ(ui::Translator::instance().registeredCount(), before + 1);
    form.reset();
    EXPECT_EQ(ui::Translator::instance().registeredCount(), before);
    // A switch after the form is gone would reach freed controls if the table were still
    // registered.
    ui::Translator::instance().setLanguage(ui::Translator::English);
}

TEST_F(TranslatorTest, UnknownStringKeyReturnsTheKey)
{
    ListForm form(u"F_List"_s);
    EXPECT_EQ(form.Tabela->text(u"IDS_9"_s), u"IDS_9"_s);
}

} // namespace
