#include "DBMemo.h"

#include "Handlers.h"

#include <QEvent>

namespace ui {

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), link_(this)
{
    link_.onRefresh = [this] { showField(); };
    link_.onWritableChanged = [this](bool writable) { applyReadOnly(writable); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] { edited(); });
}

void DBMemo::bind(db::DataSource* source, const QString& fieldName)
{
    link_.setFieldName(fieldName);
    link_.setDataSource(source);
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
    if (showing_ || link_.dirty())
        return;
    // Dirty first, so the state change that edit() reports does not overwrite the typing.
    link_.setDirty(true);
    bool editing = false;
    guarded(this, [&] { editing = link_.edit(); });
    if (!editing) {
        link_.setDirty(false);
        showField();
    }
}

bool DBMemo::commit()
{
    if (!link_.dirty())
        return true;
    const QString text = toPlainText();
    return guarded(this, [&] { link_.write(text.isEmpty() ? db::Value() : db::Value(text.toStdString())); });
}

void DBMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    commit();
}

void DBMemo::applyReadOnly(bool writable)
{
    applying_ = true;
    setReadOnly(!writable);
    appliedReadOnly_ = !writable;
    applying_ = false;
}

void DBMemo::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    link_.controlEvent(event);
    if (event->type() == QEvent::ReadOnlyChange && !applying_ && isReadOnly() != appliedReadOnly_) {
        link_.setReadOnly(isReadOnly());
        if (!link_.canModify() && !isReadOnly())
            applyReadOnly(false);
        appliedReadOnly_ = isReadOnly();
    }
}

} // namespace ui
