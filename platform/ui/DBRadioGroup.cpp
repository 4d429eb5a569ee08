/*
 * Maps a field's value to a radio item and back, both ways through itemValue. showField selects
 * the first step's result under showing_, so that chosen does not write it back to the field.
 */
#include "ui/DBRadioGroup.h"


namespace ui {

DBRadioGroup::DBRadioGroup(const QString& title, QWidget* parent) : RadioGroup(title, parent), FieldBinding(this)
{
    link_.onRefresh = [this] { showField(); };
    connect(this, &RadioGroup::itemIndexChanged, this, [this](int index) { chosen(index); });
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
    // Once values are set, captions no longer count: with two values and three items, item 2
    // stands for Null.
    if (!values_.empty())
        return static_cast<std::size_t>(index) < values_.size() ? values_[static_cast<std::size_t>(index)] : db::Value();
    return index < count() ? db::Value(items().at(index).toStdString()) : db::Value();
}

void DBRadioGroup::showField()
{
    const int chosenIndex = link_.indexOf(count(), [this](int i) { return itemValue(i); });
    showing_ = true;
    setItemIndex(chosenIndex);
    showing_ = false;
}

void DBRadioGroup::chosen(int index)
{
    if (showing_)
        return;
    link_.choose(itemValue(index));
}

void DBRadioGroup::changeEvent(QEvent* event)
{
    RadioGroup::changeEvent(event);
    link_.controlEvent(event);
}

} // namespace ui
