/*
 * Mediates between a control and one dataset field. Data source events arrive in onEvent, which
 * refreshes the control or, while the user has unwritten typing, holds back; the control's own
 * changes go the other way through beginTyping, commit or choose. The dirty flag decides who wins.
 * Enabled and read-only states have two owners, the form and the link, so the form's wish is
 * stored separately and combined with what the dataset allows.
 */
#include "ui/FieldDataLink.h"

#include "db/Query.h"
#include "ui/BindingError.h"
#include "ui/Handlers.h"
#include "FieldText.h"

#include <QEvent>
#include <QWidget>

namespace ui {

FieldDataLink::FieldDataLink(QWidget* control) : control_(control)
{
    // Qt sets WA_ForceDisabled when the widget itself was disabled, not when a parent was, so this
    // reads the form's own choice.
    lastForced_ = control_->testAttribute(Qt::WA_ForceDisabled);
    userEnabled_ = !lastForced_;
}

void FieldDataLink::bind(db::DataSource* source, const QString& fieldName)
{
    setFieldName(fieldName);
    setDataSource(source);
}

void FieldDataLink::setDataSource(db::DataSource* source)
{
    subscription_.reset();
    source_ = source;
    if (source_)
        subscription_ = source_->subscribe([this](const db::DataEvent& e) { onEvent(e); });
    // Pending typing was meant for the previous source, so it is dropped before the new value is
    // shown.
    dirty_ = false;
    refresh();
    // Runs after the refresh, so when it throws, the control already reflects the new binding.
    check();
}

void FieldDataLink::setFieldName(const QString& name)
{
    fieldName_ = name;
    dirty_ = false;
    refresh();
    check();
}

bool FieldDataLink::active() const
{
    return source_ && source_->dataSet() && source_->dataSet()->active();
}

db::Field* FieldDataLink::field() const
{
    if (!active() || fieldName_.isEmpty())
        return nullptr;
    return source_->dataSet()->findField(fieldName_.toStdString());
}

db::Value FieldDataLink::value() const
{
    db::Field* f = field();
    return f ? f->value() : db::Value();
}

QString FieldDataLink::displayText() const
{
    db::Field* f = field();
    return f ? QString::fromStdString(f->displayText()) : QString();
}

db::FieldType FieldDataLink::fieldType() const
{
    db::Field* f = field();
    return f ? f->dataType() : db::FieldType::Unknown;
}

bool FieldDataLink::dataSetWritable() const
{
    db::Field* f = field();
    // A non-null field implies a source with an open dataset, so the dereference needs no test of
    // its own.
    return f && source_->dataSet()->canModify() && !f->readOnly();
}

bool FieldDataLink::edit()
{
    if (!canModify())
        return false;
    return source_->edit();
}

void FieldDataLink::write(const db::Value& value)
{
    if (!edit())
        return;
    source_->setFieldValue(fieldName_.toStdString(), value);
    // Cleared after the write, so an exception from setFieldValue leaves the change pending for
    // another commit.
    dirty_ = false;
}

void FieldDataLink::beginTyping()
{
    if (dirty_)
        return;
    // Dirty first, so the state change that edit() reports does not overwrite the typing.
    dirty_ = true;
    // Stays false when edit() refuses and also when it throws inside guarded, so both cases
    // restore the field's value below.
    bool editing = false;
    guarded(control_, [&] { editing = edit(); });
    if (editing)
        return;
    dirty_ = false;
    if (onRefresh)
        onRefresh();
}

bool FieldDataLink::commit(const std::function<db::Value()>& valueOf)
{
    if (!dirty_)
        return true;
    // valueOf runs inside guarded too, so text it refuses by throwing is reported the same way as
    // a failed write.
    return guarded(control_, [&] { write(valueOf()); });
}

void FieldDataLink::choose(const db::Value& value)
{
    const bool written = canModify() && guarded(control_, [&] {
        if (edit())
            write(value);
    });
    // Compares with what the field holds now, which also catches an edit that was refused silently
    // or a value the dataset altered.
    if ((!written || !sameFieldValue(this->value(), value)) && onRefresh)
        onRefresh();
}

int FieldDataLink::indexOf(int count, const std::function<db::Value(int)>& valueAt) const
{
    const db::Value v = value();
    if (v.isNull())
        return -1;
    for (int i = 0; i < count; ++i)
        if (sameFieldValue(v, valueAt(i)))
            return i;
    return -1;
}

void FieldDataLink::mirrorReadOnly(std::function<bool()> isReadOnly, std::function<void(bool)> setReadOnly)
{
    controlReadOnly_ = std::move(isReadOnly);
    setControlReadOnly_ = std::move(setReadOnly);
    // Takes over the onWritableChanged slot, replacing a handler set earlier. Nothing is applied
    // yet; the next refresh does that.
    onWritableChanged = [this](bool writable) { applyReadOnly(writable); };
}

void FieldDataLink::applyReadOnly(bool writable)
{
    // The setter makes Qt send ReadOnlyChange, which comes back through controlEvent; the flag
    // keeps the link from taking its own change for the form's.
    applyingReadOnly_ = true;
    setControlReadOnly_(!writable);
    appliedReadOnly_ = !writable;
    applyingReadOnly_ = false;
}

void FieldDataLink::readOnlyChanged()
{
    if (!controlReadOnly_ || applyingReadOnly_ || controlReadOnly_() == appliedReadOnly_)
        return;
    readOnly_ = controlReadOnly_();
    // If the form clears the flag while the dataset is closed, the wish is kept in readOnly_ and
    // the control is locked again until writing is possible.
    if (!canModify() && !readOnly_)
        applyReadOnly(false);
    appliedReadOnly_ = controlReadOnly_();
}

void FieldDataLink::check() const
{
    // A closed dataset passes, since its fields cannot be looked up; the check is repeated when it
    // opens.
    if (!active() || fieldName_.isEmpty() || field())
        return;
    const std::string& name = source_->dataSet()->name();
    const QString dataSet = name.empty() ? QStringLiteral("o conjunto de dados") : QString::fromStdString(name);
    throw BindingError(QStringLiteral("%1: o campo \"%2\" não existe em %3.").arg(control_->objectName(), fieldName_, dataSet));
}

void FieldDataLink::onEvent(const db::DataEvent& event)
{
    using K = db::DataEvent::Kind;
    switch (event.kind) {
    case K::Opened:
        dirty_ = false;
        refresh();
        check();
        return;
    case K::Closed:
    case K::Scrolled:
    case K::DataSetChanged:
        dirty_ = false;
        refresh();
        return;
    case K::StateChanged:
        // Back in browse, the edit has ended, so leftover typing is dropped and the stored value
        // shown. In other states pending typing survives and only writability is updated.
        if (source_->state() == db::DataSetState::Browse)
            dirty_ = false;
        if (!dirty_)
            refresh();
        else if (onWritableChanged)
            onWritableChanged(canModify());
        return;
    case K::RecordChanged:
        // An event without a field concerns the whole record; one naming another field is ignored,
        // with case disregarded.
        if (event.field && QString::fromStdString(event.field->name()).compare(fieldName_, Qt::CaseInsensitive) != 0)
            return;
        if (!dirty_)
            refresh();
        return;
    }
}

void FieldDataLink::refresh()
{
    applyEnabled();
    if (onWritableChanged)
        onWritableChanged(canModify());
    if (onRefresh)
        onRefresh();
}

void FieldDataLink::applyEnabled()
{
    // setEnabled triggers EnabledChange synchronously; without this guard, disabling for a closed
    // dataset would be recorded as the form's choice.
    applying_ = true;
    control_->setEnabled(userEnabled_ && active());
    lastForced_ = control_->testAttribute(Qt::WA_ForceDisabled);
    applying_ = false;
}

void FieldDataLink::controlEvent(QEvent* event)
{
    if (event->type() == QEvent::ReadOnlyChange)
        readOnlyChanged();
    if (applying_ || event->type() != QEvent::EnabledChange)
        return;
    const bool forced = control_->testAttribute(Qt::WA_ForceDisabled);
    if (forced == lastForced_)
        return; // a parent changed, not the control's own setting
    userEnabled_ = !forced;
    lastForced_ = forced;
    // The form enabled the control while the dataset is closed: the choice is remembered, the
    // control is disabled again, and the refresh on opening enables it.
    if (userEnabled_ && !active())
        applyEnabled();
}

} // namespace ui
