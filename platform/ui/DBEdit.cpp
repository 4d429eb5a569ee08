#include "DBEdit.h"

#include "FieldText.h"
#include "Handlers.h"

#include <QEvent>

namespace ui {

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), link_(this)
{
    link_.onRefresh = [this] { showField(); };
    link_.onWritableChanged = [this](bool writable) { applyReadOnly(writable); };
    connect(this, &QLineEdit::textEdited, this, [this] { edited(); });
    connect(this, &QLineEdit::editingFinished, this, [this] { commit(); });
}

void DBEdit::bind(db::DataSource* source, const QString& fieldName)
{
    link_.setFieldName(fieldName);
    link_.setDataSource(source);
}

void DBEdit::showField()
{
    setText(link_.displayText());
    setCursorPosition(0);
}

void DBEdit::edited()
{
    if (link_.dirty())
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

bool DBEdit::commit()
{
    if (!link_.dirty())
        return true;
    return guarded(this, [&] { link_.write(parseFieldText(link_.fieldType(), text())); });
}

void DBEdit::applyReadOnly(bool writable)
{
    const bool readOnly = !writable;
    applying_ = true;
    setReadOnly(readOnly);
    appliedReadOnly_ = readOnly;
    applying_ = false;
}

void DBEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    link_.controlEvent(event);
    if (event->type() == QEvent::ReadOnlyChange && !applying_ && isReadOnly() != appliedReadOnly_) {
        link_.setReadOnly(isReadOnly());
        if (!link_.canModify() && !isReadOnly())
            applyReadOnly(false);
        appliedReadOnly_ = isReadOnly();
    }
}

} // namespace ui
