/*
 * Gives callers one set of dialog calls and passes them on to the protected do... functions of
 * whichever implementation is current. The shared parts live here: resolving the default button,
 * completing file names and choosing the implementation. A single process-wide pointer holds the
 * installed implementation; while it is null, a Qt one built on first use answers.
 */
#include "ui/Dialogs.h"

#include "ui/QtDialogs.h"

#include <QFileInfo>

namespace ui {

namespace {

// Returns a reference to the slot itself, so install and the destructor can assign through it.
Dialogs*& installed()
{
    static Dialogs* dialogs = nullptr;
    return dialogs;
}

} // namespace

Dialogs::~Dialogs()
{
    // An implementation destroyed while installed must not leave a dangling pointer; one that was
    // already replaced leaves its successor in place.
    if (installed() == this)
        installed() = nullptr;
}

Dialogs& Dialogs::instance()
{
    if (Dialogs* dialogs = installed())
        return *dialogs;
    static QtDialogs qtDialogs;
    return qtDialogs;
}

Dialogs* Dialogs::install(Dialogs* dialogs)
{
    // The old pointer is handed back so that DialogsScope can restore it, which lets scopes nest
    // as long as they end in reverse order.
    Dialogs* previous = installed();
    installed() = dialogs;
    return previous;
}

void Dialogs::information(const QString& text, const QString& caption)
{
    // The sole button is also the default, so this skips defaultResult and drops the answer. An
    // empty caption goes on as it is.
    doMessage(MessageKind::Information, text, MessageButtons::Ok, mrOk, caption);
}

void Dialogs::warning(const QString& text, const QString& caption)
{
    doMessage(MessageKind::Warning, text, MessageButtons::Ok, mrOk, caption);
}

void Dialogs::error(const QString& text, const QString& caption)
{
    doMessage(MessageKind::Error, text, MessageButtons::Ok, mrOk, caption);
}

ModalResult Dialogs::confirm(const QString& text, MessageButtons buttons, ModalResult defaultButton,
                             const QString& caption)
{
    return message(MessageKind::Confirmation, text, buttons, defaultButton, caption);
}

ModalResult Dialogs::message(MessageKind kind, const QString& text, MessageButtons buttons,
                             ModalResult defaultButton, const QString& caption)
{
    return doMessage(kind, text, buttons, defaultResult(buttons, defaultButton), caption);
}

std::optional<QString> Dialogs::inputText(const QString& caption, const QString& prompt,
                                          const QString& defaultValue)
{
    return doInputText(caption, prompt, defaultValue);
}

std::optional<QString> Dialogs::openFileName(const QString& title, const QString& filter,
                                             const QString& defaultExt, const QString& initialDir)
{
    auto chosen = doOpenFileName(title, filter, defaultExt, initialDir);
    // Completing the name here gives every implementation the same rule; a cancelled dialog stays
    // an empty optional.
    if (chosen)
        *chosen = withDefaultExtension(*chosen, defaultExt);
    return chosen;
}

std::optional<QString> Dialogs::saveFileName(const QString& title, const QString& filter,
                                             const QString& defaultExt, const QString& initialName,
                                             bool askOverwrite)
{
    auto chosen = doSaveFileName(title, filter, defaultExt, initialName, askOverwrite);
    if (chosen)
        *chosen = withDefaultExtension(*chosen, defaultExt);
    return chosen;
}

std::optional<QString> Dialogs::selectDirectory(const QString& caption, const QString& initialDir)
{
    return doSelectDirectory(caption, initialDir);
}

int Dialogs::exec(QDialog& dialog)
{
    return doExec(dialog);
}

QString Dialogs::defaultCaption(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information: return QStringLiteral("Informação");
    case MessageKind::Warning: return QStringLiteral("Aviso");
    case MessageKind::Error: return QStringLiteral("Erro");
    case MessageKind::Confirmation: return QStringLiteral("Confirmação");
    }
    return {};
}

QString Dialogs::withDefaultExtension(const QString& fileName, const QString& defaultExt)
{
    QString ext = defaultExt;
    // Accepts "txt" and ".txt" alike: "report" becomes "report.txt" in both cases.
    while (ext.startsWith(u'.'))
        ext.remove(0, 1);
    // A suffix the user typed wins, so "report.csv" is kept even when the default is "txt".
    if (fileName.isEmpty() || ext.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    // A trailing slash names a directory, which has no file name to extend.
    if (fileName.endsWith(u'/'))
        return fileName;
    return fileName + u'.' + ext;
}

} // namespace ui
