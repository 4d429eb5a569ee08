/*
 * Carries a field's value to a check box and back: link_ calls showField on refresh, and a click
 * goes through clickedByUser to link_.choose. Only clicks are watched, because setChecked does not
 * emit clicked and so showField cannot write.
 */
#include "ui/DBCheckBox.h"

#include "FieldText.h"

namespace ui {

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent), FieldBinding(this)
{
    link_.onRefresh = [this] { showField(); };
    connect(this, &QCheckBox::clicked, this, [this](bool checked) { clickedByUser(checked); });
}

void DBCheckBox::setValues(const db::Value& checked, const db::Value& unchecked)
{
    checked_ = checked;
    unchecked_ = unchecked;
    showField();
}

void DBCheckBox::showField()
{
    setChecked(sameFieldValue(link_.value(), checked_));
}

void DBCheckBox::clickedByUser(bool checked)
{
    link_.choose(checked ? checked_ : unchecked_);
}

void DBCheckBox::changeEvent(QEvent* event)
{
    QCheckBox::changeEvent(event);
    link_.controlEvent(event);
}

} // namespace ui
