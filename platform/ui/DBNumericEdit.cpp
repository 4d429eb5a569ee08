/*
 * Links an existing numeric edit to a field from outside, without subclassing it. The edit's
 * signals drive beginTyping and commit, while an event filter passes its events to link_, in place
 * of the changeEvent override a subclass would have.
 */
#include "ui/DBNumericEdit.h"

#include "ui/NumericEditBase.h"

namespace ui {

DBNumericEdit::DBNumericEdit(NumericEditBase* edit) : QObject(edit), FieldBinding(edit), edit_(edit)
{
    setObjectName(edit->objectName() + QStringLiteral("_link"));
    link_.onRefresh = [this] { showField(); };
    link_.mirrorReadOnly([this] { return edit_->isReadOnly(); }, [this](bool readOnly) { edit_->setReadOnly(readOnly); });
    connect(edit_, &QLineEdit::textEdited, this, [this] { link_.beginTyping(); });
    connect(edit_, &QLineEdit::editingFinished, this, [this] { commit(); });
    edit_->installEventFilter(this);
}

DBNumericEdit* DBNumericEdit::attach(NumericEditBase* edit, db::DataSource* source, const QString& fieldName)
{
    auto* link = new DBNumericEdit(edit);
    link->bind(source, fieldName);
    return link;
}

void DBNumericEdit::showField()
{
    const db::Value v = link_.value();
    if (v.isNull())
        edit_->clear();
    else
        edit_->setValue(v.toDouble());
}

bool DBNumericEdit::commit()
{
    // Emptiness is read from the text, since value() is a number and could not tell Null from 0.
    return link_.commit([this] { return edit_->text().trimmed().isEmpty() ? db::Value() : db::Value(edit_->value()); });
}

bool DBNumericEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_)
        link_.controlEvent(event);
    // False lets the edit go on to handle the event itself.
    return false;
}

} // namespace ui
