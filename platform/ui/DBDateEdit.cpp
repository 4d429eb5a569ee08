/*
 * Moves a date between the edit and its field. link_.onRefresh runs showField; typing marks the
 * link through beginTyping, and commit writes when editing finishes. A date that changes with no
 * typing goes through picked, which marks the link itself because commit does nothing on an
 * unmarked one.
 */
#include "ui/DBDateEdit.h"

#include <QEvent>

#include <stdexcept>

namespace ui {

DBDateEdit::DBDateEdit(QWidget* parent) : DateEdit(parent), FieldBinding(this)
{
    link_.onRefresh = [this] { showField(); };
    link_.mirrorReadOnly([this] { return isReadOnly(); }, [this](bool readOnly) { setReadOnly(readOnly); });
    connect(this, &QLineEdit::textEdited, this, [this] { link_.beginTyping(); });
    connect(this, &QLineEdit::editingFinished, this, [this] { commit(); });
    connect(this, &DateEdit::dateChanged, this, [this] { picked(); });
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

// A date that arrives without typing (the calendar) is written at once.
void DBDateEdit::picked()
{
    // showing_ marks a date set by showField; writing that back would echo the field to itself.
    if (showing_ || link_.dirty() || hasFocus())
        return;
    link_.setDirty(true);
    commit();
}

bool DBDateEdit::commit()
{
    if (!link_.dirty())
        return true;
    const bool ok = link_.commit([this] {
        // Emptiness is tested before validity, so a cleared edit gives Null instead of the error
        // below.
        if (isEmpty())
            return db::Value();
        const QDate d = date();
        if (!d.isValid())
            throw std::runtime_error("\"" + text().toStdString() + "\" não é uma data válida (dd/mm/aaaa).");
        return db::Value(base::DateTime::fromParts(d.year(), d.month(), d.day()));
    });
    // With the focus gone, the mark is set again so the next commit() retries instead of returning
    // true at its first test.
    if (!ok && !hasFocus())
        link_.setDirty(true);
    return ok;
}

void DBDateEdit::changeEvent(QEvent* event)
{
    DateEdit::changeEvent(event);
    link_.controlEvent(event);
}

} // namespace ui
