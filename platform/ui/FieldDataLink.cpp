#include "FieldDataLink.h"

#include "BindingError.h"
#include "Query.h"

#include <QEvent>
#include <QWidget>

namespace ui {

FieldDataLink::FieldDataLink(QWidget* control) : control_(control)
{
    lastForced_ = control_->testAttribute(Qt::WA_ForceDisabled);
    userEnabled_ = !lastForced_;
}

void FieldDataLink::setDataSource(db::DataSource* source)
{
    subscription_.reset();
    source_ = source;
    if (source_)
        subscription_ = source_->subscribe([this](const db::DataEvent& e) { onEvent(e); });
    dirty_ = false;
    refresh();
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
    dirty_ = false;
}

void FieldDataLink::check() const
{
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
        if (source_->state() == db::DataSetState::Browse)
            dirty_ = false;
        if (!dirty_)
            refresh();
        else if (onWritableChanged)
            onWritableChanged(canModify());
        return;
    case K::RecordChanged:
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
    applying_ = true;
    control_->setEnabled(userEnabled_ && active());
    lastForced_ = control_->testAttribute(Qt::WA_ForceDisabled);
    applying_ = false;
}

void FieldDataLink::controlEvent(QEvent* event)
{
    if (applying_ || event->type() != QEvent::EnabledChange)
        return;
    const bool forced = control_->testAttribute(Qt::WA_ForceDisabled);
    if (forced == lastForced_)
        return; // a parent changed, not the control's own setting
    userEnabled_ = !forced;
    lastForced_ = forced;
    if (userEnabled_ && !active())
        applyEnabled();
}

} // namespace ui
