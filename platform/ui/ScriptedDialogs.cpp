/*
 * Answers dialogs from a queue of scripted expectations instead of a user. The expect methods
 * append to the queue and return the object for chaining; a question arrives through a do method,
 * is packed into a Question and goes to take(), which records it and compares it with the front of
 * the queue. A match is removed and supplies the answer, while a mismatch is reported and yields a
 * cancelling one. verify() belongs at the end, to report what was left over.
 */
#include "ui/ScriptedDialogs.h"


#include <QCoreApplication>
#include <QDialog>
#include <QStringList>

#include <cstdio>

namespace ui {

namespace {

// messageKind matters for Kind::Message alone; the other kinds have fixed names.
QString kindName(ScriptedDialogs::Kind kind, MessageKind messageKind)
{
    switch (kind) {
    case ScriptedDialogs::Kind::Message: return QString::fromUtf8(messageKindName(messageKind));
    case ScriptedDialogs::Kind::InputText: return QStringLiteral("input text");
    case ScriptedDialogs::Kind::OpenFile: return QStringLiteral("open file");
    case ScriptedDialogs::Kind::SaveFile: return QStringLiteral("save file");
    case ScriptedDialogs::Kind::SelectDirectory: return QStringLiteral("select directory");
    case ScriptedDialogs::Kind::Modal: return QStringLiteral("modal form");
    }
    return {};
}

QString buttonNames(MessageButtons buttons)
{
    QStringList names;
    for (ModalResult result : buttonResults(buttons))
        names << QString::fromUtf8(modalResultName(result));
    return names.join(u'/');
}

} // namespace

// Builds the text used in failure reports, for example: input text "Name" caption "Customer". The
// offered buttons are listed for messages only.
QString ScriptedDialogs::Question::describe() const
{
    QString description = kindName(kind, messageKind) + QStringLiteral(" \"") + text + u'"';
    if (kind == Kind::Message)
        description += QStringLiteral(" [") + buttonNames(buttons) + u']';
    if (!caption.isEmpty())
        description += QStringLiteral(" caption \"") + caption + u'"';
    return description;
}

QString ScriptedDialogs::Expectation::describe() const
{
    return kindName(kind, messageKind) + QStringLiteral(" containing \"") + text + u'"';
}

ScriptedDialogs::ScriptedDialogs(FailureReporter reporter) : reporter_(std::move(reporter)) {}

// Without a reporter the failure goes to stderr and the run continues. With one, the reporter
// decides what a failure means, such as failing the current test.
void ScriptedDialogs::fail(const QString& failure)
{
    if (reporter_) {
        reporter_(failure);
        return;
    }
    std::fprintf(stderr, "%s\n", failure.toUtf8().constData());
}

ScriptedDialogs& ScriptedDialogs::expectMessage(MessageKind kind, const QString& text, ModalResult answer)
{
    Expectation e;
    e.kind = Kind::Message;
    e.messageKind = kind;
    e.text = text;
    e.answer = answer;
    expected_.push_back(std::move(e));
    return *this;
}

namespace {

// Expectation is a private nested type, so this free function cannot name it; the member
// functions, which can, pass it as the template argument.
template <class E>
E textExpectation(ScriptedDialogs::Kind kind, const QString& text, std::optional<QString> answer)
{
    E e;
    e.kind = kind;
    e.text = text;
    e.textAnswer = std::move(answer);
    return e;
}

} // namespace

ScriptedDialogs& ScriptedDialogs::expectInputText(const QString& text, std::optional<QString> answer)
{
    expected_.push_back(textExpectation<Expectation>(Kind::InputText, text, std::move(answer)));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectOpenFile(const QString& title, std::optional<QString> answer)
{
    expected_.push_back(textExpectation<Expectation>(Kind::OpenFile, title, std::move(answer)));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectSaveFile(const QString& title, std::optional<QString> answer)
{
    expected_.push_back(textExpectation<Expectation>(Kind::SaveFile, title, std::move(answer)));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectSelectDirectory(const QString& caption, std::optional<QString> answer)
{
    expected_.push_back(textExpectation<Expectation>(Kind::SelectDirectory, caption, std::move(answer)));
    return *this;
}

// An empty action is accepted here; doExec then acts as if the script had returned mrNone.
ScriptedDialogs& ScriptedDialogs::expectModal(const QString& formName, ModalAction action)
{
    Expectation e;
    e.kind = Kind::Modal;
    e.text = formName;
    e.action = std::move(action);
    expected_.push_back(std::move(e));
    return *this;
}

// The result tells whether the queue was empty at this call. Mismatches reported earlier by take()
// do not turn it false by themselves.
bool ScriptedDialogs::verify()
{
    const bool clean = expected_.empty();
    for (const Expectation& e : expected_)
        fail(QStringLiteral("Expected dialog was never shown: ") + e.describe());
    // Dropped after reporting, so a second verify() does not report them again.
    expected_.clear();
    return clean;
}

std::optional<ScriptedDialogs::Expectation> ScriptedDialogs::take(const Question& question)
{
    // Recorded before any check, so asked() also lists the questions that were unexpected.
    asked_.push_back(question);
    if (expected_.empty()) {
        fail(QStringLiteral("Unexpected dialog: ") + question.describe());
        return std::nullopt;
    }
    // Questions must come in the scripted order, as nothing behind the front is searched.
    const Expectation& next = expected_.front();
    bool matches = next.kind == question.kind;
    if (matches && question.kind == Kind::Message)
        matches = next.messageKind == question.messageKind;
    // A form name must match in full, unlike other texts: "Order" does not match the form
    // "OrderList". An empty expected name accepts any form.
    if (matches && question.kind == Kind::Modal)
        matches = next.text.isEmpty() || next.text == question.text;
    else if (matches)
        matches = question.text.contains(next.text) || question.caption.contains(next.text);
    // The expectation stays at the front after a mismatch, so the next question is compared with
    // it again and verify() reports it if nothing takes it.
    if (!matches) {
        fail(QStringLiteral("Unexpected dialog: ") + question.describe() + QStringLiteral("; expected ") +
             next.describe());
        return std::nullopt;
    }
    // Copied before pop_front(), which destroys the element that next refers to.
    Expectation taken = next;
    expected_.pop_front();
    return taken;
}

ModalResult ScriptedDialogs::doMessage(MessageKind kind, const QString& text, MessageButtons buttons,
                                       ModalResult defaultButton, const QString& caption)
{
    Question q;
    q.kind = Kind::Message;
    q.messageKind = kind;
    q.text = text;
    q.caption = caption;
    q.buttons = buttons;
    q.defaultButton = defaultButton;
    const auto expectation = take(q);
    if (!expectation)
        return escapeResult(buttons);
    // The expectation has been used up by now, so a wrong scripted answer does not affect the next
    // question. The code under test gets the escape answer, since it must not receive a result its
    // buttons could not give.
    if (!offers(buttons, expectation->answer)) {
        fail(QStringLiteral("Scripted answer ") + QString::fromUtf8(modalResultName(expectation->answer)) +
             QStringLiteral(" is not a button of ") + q.describe());
        return escapeResult(buttons);
    }
    return expectation->answer;
}

// Returns nullopt both for a scripted cancel and for an unexpected question; the failure report
// tells them apart.
std::optional<QString> ScriptedDialogs::answerText(const Question& question)
{
    const auto expectation = take(question);
    if (!expectation)
        return std::nullopt;
    return expectation->textAnswer;
}

std::optional<QString> ScriptedDialogs::doInputText(const QString& caption, const QString& prompt,
                                                    const QString& defaultValue)
{
    Question q;
    q.kind = Kind::InputText;
    q.text = prompt;
    q.caption = caption;
    q.initial = defaultValue;
    return answerText(q);
}

std::optional<QString> ScriptedDialogs::doOpenFileName(const QString& title, const QString& filter,
                                                       const QString& defaultExt, const QString& initialDir)
{
    Question q;
    q.kind = Kind::OpenFile;
    q.text = title;
    q.filter = filter;
    q.defaultExt = defaultExt;
    q.initial = initialDir;
    return answerText(q);
}

std::optional<QString> ScriptedDialogs::doSaveFileName(const QString& title, const QString& filter,
                                                       const QString& defaultExt, const QString& initialName,
                                                       bool askOverwrite)
{
    Question q;
    q.kind = Kind::SaveFile;
    q.text = title;
    q.filter = filter;
    q.defaultExt = defaultExt;
    q.initial = initialName;
    q.askOverwrite = askOverwrite;
    return answerText(q);
}

// A folder question has one title, stored as text, so caption stays empty and describe() does not
// print it twice.
std::optional<QString> ScriptedDialogs::doSelectDirectory(const QString& caption, const QString& initialDir)
{
    Question q;
    q.kind = Kind::SelectDirectory;
    q.text = caption;
    q.initial = initialDir;
    return answerText(q);
}

int ScriptedDialogs::doExec(QDialog& dialog)
{
    Question q;
    q.kind = Kind::Modal;
    q.text = dialog.objectName();
    q.caption = dialog.windowTitle();
    const auto expectation = take(q);
    // An unexpected form is not shown at all, so its show handler does not run.
    if (!expectation)
        return QDialog::Rejected;

    // The form runs as in a modal run: shown (its show handler runs) and activated.
    dialog.show();
    // show() does not block as exec() would, which lets the script run on this same call stack.
    dialog.activateWindow();
    // Delivers the pending show and activation events before the script starts clicking and
    // typing.
    QCoreApplication::processEvents();
    ModalResult result = mrNone;
    try {
        if (expectation->action)
            result = expectation->action(dialog);
    } catch (...) {
        // Hidden before the exception goes on, so a failed script leaves no open form behind for
        // later tests.
        dialog.hide();
        throw;
    }
    if (dialog.isVisible()) {
        // mrNone says the form closed itself, which a still visible form contradicts.
        if (result == mrNone) {
            fail(QStringLiteral("Modal form \"") + q.text + QStringLiteral("\" is still open after its script"));
            dialog.hide();
            return QDialog::Rejected;
        }
        // Closes the form as its own buttons would. A form that overrides done() can refuse, and
        // visibility afterwards is the sign of it.
        dialog.done(result);
        if (dialog.isVisible()) {
            fail(QStringLiteral("Modal form \"") + q.text + QStringLiteral("\" refused to close with ") +
                 QString::fromUtf8(modalResultName(result)));
            dialog.hide();
            return QDialog::Rejected;
        }
    }
    // A result from the script wins over the form's own; with mrNone the value the form closed
    // with is used.
    return result != mrNone ? static_cast<int>(result) : dialog.result();
}

} // namespace ui
