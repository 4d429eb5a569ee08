#include "DBCheckBox.h"

#include "FieldText.h"
#include "Handlers.h"

namespace ui {

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent), link_(this)
{
    link_.onRefresh = [this] { showField(); };
    connect(this, &QCheckBox::clicked, this, [this](bool checked) { clickedByUser(checked); });
}

void DBCheckBox::bind(db::DataSource* source, const QString& fieldName)
{
    link_.setFieldName(fieldName);
    link_.setDataSource(source);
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
    const bool written = link_.canModify() && guarded(this, [&] {
        if (link_.edit())
            link_.write(checked ? checked_ : unchecked_);
    });
    if (!written || !sameFieldValue(link_.value(), checked ? checked_ : unchecked_))
        showField();
}

void DBCheckBox::changeEvent(QEvent* event)
{
    QCheckBox::changeEvent(event);
    link_.controlEvent(event);
}

} // namespace ui
