/*
 * Declares the interactive implementation of Dialogs. The overrides are protected, so outside code
 * reaches them through what Dialogs offers, and another implementation can take their place
 * without changes in the callers.
 */
#pragma once

#include "ui/Dialogs.h"

namespace ui {

// Dialogs on Qt's message box, input dialog and file dialog, with the module's Portuguese buttons.
class QtDialogs : public Dialogs {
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
    // Blocks until the dialog closes and returns its result code unchanged; the dialog stays the
    // caller's.
    int doExec(QDialog& dialog) override;
};

} // namespace ui
