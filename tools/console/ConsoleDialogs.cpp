/*
 * Answers every dialog at once, so that code written for a window runs unattended: messages are
 * printed on the stream given at construction, and nothing waits for input.
 */
#include "tools/console/ConsoleDialogs.h"

#include <QDialog>

#include <ostream>

namespace tools {

namespace {

const char* label(ui::MessageKind kind)
{
    switch (kind) {
    case ui::MessageKind::Error: return "Erro: ";
    case ui::MessageKind::Warning: return "Aviso: ";
    default: return "";
    }
}

} // namespace

ui::ModalResult ConsoleDialogs::doMessage(ui::MessageKind kind, const QString& text, ui::MessageButtons,
                                          ui::ModalResult defaultButton, const QString&)
{
    err_ << label(kind) << text.toStdString() << '\n';
    // A message without a default button is answered with OK, so the caller always gets a button
    // and not mrNone.
    return defaultButton == ui::mrNone ? ui::mrOk : defaultButton;
}

std::optional<QString> ConsoleDialogs::doInputText(const QString&, const QString&, const QString&) { return std::nullopt; }

std::optional<QString> ConsoleDialogs::doOpenFileName(const QString&, const QString&, const QString&, const QString&)
{
    return std::nullopt;
}

std::optional<QString> ConsoleDialogs::doSaveFileName(const QString&, const QString&, const QString&, const QString&, bool)
{
    return std::nullopt;
}

std::optional<QString> ConsoleDialogs::doSelectDirectory(const QString&, const QString&) { return std::nullopt; }

// The form is never shown; the caller sees it as cancelled.
int ConsoleDialogs::doExec(QDialog&) { return QDialog::Rejected; }

} // namespace tools
