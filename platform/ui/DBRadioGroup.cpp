#include "DBRadioGroup.h"

#include "FieldText.h"
#include "Handlers.h"

namespace ui {

DBRadioGroup::DBRadioGroup(const QString& title, QWidget* parent) : RadioGroup(title, parent), link_(this)
{
    link_.onRefresh = [this] { showField(); };
    connect(this, &RadioGroup::itemIndexChanged, this, [this](int index) { chosen(index); });
}

void DBRadioGroup::bind(db::DataSource* source, const QString& fieldName)
{
    link_.setFieldName(fieldName);
    link_.setDataSource(source);
}

void DBRadioGroup::setValues(std::vector<db::Value> values)
{
    values_ = std::move(values);
    showField();
}

db::Value DBRadioGroup::itemValue(int index) const
{
    if (index < 0)
        return {};
    if (!values_.empty())
        return static_cast<std::size_t>(index) < values_.size() ? values_[static_cast<std::size_t>(index)] : db::Value();
    return index < count() ? db::Value(items().at(index).toStdString()) : db::Value();
}

void DBRadioGroup::showField()
{
    const db::Value v = link_.value();
    int chosenIndex = -1;
    for (int i = 0; i < count() && chosenIndex < 0 && !v.isNull(); ++i)
        if (sameFieldValue(v, itemValue(i)))
            chosenIndex = i;
    showing_ = true;
    setItemIndex(chosenIndex);
    showing_ = false;
}

void DBRadioGroup::chosen(int index)
{
    if (showing_)
        return;
    const db::Value v = itemValue(index);
    const bool written = link_.canModify() && guarded(this, [&] {
        if (link_.edit())
            link_.write(v);
    });
    if (!written || !sameFieldValue(link_.value(), v))
        showField();
}

void DBRadioGroup::changeEvent(QEvent* event)
{
    RadioGroup::changeEvent(event);
    link_.controlEvent(event);
}

} // namespace ui
