#include "DBDateEdit.h"

#include "Handlers.h"

#include <QEvent>

#include <stdexcept>

namespace ui {

DBDateEdit::DBDateEdit(QWidget* parent) : DateEdit(parent), link_(this)
{
    link_.onRefresh = [this] { showField(); };
    link_.onWritableChanged = [this](bool writable) { applyReadOnly(writable); };
    connect(this, &QLineEdit::textEdited, this, [this] { edited(); });
    connect(this, &QLineEdit::editingFinished, this, [this] { commit(); });
    connect(this, &DateEdit::dateChanged, this, [this] { picked(); });
}

void DBDateEdit::bind(db::DataSource* source, const QString& fieldName)
{
    link_.setFieldName(fieldName);
    link_.setDataSource(source);
}

void DBDateEdit::showField()
{
    showing_ = true;
    const db::Value v = link_.value();
    if (const auto* d = v.dateTimeIf())
        setDate(QDate(d->year(), d->month(), d->day()));
    else
        clear();
    showing_ = false;
}

void DBDateEdit::edited()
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

// A date that arrives without typing (the calendar) is written at once.
void DBDateEdit::picked()
{
    if (showing_ || link_.dirty() || hasFocus())
        return;
    link_.setDirty(true);
    commit();
}

bool DBDateEdit::commit()
{
    if (!link_.dirty())
        return true;
    const bool ok = guarded(this, [&] {
        if (isEmpty()) {
            link_.write(db::Value());
            return;
        }
        const QDate d = date();
        if (!d.isValid())
            throw std::runtime_error("\"" + text().toStdString() + "\" não é uma data válida (dd/mm/aaaa).");
        link_.write(db::Value(base::DateTime::fromParts(d.year(), d.month(), d.day())));
    });
    if (!ok && !hasFocus())
        link_.setDirty(true);
    return ok;
}

void DBDateEdit::applyReadOnly(bool writable)
{
    applying_ = true;
    setReadOnly(!writable);
    appliedReadOnly_ = !writable;
    applying_ = false;
}

void DBDateEdit::changeEvent(QEvent* event)
{
    DateEdit::changeEvent(event);
    link_.controlEvent(event);
    if (event->type() == QEvent::ReadOnlyChange && !applying_ && isReadOnly() != appliedReadOnly_) {
        link_.setReadOnly(isReadOnly());
        if (!link_.canModify() && !isReadOnly())
            applyReadOnly(false);
        appliedReadOnly_ = isReadOnly();
    }
}

} // namespace ui
