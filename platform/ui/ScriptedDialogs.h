#pragma once

#include "ui/Dialogs.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace ui {

// Dialogs for tests: the test queues the interactions it expects, in order, each with its answer;
// every question is checked against the next expectation (its kind and a text it must contain).
// An unexpected question, an answer that is not one of the offered buttons, or an expectation left
// unanswered at verify() is reported to the failure reporter with the question's text, and the
// unexpected question gets the answer that stops (Cancel, No, nothing).
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, InputText, OpenFile, SaveFile, SelectDirectory, Modal };

    // What the code asked, as recorded in asked().
    struct Question {
        Kind kind = Kind::Message;
        MessageKind messageKind = MessageKind::Information;
        QString text;     // the message, the prompt, the dialog title or the modal form's name
        QString caption;  // the caption, or the input box's caption
        MessageButtons buttons = MessageButtons::Ok;
        ModalResult defaultButton = mrNone;
        QString filter;
        QString defaultExt;
        QString initial;  // initial folder or name, or the input box's default text
        bool askOverwrite = false;

        QString describe() const;
    };

    using ModalAction = std::function<ModalResult(QDialog&)>;
    using FailureReporter = std::function<void(const QString& failure)>;

    explicit ScriptedDialogs(FailureReporter reporter = {});

    ScriptedDialogs& expectMessage(MessageKind kind, const QString& text, ModalResult answer = mrOk);
    ScriptedDialogs& expectInformation(const QString& text) { return expectMessage(MessageKind::Information, text); }
    ScriptedDialogs& expectWarning(const QString& text) { return expectMessage(MessageKind::Warning, text); }
    ScriptedDialogs& expectError(const QString& text) { return expectMessage(MessageKind::Error, text); }
    ScriptedDialogs& expectConfirm(const QString& text, ModalResult answer)
    {
        return expectMessage(MessageKind::Confirmation, text, answer);
    }
    // `text` is looked for in the prompt or the caption; nullopt answers Cancel.
    ScriptedDialogs& expectInputText(const QString& text, std::optional<QString> answer);
    ScriptedDialogs& expectOpenFile(const QString& title, std::optional<QString> answer);
    ScriptedDialogs& expectSaveFile(const QString& title, std::optional<QString> answer);
    ScriptedDialogs& expectSelectDirectory(const QString& caption, std::optional<QString> answer);
    // The modal run of the form named `formName` (empty: any): the form is shown, `action` acts on
    // it (clicks, typing) and returns the modal result, or mrNone when the form closed itself.
    ScriptedDialogs& expectModal(const QString& formName, ModalAction action);

    // Reports every expectation still unanswered and drops them; true when none was left.
    bool verify();
    std::size_t pending() const { return expected_.size(); }
    const std::vector<Question>& asked() const { return asked_; }

protected:
    ModalResult doMessage(MessageKind kind, const QString& text, MessageButtons buttons, ModalResult defaultButton,
                          const QString& caption) override;
    std::optional<QString> doInputText(const QString& caption, const QString& prompt,
                                       const QString& defaultValue) override;
    std::optional<QString> doOpenFileName(const QString& title, const QString& filter, const QString& defaultExt,
                                          const QString& initialDir) override;
    std::optional<QString> doSaveFileName(const QString& title, const QString& filter, const QString& defaultExt,
                                          const QString& initialName, bool askOverwrite) override;
    std::optional<QString> doSelectDirectory(const QString& caption, const QString& initialDir) override;
    int doExec(QDialog& dialog) override;

private:
    struct Expectation {
        Kind kind = Kind::Message;
        MessageKind messageKind = MessageKind::Information;
        QString text;
        ModalResult answer = mrOk;
        std::optional<QString> textAnswer;
        ModalAction action;

        QString describe() const;
    };

    // Records the question and takes the matching next expectation, or reports the mismatch.
    std::optional<Expectation> take(const Question& question);
    std::optional<QString> answerText(const Question& question);
    void fail(const QString& failure);

    FailureReporter reporter_;
    std::deque<Expectation> expected_;
    std::vector<Question> asked_;
};

} // namespace ui
