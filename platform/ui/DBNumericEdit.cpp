#include "DBNumericEdit.h"

#include "Handlers.h"
#include "NumericEditBase.h"

#include <QEvent>

namespace ui {

DBNumericEdit::DBNumericEdit(NumericEditBase* edit) : QObject(edit), edit_(edit), link_(edit)
{
    setObjectName(edit->objectName() + QStringLiteral("_link"));
    link_.onRefresh = [this] { showField(); };
    link_.onWritableChanged = [this](bool writable) { applyReadOnly(writable); };
    connect(edit_, &QLineEdit::textEdited, this, [this] { edited(); });
    connect(edit_, &QLineEdit::editingFinished, this, [this] { commit(); });
    edit_->installEventFilter(this);
}

DBNumericEdit* DBNumericEdit::attach(NumericEditBase* edit, db::DataSource* source, const QString& fieldName)
{
    auto* link = new DBNumericEdit(edit);
    link->bind(source, fieldName);
    return link;
}

void DBNumericEdit::bind(db::DataSource* source, const QString& fieldName)
{
    link_.setFieldName(fieldName);
    link_.setDataSource(source);
}

void DBNumericEdit::showField()
{
    const db::Value v = link_.value();
    if (v.isNull())
        edit_->clear();
    else
        edit_->setValue(v.toDouble());
}

void DBNumericEdit::edited()
{
    if (link_.dirty())
        return;
    // Dirty first, so the state change that edit() reports does not overwrite the typing.
    link_.setDirty(true);
    bool editing = false;
    guarded(edit_, [&] { editing = link_.edit(); });
    if (!editing) {
        link_.setDirty(false);
        showField();
    }
}

bool DBNumericEdit::commit()
{
    if (!link_.dirty())
        return true;
    return guarded(edit_, [&] {
        link_.write(edit_->text().trimmed().isEmpty() ? db::Value() : db::Value(edit_->value()));
    });
}

void DBNumericEdit::applyReadOnly(bool writable)
{
    applying_ = true;
    edit_->setReadOnly(!writable);
    appliedReadOnly_ = !writable;
    applying_ = false;
}

bool DBNumericEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != edit_)
        return false;
    link_.controlEvent(event);
    if (event->type() == QEvent::ReadOnlyChange && !applying_ && edit_->isReadOnly() != appliedReadOnly_) {
        link_.setReadOnly(edit_->isReadOnly());
        if (!link_.canModify() && !edit_->isReadOnly())
            applyReadOnly(false);
        appliedReadOnly_ = edit_->isReadOnly();
    }
    return false;
}

} // namespace ui
