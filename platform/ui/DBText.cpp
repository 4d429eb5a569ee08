#include "DBText.h"

namespace ui {

DBText::DBText(QWidget* parent) : QLabel(parent), link_(this)
{
    setTextFormat(Qt::PlainText);
    link_.onRefresh = [this] { setText(link_.displayText()); };
}

void DBText::bind(db::DataSource* source, const QString& fieldName)
{
    link_.setFieldName(fieldName);
    link_.setDataSource(source);
}

void DBText::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    link_.controlEvent(event);
}

} // namespace ui
