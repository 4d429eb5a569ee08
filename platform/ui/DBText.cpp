/*
 * Shows a field's display text in a label; nothing is written back.
 */
#include "ui/DBText.h"

namespace ui {

DBText::DBText(QWidget* parent) : QLabel(parent), FieldBinding(this)
{
    // Keeps field text that looks like HTML from being rendered as markup.
    setTextFormat(Qt::PlainText);
    link_.onRefresh = [this] { setText(link_.displayText()); };
}

void DBText::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    link_.controlEvent(event);
}

} // namespace ui
