#pragma once

#include "ui/MessageButtons.h"
#include "ui/ModalResult.h"

#include <QString>

#include <optional>

class QDialog;

namespace ui {

// The one door for every question or message to the user, and for modal runs of forms.
// The module talks to Dialogs::instance(): the Qt implementation by default, a scripted one in
// tests (ScriptedDialogs), so every behaviour of a form can run headless.
class Dialogs {
public:
    virtual ~Dialogs();

    static Dialogs& instance();
    // Installs `dialogs` (not owned; nullptr restores the Qt implementation); returns the previous.
    static Dialogs* install(Dialogs* dialogs);

    void information(const QString& text, const QString& caption = {});
    void warning(const QString& text, const QString& caption = {});
    void error(const QString& text, const QString& caption = {});
    ModalResult confirm(const QString& text, MessageButtons buttons = MessageButtons::YesNo,
                        ModalResult defaultButton = mrNone, const QString& caption = {});
    // Any kind with any buttons ("information, Yes and No"); the default button is the first of
    // the set unless `defaultButton` names one of them.
    ModalResult message(MessageKind kind, const QString& text, MessageButtons buttons,
                        ModalResult defaultButton = mrNone, const QString& caption = {});

    // The typed text, or nothing when the user cancels.
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& defaultValue = {});

    // Filters take either the module's "Description|*.ext|..." form or Qt's "Description (*.ext);;...".
    // A chosen name without an extension receives `defaultExt` (without the dot).
    std::optional<QString> openFileName(const QString& title, const QString& filter = {},
                                        const QString& defaultExt = {}, const QString& initialDir = {});
    std::optional<QString> saveFileName(const QString& title, const QString& filter = {},
                                        const QString& defaultExt = {}, const QString& initialName = {},
                                        bool askOverwrite = true);
    std::optional<QString> selectDirectory(const QString& caption, const QString& initialDir = {});

    // Runs a modal dialog and returns its result code (for a ui::Form, its modal result).
    int exec(QDialog& dialog);

    static QString defaultCaption(MessageKind kind);
    static QString withDefaultExtension(const QString& fileName, const QString& defaultExt);

protected:
    virtual ModalResult doMessage(MessageKind kind, const QString& text, MessageButtons buttons,
                                  ModalResult defaultButton, const QString& caption) = 0;
    virtual std::optional<QString> doInputText(const QString& caption, const QString& prompt,
                                               const QString& defaultValue) = 0;
    virtual std::optional<QString> doOpenFileName(const QString& title, const QString& filter,
                                                  const QString& defaultExt, const QString& initialDir) = 0;
    virtual std::optional<QString> doSaveFileName(const QString& title, const QString& filter,
                                                  const QString& defaultExt, const QString& initialName,
                                                  bool askOverwrite) = 0;
    virtual std::optional<QString> doSelectDirectory(const QString& caption, const QString& initialDir) = 0;
    virtual int doExec(QDialog& dialog) = 0;
};

// Installs a Dialogs implementation for the lifetime of the scope and puts the previous one back.
class DialogsScope {
public:
    explicit DialogsScope(Dialogs& dialogs) : previous_(Dialogs::install(&dialogs)) {}
    ~DialogsScope() { Dialogs::install(previous_); }
    DialogsScope(const DialogsScope&) = delete;
    DialogsScope& operator=(const DialogsScope&) = delete;

private:
    Dialogs* previous_;
};

} // namespace ui
