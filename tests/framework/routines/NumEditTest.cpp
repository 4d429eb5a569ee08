/*
 * Drives a numeric line edit through real key, mouse and focus events and checks its text, caret,
 * selection and beeps. The fixture sets the locale of both the C library and Qt, then shows a
 * window with the edit and a second control, because much of the behaviour runs when focus arrives
 * or leaves. Each parameterized test runs once per locale with the same expected texts, so any
 * dependence on the locale shows up as a failure. The previous locales are put back after each
 * test.
 */
#include "framework/NumEdit.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <clocale>
#include <memory>
#include <ostream>
#include <string>

using framework::TNumEdit;
using namespace Qt::StringLiterals;

namespace {

// The edit with its beeps counted instead of sounded.
class NumEditContado : public TNumEdit {
public:
    using TNumEdit::TNumEdit;
    // Tests set this back to zero before the keys they measure, since it keeps adding up over the
    // life of the edit.
    int beeps = 0;

protected:
    void beep() override { ++beeps; }
};

// The locales the edit is tried under: its texts are the module's (decimal comma, dot between
// thousands) under both, though C writes a decimal point and groups with commas.
struct Localidade {
    const char* nome;
    const char* posix; // for the C library
    QLocale qt;        // for Qt
};

// Placed in the namespace of its type so that GoogleTest finds it by argument-dependent lookup and
// shows the locale's name in failure messages.
void PrintTo(const Localidade& l, std::ostream* os)
{
    *os << l.nome;
}

const Localidade kLocalidades[] = {
    {"C", "C", QLocale::c()},
    {"pt_BR", "pt_BR.UTF-8", QLocale(QLocale::Portuguese, QLocale::Brazil)},
};

// A window with the numeric edit and a second control to move the focus to, on the offscreen
// platform, under the locale of the test's parameter (the process's and Qt's).
class NumEditTest : public ::testing::TestWithParam<Localidade> {
protected:
    void SetUp() override
    {
        // With a null argument setlocale only reports the current locale. The name is copied into
        // a string at once, because the next setlocale call may overwrite the returned buffer.
        const char* antes = std::setlocale(LC_ALL, nullptr);
        localeAntes = antes ? antes : "C";
        qtAntes = QLocale();
        ASSERT_NE(std::setlocale(LC_ALL, GetParam().posix), nullptr)
            << "the locale " << GetParam().posix << " is not installed (scripts/install-deps generates it)";
        // Set before the widgets exist, so that they are created under the locale being tested.
        QLocale::setDefault(GetParam().qt);
        janela = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(janela.get());
        edit = new NumEditContado(janela.get());
        edit->setObjectName(u"edtNumero"_s);
        outro = new QLineEdit(janela.get());
        layout->addWidget(edit);
        layout->addWidget(outro);
        janela->resize(400, 120);
        janela->show();
        janela->activateWindow();
        // Focus changes take effect only in an active window, so no test may go on before the
        // window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    }

    // Gives the edit the focus anew, so that its focus-in handling runs.
    void focaEdit()
    {
        // The detour over the other control matters: setting the focus on a widget that already
        // has it sends no focus-in event.
        outro->setFocus(Qt::TabFocusReason);
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(edit->hasFocus());
    }

    // Types `teclas`; '\b' stands for backspace.
    void digita(const std::string& teclas)
    {
        for (char c : teclas) {
            if (c == '\b')
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClick(edit, c);
        }
    }

    // GoogleTest calls this even when an assertion in SetUp failed, so a missing locale does not
    // leave the process with changed settings.
    void TearDown() override
    {
        std::setlocale(LC_ALL, localeAntes.c_str());
        QLocale::setDefault(qtAntes);
    }

    std::string localeAntes;
    QLocale qtAntes;
    // Owns both controls through Qt's parent relation; the two raw pointers below are valid only
    // while this window lives.
    std::unique_ptr<QWidget> janela;
    NumEditContado* edit = nullptr;
    QLineEdit* outro = nullptr;
};

TEST_P(NumEditTest, ParseReadsDigitsAndTheFirstSeparatorOnly)
{
    // Dots are skipped and the first comma starts the decimals, so "1.234,56" gives 1234.56. In
    // "1,2,3" the second comma is dropped and the digits run on to 1.23. A minus counts only ahead
    // of the digits: "- 5" is -5, but "12-" is 12. Text without digits gives 0.
    struct Case {
        QString texto;
        double valor;
    } cases[] = {
        {u"1.234,56"_s, 1234.56}, {u"-12"_s, -12},   {u"abc"_s, 0},     {u"-"_s, 0},
        {u""_s, 0},               {u",5"_s, 0.5},    {u"1,2,3"_s, 1.23}, {u"- 5"_s, -5},
        {u"12-"_s, 12},           {u"-0,00"_s, 0},   {u"R$ 7,25"_s, 7.25}, {u"1,"_s, 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TNumEdit::parse(c.texto), c.valor) << c.texto.toStdString();
}

TEST_P(NumEditTest, StartsWithTwoDecimalsRightAlignedAndSeparators)
{
    EXPECT_EQ(edit->decimals(), 2);
    EXPECT_EQ(edit->alignment(), Qt::AlignRight);
    EXPECT_TRUE(edit->showSeparator());
    EXPECT_EQ(edit->value(), 0.0);
    edit->setAlignment(Qt::AlignHCenter);
    EXPECT_EQ(edit->alignment(), Qt::AlignHCenter);
}

TEST_P(NumEditTest, ATextEqualToTheControlsNameReadsZero)
{
    edit->setText(u"edtNumero"_s);
    EXPECT_EQ(edit->value(), 0.0);
}

TEST_P(NumEditTest, ShowsGroupedWithoutFocusAndPlainWithIt)
{
    // The focus goes elsewhere first, so the edit is in its unfocused state. Even then text()
    // stays ungrouped; the thousands dots exist only in formattedText() and in what is painted.
    outro->setFocus();
    edit->setValue(1234.5);
    EXPECT_EQ(edit->text(), u"1234,50"_s);
    EXPECT_EQ(edit->formattedText(), u"1.234,50"_s);
    edit->setShowSeparator(false);
    EXPECT_EQ(edit->formattedText(), u"1234,50"_s);
    edit->setShowSeparator(true);
    edit->setValue(-1234567.891);
    EXPECT_EQ(edit->formattedText(), u"-1.234.567,89"_s);

    // Without the focus the control paints the formatted text itself, right-aligned.
    const QImage imagem = edit->grab().toImage();
    ASSERT_FALSE(imagem.isNull());
    const QColor fundo = imagem.pixelColor(imagem.width() / 2, 2);
    // Counts dark pixels on each side of the middle, skipping a frame of 3 pixels. A pixel counts
    // as text when it is more than 80 grey levels darker than the background sampled near the top
    // edge. Right-aligned text must leave the left half empty.
    int esquerda = 0;
    int direita = 0;
    for (int y = 3; y < imagem.height() - 3; ++y)
        for (int x = 3; x < imagem.width() - 3; ++x)
            if (qGray(imagem.pixel(x, y)) < qGray(fundo.rgb()) - 80)
                (x < imagem.width() / 2 ? esquerda : direita) += 1;
    EXPECT_GT(direita, 0);
    EXPECT_EQ(esquerda, 0);

    focaEdit();
    EXPECT_EQ(edit->text(), u"-1234567,89"_s);
    EXPECT_EQ(edit->selectedText(), edit->text());
    EXPECT_FALSE(edit->grab().isNull());
}

TEST_P(NumEditTest, EnteringRewritesTheTextWithTheDecimalsAndSelectsIt)
{
    // The dot is dropped and the decimals filled up on focus: "1.234,5" is read as 1234.5 and
    // written back as "1234,50".
    edit->setText(u"1.234,5"_s);
    focaEdit();
    EXPECT_EQ(edit->text(), u"1234,50"_s);
    EXPECT_EQ(edit->selectedText(), u"1234,50"_s);
}

TEST_P(NumEditTest, ChangingTheDecimalsRewritesTheValue)
{
    edit->setText(u"1,5"_s);
    edit->setDecimals(3);
    EXPECT_EQ(edit->text(), u"1,500"_s);
    // Dropping the decimals rounds instead of cutting: 1,500 becomes 2, not 1.
    edit->setDecimals(0);
    EXPECT_EQ(edit->text(), u"2"_s);
}

// Key sequences typed into the focused edit from a given text, caret and selection.
TEST_P(NumEditTest, KeySequences)
{
    // In complete decimals a digit goes in at the caret and the last one falls off: 5 typed at
    // caret 3 of "12,34" gives "12,53". A separator cuts likewise, "1234" at caret 1 becoming
    // "1,23". For "1.234,5" the dot gives "1,", then 2 and 3 fill the decimals, 4 beeps, the comma
    // moves the caret to 2, and 5 pushes out the 3, leaving "1,52" with the caret at 3.
    struct Case {
        const char* comportamento;
        QString texto;
        int decimais;
        int cursor;      // caret; -1 selects the whole text
        std::string teclas;
        QString esperado;
        int beeps;
        int cursorFinal; // -1: not checked
    } cases[] = {
        {"DigitAtTheEndOfCompleteDecimalsBeeps", u"12,34"_s, 2, 5, "5", u"12,34"_s, 1, 5},
        {"DigitInsideCompleteDecimalsReplaces", u"12,34"_s, 2, 3, "5", u"12,53"_s, 0, 4},
        {"DigitBeforeTheSeparatorInserts", u"12,34"_s, 2, 0, "9", u"912,34"_s, 0, 1},
        {"DotBecomesTheDecimalComma", u"12"_s, 2, 2, ".5", u"12,5"_s, 0, 4},
        {"DecimalsFillUpThenRefuse", u"12"_s, 2, 2, ",567", u"12,56"_s, 1, 5},
        {"SeparatorAgainMovesBehindTheExistingOne", u"12,34"_s, 2, 1, ".", u"12,34"_s, 0, 3},
        {"SeparatorCutsTheTextToTheDecimalsAfterTheCaret", u"1234"_s, 2, 1, ",", u"1,23"_s, 0, 2},
        {"SeparatorRefusedWithoutDecimals", u"12"_s, 0, 2, ",.", u"12"_s, 2, 2},
        {"LettersAndBlanksAreRefused", u"12"_s, 2, 2, "a +e", u"12"_s, 4, 2},
        {"MinusMakesThePositiveNegative", u"12,00"_s, 2, 2, "-", u"-12,00"_s, 0, 3},
        {"MinusTwiceGivesThePositiveBack", u"12,00"_s, 2, 2, "--", u"12,00"_s, 0, 2},
        {"MinusLeavesZeroAlone", u"0,00"_s, 2, 1, "-", u"0,00"_s, 0, -1},
        {"MinusReplacesAWholeSelection", u"12,00"_s, 2, -1, "-", u"-"_s, 0, 1},
        {"NothingBeforeTheSignOfANegative", u"-12,00"_s, 2, 0, "5", u"-12,00"_s, 1, 0},
        {"DigitsAfterTheSignOfANegative", u"-12,00"_s, 2, 1, "3", u"-312,00"_s, 0, 2},
        {"ADigitReplacesAWholeSelection", u"12,34"_s, 2, -1, "7", u"7"_s, 0, 1},
        {"ASeparatorReplacesAWholeSelection", u"12,34"_s, 2, -1, ",", u","_s, 0, 1},
        {"BackspaceAtTheEndOfCompleteDecimals", u"12,34"_s, 2, 5, "\b", u"12,3"_s, 0, 4},
        {"BackspaceInsideCompleteDecimalsDeletesOneCharacter", u"12,34"_s, 2, 4, "\b", u"12,4"_s, 0, 3},
        // A dot is the decimal comma, so a typed thousands dot starts the decimals.
        {"TypingANumberWithAThousandsDot", u""_s, 2, 0, "1.234,5", u"1,52"_s, 1, 3},
    };
    for (const Case& c : cases) {
        // The order matters: changing the decimals and gaining the focus both rewrite the text,
        // and focus also selects it. The text and caret of the case are therefore set last.
        edit->setDecimals(c.decimais);
        focaEdit();
        edit->setText(c.texto);
        if (c.cursor < 0)
            edit->selectAll();
        else
            edit->setCursorPosition(c.cursor);
        edit->beeps = 0;
        digita(c.teclas);
        EXPECT_EQ(edit->text(), c.esperado) << c.comportamento;
        EXPECT_EQ(edit->beeps, c.beeps) << c.comportamento;
        if (c.cursorFinal >= 0) {
            EXPECT_EQ(edit->cursorPosition(), c.cursorFinal) << c.comportamento;
        }
        // Both bounds are still zero here, so nothing holds the focus back and the next case
        // starts with a fresh entry.
        outro->setFocus();
    }
}

TEST_P(NumEditTest, TheKeyPressHandlerRunsFirstAndMayDropOrChangeTheKey)
{
    // The handler gets the key by reference before the edit filters it. A null character drops the
    // key silently, so x causes no beep although letters are normally refused, and k arrives as 0,
    // turning "1" into "10".
    edit->OnKeyPress = [](QChar& key) {
        if (key == u'x')
            key = QChar();
        else if (key == u'k')
            key = u'0';
    };
    focaEdit();
    edit->setText(u"1"_s);
    edit->setCursorPosition(1);
    digita("xk");
    EXPECT_EQ(edit->text(), u"10"_s);
    EXPECT_EQ(edit->beeps, 0);
}

TEST_P(NumEditTest, ClipboardKeysAndMovementAreTheEditsOwn)
{
    focaEdit();
    edit->setText(u"12,34"_s);
    edit->setCursorPosition(5);
    QTest::keyClick(edit, Qt::Key_Home);
    EXPECT_EQ(edit->cursorPosition(), 0);
    // Selects all five characters from the caret at 0. Cut and paste must then get past the
    // character filter without a beep.
    QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QString());
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), u"12,34"_s);
    EXPECT_EQ(edit->beeps, 0);
}

TEST_P(NumEditTest, AReadOnlyEditTakesNoKeys)
{
    focaEdit();
    edit->setText(u"12,00"_s);
    edit->setCursorPosition(2);
    edit->setReadOnly(true);
    // Covers the minus as well as a digit, because the sign changes the text by its own rule and
    // must respect the read-only state too.
    digita("-5");
    EXPECT_EQ(edit->text(), u"12,00"_s);
}

TEST_P(NumEditTest, LeavingOutsideTheRangeKeepsTheFocusAndCallsTheHandler)
{
    focaEdit();
    edit->setMinValue(1);
    edit->setMaxValue(10);
    int chamadas = 0;
    edit->OnOutOfRange = [&chamadas](TNumEdit&) { ++chamadas; };
    // 11 lies above the maximum of 10, so the focus comes back with the whole text selected for
    // retyping. The handler takes the place of the beep.
    edit->setText(u"11"_s);
    outro->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(edit->beeps, 0);
    EXPECT_EQ(edit->selectedText(), edit->text());

    // The bounds belong to the range: 10 equals the maximum and lets the focus go without another
    // call.
    edit->setText(u"10"_s);
    outro->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(outro->hasFocus());
    EXPECT_EQ(chamadas, 1);
}

TEST_P(NumEditTest, LeavingOutsideTheRangeWithoutAHandlerBeeps)
{
    focaEdit();
    edit->setMinValue(1);
    edit->setMaxValue(10);
    edit->setText(u"0,5"_s);
    // 0,5 is below the minimum of 1 and no handler is set, so the refusal is signalled by exactly
    // one beep.
    outro->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->beeps, 1);
}

TEST_P(NumEditTest, HidingTheControlIsNoExit)
{
    focaEdit();
    edit->setMinValue(1);
    edit->setMaxValue(10);
    int chamadas = 0;
    edit->OnOutOfRange = [&chamadas](TNumEdit&) { ++chamadas; };
    edit->setText(u"11"_s);
    // Hiding takes the focus away by itself. The range check must stay out of it, even though 11
    // would be refused on a normal exit.
    edit->hide();
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(chamadas, 0);
    EXPECT_EQ(edit->beeps, 0);
}

TEST_P(NumEditTest, NoRangeWhileBothBoundsAreZero)
{
    focaEdit();
    // Minimum and maximum both at zero mean no limit; taken as a real range they would refuse this
    // value and hold the focus.
    edit->setText(u"-99999"_s);
    outro->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(outro->hasFocus());
    EXPECT_EQ(edit->beeps, 0);
}

TEST_P(NumEditTest, AClickThatBringsTheFocusSelectsTheWholeText)
{
    edit->setValue(12.5);
    // The edit must be without focus first, or the click would only place the caret instead of
    // selecting the text.
    outro->setFocus();
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), u"12,50"_s);
    // A second click, with the focus already there, places the caret as usual.
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    EXPECT_TRUE(edit->selectedText().isEmpty());
}

} // namespace

// The suffix comes from the short name, because GoogleTest accepts only letters, digits and
// underscores in it; "pt_BR.UTF-8" would be rejected.
INSTANTIATE_TEST_SUITE_P(Localidades, NumEditTest, ::testing::ValuesIn(kLocalidades),
                         [](const ::testing::TestParamInfo<Localidade>& info) { return std::string(info.param.nome); });
