#include "testsupport/DialogScript.h"
#include "ui/Dialogs.h"
#include "ui/FileFilter.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

ui::Dialogs& dialogs()
{
    return ui::Dialogs::instance();
}

TEST(ScriptedDialogsTest, AnswersQuestionsInOrder)
{
    testsupport::DialogScript script;
    // The expected text may be a fragment of the real one: "concluída" matches "Exportação
    // concluída! " and "Salvar" matches "Salvar arquivo". The calls below must come in this same
    // order.
    script.expectConfirm(u"Deseja excluir registro?"_s, ui::mrYes)
        .expectInformation(u"concluída"_s)
        .expectInputText(u"Contendo"_s, u"ABC"_s)
        .expectSaveFile(u"Salvar"_s, u"/tmp/saida"_s)
        .expectOpenFile(u"Abrir"_s, std::nullopt)
        .expectSelectDirectory(u"Pasta"_s, u"/tmp"_s);

    EXPECT_EQ(dialogs().confirm(u"Deseja excluir registro?"_s), ui::mrYes);
    dialogs().information(u"Exportação concluída! "_s);
    EXPECT_EQ(dialogs().inputText(u"Contendo"_s, QString()), std::optional<QString>(u"ABC"_s));
    // The scripted answer has no extension, so the default one is added as it would be for a typed
    // name: "/tmp/saida" with "TXT" becomes "/tmp/saida.TXT".
    EXPECT_EQ(dialogs().saveFileName(u"Salvar arquivo"_s, u"Arquivo Texto (*.txt)|*.TXT"_s, u"TXT"_s),
              std::optional<QString>(u"/tmp/saida.TXT"_s));
    EXPECT_EQ(dialogs().openFileName(u"Abrir arquivo"_s), std::nullopt);
    EXPECT_EQ(dialogs().selectDirectory(u"Pasta de destino"_s), std::optional<QString>(u"/tmp"_s));
    EXPECT_EQ(script.pending(), 0u);
}

TEST(ScriptedDialogsTest, RecordsWhatWasAsked)
{
    testsupport::DialogScript script;
    script.expectMessage(ui::MessageKind::Information, u"Inconsistências"_s, ui::mrNo);
    // mrNone names no default button, so the first button of YesNo, mrYes, is recorded as the
    // default. The scripted answer is independent of that.
    const auto answer = dialogs().message(ui::MessageKind::Information,
                                          u"O arquivo foi gerado com algumas Inconsistências! Deseja visualizá-las ?"_s,
                                          ui::MessageButtons::YesNo, ui::mrNone, u"Atenção"_s);
    EXPECT_EQ(answer, ui::mrNo);
    ASSERT_EQ(script.asked().size(), 1u);
    const auto& q = script.asked().front();
    EXPECT_EQ(q.buttons, ui::MessageButtons::YesNo);
    EXPECT_EQ(q.defaultButton, ui::mrYes) << "the first button is the default";
    EXPECT_EQ(q.caption, u"Atenção"_s);
}

TEST(ScriptedDialogsTest, UnexpectedQuestionFailsWithItsText)
{
    // EXPECT_NONFATAL_FAILURE demands exactly one failure containing the text. The script lives
    // inside the block so that its destructor is covered too and would be caught adding a second
    // one.
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::DialogScript script;
            dialogs().warning(u"Arquivo não encontrado"_s);
        },
        "Arquivo não encontrado");
}

TEST(ScriptedDialogsTest, UnansweredExpectationFailsAtTheEnd)
{
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::DialogScript script;
            script.expectConfirm(u"Dados alterados"_s, ui::mrYes);
        },
        "Dados alterados");
}

// The failures a scripted run reports, captured instead of failing this test.
std::vector<std::string> failuresOf(const std::function<void()>& run)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // Runs in an inner block because the fake reporter intercepts failures until it is
        // destroyed; the results are read once normal reporting is back.
        run();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i)
        messages.push_back(results.GetTestPartResult(i).message());
    return messages;
}

TEST(ScriptedDialogsTest, QuestionOfAnotherKindOrTextFailsAndTheExpectationStaysUnanswered)
{
    struct Case {
        std::function<void(testsupport::DialogScript&)> expect;
        std::function<void()> ask;
        const char* mismatch;
    };
    // The first case differs in kind with the same text, the second in text with the same kind,
    // and the third asks for a message where a modal form was expected.
    const Case cases[] = {
        {[](auto& s) { s.expectWarning(u"Data Inválida!"_s); }, [] { dialogs().error(u"Data Inválida!"_s); },
         "expected warning"},
        {[](auto& s) { s.expectError(u"Erro no filtro!"_s); },
         [] { dialogs().error(u"Erro no Critério de Seleção!"_s); }, "Erro no Critério de Seleção!"},
        {[](auto& s) { s.expectModal(u"F_Filtro"_s, nullptr); }, [] { dialogs().information(u"Aviso"_s); },
         "expected modal form"},
    };
    for (const Case& c : cases) {
        const auto failures = failuresOf([&] {
            testsupport::DialogScript script;
            c.expect(script);
            c.ask();
        });
        // A mismatch must not consume the expectation, so two failures follow: one when the
        // question is asked and one when the script ends with the expectation still open.
        ASSERT_EQ(failures.size(), 2u);
        EXPECT_NE(failures[0].find(c.mismatch), std::string::npos) << failures[0];
        EXPECT_NE(failures[1].find("never shown"), std::string::npos) << failures[1];
    }
}

TEST(ScriptedDialogsTest, AnswerThatIsNotAnOfferedButtonFails)
{
    // Declared outside the macro's block so that it can be checked afterwards. mrCancel is not
    // among the buttons of a plain confirm, so the caller gets mrNo in its place.
    ui::ModalResult answer = ui::mrNone;
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::DialogScript script;
            script.expectConfirm(u"Deseja excluir"_s, ui::mrCancel);
            answer = dialogs().confirm(u"Deseja excluir registro?"_s);
        },
        "is not a button");
    EXPECT_EQ(answer, ui::mrNo);
}

TEST(ScriptedDialogsTest, UnexpectedQuestionGetsTheAnswerThatStops)
{
    struct Case {
        ui::MessageButtons buttons;
        ui::ModalResult stop;
    };
    // With nothing scripted, the answer is the one least likely to let the caller go on: No, or
    // Cancel where it is offered. A lone Ok leaves no choice, and AbortRetryIgnore gives Ignore.
    const Case cases[] = {
        {ui::MessageButtons::Ok, ui::mrOk},
        {ui::MessageButtons::YesNo, ui::mrNo},
        {ui::MessageButtons::YesNoCancel, ui::mrCancel},
        {ui::MessageButtons::OkCancel, ui::mrCancel},
        {ui::MessageButtons::AbortRetryIgnore, ui::mrIgnore},
    };
    for (const Case& c : cases) {
        // The callback takes the place of normal failure reporting. An empty one lets unexpected
        // questions pass, so the returned answer can be examined without failing the test.
        ui::ScriptedDialogs script([](const QString&) {});
        ui::DialogsScope scope(script);
        EXPECT_EQ(dialogs().confirm(u"?"_s, c.buttons), c.stop) << static_cast<int>(c.buttons);
    }
}

TEST(ScriptedDialogsTest, DefaultButtonIsTheNamedOneWhenOffered)
{
    ui::ScriptedDialogs script([](const QString&) {});
    ui::DialogsScope scope(script);
    dialogs().confirm(u"a"_s, ui::MessageButtons::YesNo, ui::mrNo);
    // mrOk is not a button of YesNo, so the default falls back to the first one, mrYes.
    dialogs().confirm(u"b"_s, ui::MessageButtons::YesNo, ui::mrOk);
    ASSERT_EQ(script.asked().size(), 2u);
    EXPECT_EQ(script.asked()[0].defaultButton, ui::mrNo);
    EXPECT_EQ(script.asked()[1].defaultButton, ui::mrYes);
}

TEST(ScriptedDialogsTest, ScopeRestoresThePreviousDialogs)
{
    ui::Dialogs* before = &dialogs();
    {
        ui::ScriptedDialogs script;
        // Declared after the script, so it is destroyed first and the previous dialogs are back
        // before the script goes away.
        ui::DialogsScope scope(script);
        EXPECT_EQ(&dialogs(), &script);
    }
    EXPECT_EQ(&dialogs(), before);
}

TEST(DefaultExtensionTest, AppliesOnlyToNamesWithoutExtension)
{
    struct Case {
        const char16_t* name;
        const char16_t* ext;
        const char16_t* expected;
    };
    // A leading dot in the extension is not doubled, an existing extension wins, and an empty
    // default changes nothing. The dot in "/tmp.d" belongs to a directory and does not count as an
    // extension.
    const Case cases[] = {
        {u"/tmp/arquivo", u"txt", u"/tmp/arquivo.txt"},
        {u"/tmp/arquivo", u".xlsx", u"/tmp/arquivo.xlsx"},
        {u"/tmp/arquivo.csv", u"txt", u"/tmp/arquivo.csv"},
        {u"/tmp/arquivo", u"", u"/tmp/arquivo"},
        {u"/tmp.d/arquivo", u"txt", u"/tmp.d/arquivo.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::Dialogs::withDefaultExtension(QString::fromUtf16(c.name), QString::fromUtf16(c.ext)),
                  QString::fromUtf16(c.expected));
}

TEST(FileFilterTest, ConvertsPipeFiltersToQtFilters)
{
    struct Case {
        const char16_t* filter;
        const char16_t* expected;
    };
    // The mask after the pipe decides, not the one in the caption: "(*.txt)|*.TXT" gives
    // "(*.TXT)". Semicolons between masks become spaces, and text without a pipe, such as a filter
    // already in Qt form, passes unchanged.
    const Case cases[] = {
        {u"Arquivo Texto (*.txt)|*.TXT|Todos (*.*)|*.*", u"Arquivo Texto (*.TXT);;Todos (*.*)"},
        {u"Planilhas|*.xls;*.xlsx", u"Planilhas (*.xls *.xlsx)"},
        {u"Texto (*.txt);;Todos (*)", u"Texto (*.txt);;Todos (*)"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::qtFileFilter(QString::fromUtf16(c.filter)), QString::fromUtf16(c.expected));
}

} // namespace
