/*
 * Shows a text field in a memo and writes it back on focus loss. textChanged also fires for
 * setPlainText, so showField raises showing_ to keep edited from taking a refresh for typing.
 */
#include "ui/DBMemo.h"

#include <QEvent>

namespace ui {

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), FieldBinding(this)
{
    link_.onRefresh = [this] { showField(); };
    link_.mirrorReadOnly([this] { return isReadOnly(); }, [this](bool readOnly) { setReadOnly(readOnly); });
    connect(this, &QPlainTextEdit::textChanged, this, [this] { edited(); });
}

void DBMemo::showField()
{
    showing_ = true;
    const db::Value v = link_.value();
    setPlainText(QString::fromStdString(v.toString()));
    showing_ = false;
}

void DBMemo::edited()
{
    if (!showing_)
        link_.beginTyping();
}

bool DBMemo::commit()
{
    return link_.commit([this] {
        const QString text = toPlainText();
        // An emptied memo is written as Null, not as an empty string.
        return text.isEmpty() ? db::Value() : db::Value(text.toStdString());
    });
}

void DBMemo::focusOutEvent(QFocusEvent* event)
{
    // The base handles the focus change before commit, which may write to the dataset.
    QPlainTextEdit::focusOutEvent(event);
    commit();
}

void DBMemo::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    link_.controlEvent(event);
}

} // namespace ui
