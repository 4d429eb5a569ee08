/*
 * Puts questions to the user through modal Qt dialogs, keeping no state between calls. The helpers
 * turn a ModalResult into a button's label and role, and doMessage maps the clicked button back to
 * its ModalResult. The text, file and folder questions return the user's entry, or nullopt when
 * the dialog is cancelled. Dialogs built here take the window active at the moment of the call as
 * parent, while doExec runs a dialog the caller already made.
 */
#include "ui/QtDialogs.h"

#include "ui/FileFilter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace ui {

namespace {

// The extension that a Qt name filter ("Excel XLS (*.XLS)") names with its first pattern, in small
// letters ("xls"); empty for a filter of every file or of several extensions' worth of wildcards.
QString filterExtension(const QString& nameFilter)
{
    // The last pair of parentheses is used, so a description may hold its own: "Plan (old) (*.csv
    // *.txt)" gives the patterns "*.csv *.txt" and then "csv". Without parentheses the whole text
    // is taken as patterns.
    const qsizetype open = nameFilter.lastIndexOf(u'(');
    const qsizetype close = nameFilter.lastIndexOf(u')');
    const QString patterns = open >= 0 && close > open ? nameFilter.mid(open + 1, close - open - 1) : nameFilter;
    const QString first = patterns.trimmed().section(u' ', 0, 0);
    if (!first.startsWith(u"*."))
        return {};
    const QString ext = first.mid(2);
    // One character other than a letter or digit rejects the extension: "*.*" leaves "*" and
    // "*.tar.gz" leaves "tar.gz", and both return empty.
    for (QChar c : ext)
        if (!c.isLetterOrNumber())
            return {};
    return ext.toLower();
}

// Results without a Portuguese label here fall back to their modalResultName, so a new button
// still shows some text.
QString buttonText(ModalResult result)
{
    switch (result) {
    case mrOk: return QStringLiteral("OK");
    case mrCancel: return QStringLiteral("Cancelar");
    case mrYes: return QStringLiteral("Sim");
    case mrNo: return QStringLiteral("Não");
    case mrAbort: return QStringLiteral("Abortar");
    case mrRetry: return QStringLiteral("Repetir");
    case mrIgnore: return QStringLiteral("Ignorar");
    default: return QString::fromUtf8(modalResultName(result));
    }
}

// Qt uses the role to place the button in the platform's order. The answer itself comes from the
// map in doMessage, which is why OK, Retry and Ignore can share one role.
QMessageBox::ButtonRole buttonRole(ModalResult result)
{
    switch (result) {
    case mrOk: return QMessageBox::AcceptRole;
    case mrYes: return QMessageBox::YesRole;
    case mrNo: return QMessageBox::NoRole;
    case mrCancel: return QMessageBox::RejectRole;
    case mrAbort: return QMessageBox::RejectRole;
    case mrRetry: return QMessageBox::AcceptRole;
    case mrIgnore: return QMessageBox::AcceptRole;
    default: return QMessageBox::ActionRole;
    }
}

QMessageBox::Icon icon(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Null when no window of the application is active; the dialog then opens without a parent.
QWidget* dialogParent()
{
    return QApplication::activeWindow();
}

} // namespace

ModalResult QtDialogs::doMessage(MessageKind kind, const QString& text, MessageButtons buttons,
                                 ModalResult defaultButton, const QString& caption)
{
    QMessageBox box(dialogParent());
    box.setIcon(icon(kind));
    box.setWindowTitle(caption.isEmpty() ? defaultCaption(kind) : caption);
    box.setText(text);
    // The box owns the buttons; the map holds their addresses just to recognise the clicked one
    // while the box lives.
    std::map<QAbstractButton*, ModalResult> results;
    for (ModalResult result : buttonResults(buttons)) {
        QPushButton* button = box.addButton(buttonText(result), buttonRole(result));
        results[button] = result;
        if (result == defaultButton)
            box.setDefaultButton(button);
        // Named explicitly because Qt's own choice of escape button depends on the roles. Pressing
        // Escape or closing the box then counts as clicking this button.
        if (result == escapeResult(buttons))
            box.setEscapeButton(button);
    }
    box.exec();
    const auto found = results.find(box.clickedButton());
    // A box that closed without one of the mapped buttons being clicked answers as if the user had
    // pressed Escape.
    return found == results.end() ? escapeResult(buttons) : found->second;
}

std::optional<QString> QtDialogs::doInputText(const QString& caption, const QString& prompt,
                                              const QString& defaultValue)
{
    QInputDialog dialog(dialogParent());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultValue);
    dialog.setOkButtonText(buttonText(mrOk));
    dialog.setCancelButtonText(buttonText(mrCancel));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An accepted but empty text comes back as an empty string, distinct from the nullopt of
    // Cancel.
    return dialog.textValue();
}

std::optional<QString> QtDialogs::doOpenFileName(const QString& title, const QString& filter,
                                                 const QString& defaultExt, const QString& initialDir)
{
    QFileDialog dialog(dialogParent(), title, initialDir, qtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // This mode accepts a single file that exists, so the first selected name is the whole answer.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultExt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::doSaveFileName(const QString& title, const QString& filter,
                                                 const QString& defaultExt, const QString& initialName,
                                                 bool askOverwrite)
{
    QFileDialog dialog(dialogParent(), title, initialName, qtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultExt);
    // As the system's save dialog did, a name typed without an extension takes the extension of
    // the filter the user chose, when that filter names one.
    if (!defaultExt.isEmpty())
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, defaultExt](const QString& f) {
            // Choosing "Text (*.txt)" makes the suffix "txt"; moving on to "All (*.*)" names no
            // extension, so the suffix returns to defaultExt rather than staying at "txt".
            const QString ext = filterExtension(f);
            dialog.setDefaultSuffix(ext.isEmpty() ? defaultExt : ext);
        });
    // Qt's option is the negative one, hence the inversion: askOverwrite true leaves Qt's
    // overwrite question on.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !askOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::doSelectDirectory(const QString& caption, const QString& initialDir)
{
    const QString chosen = QFileDialog::getExistingDirectory(dialogParent(), caption, initialDir);
    // Qt reports a cancelled folder choice as an empty string, turned here into nullopt like the
    // other questions.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

int QtDialogs::doExec(QDialog& dialog)
{
    return dialog.exec();
}

} // namespace ui
