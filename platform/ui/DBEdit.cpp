/*
 * Shows a field's display text in a line edit and parses it back by field type in commit. Only
 * textEdited starts an edit, and setText does not emit it, so showField never counts as typing.
 */
#include "ui/DBEdit.h"

#include "FieldText.h"

#include <QEvent>

namespace ui {

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), FieldBinding(this)
{
    link_.onRefresh = [this] { showField(); };
    link_.mirrorReadOnly([this] { return isReadOnly(); }, [this](bool readOnly) { setReadOnly(readOnly); });
    connect(this, &QLineEdit::textEdited, this, [this] { link_.beginTyping(); });
    connect(this, &QLineEdit::editingFinished, this, [this] { commit(); });
}

void DBEdit::showField()
{
    setText(link_.displayText());
    // setText leaves the cursor at the end; a long text should show from its start.
    setCursorPosition(0);
}

bool DBEdit::commit()
{
    return link_.commit([this] { return parseFieldText(link_.fieldType(), text()); });
}

void DBEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    link_.controlEvent(event);
}

} // namespace ui
