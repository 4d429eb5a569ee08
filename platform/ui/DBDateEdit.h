#pragma once

#include "ui/DateEdit.h"
#include "ui/FieldBinding.h"

namespace ui {

// A date edit (dd/mm/yyyy) bound to a date field: typing puts the dataset into edit (autoEdit)
// and the date is written when the edit is left; a date picked in the calendar is written at
// once; an empty edit writes Null and a text that is no date is refused with a message. Read-only
// and disabled as DBEdit is.
class DBDateEdit : public DateEdit, public FieldBinding {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);

    bool commit();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showField();
    void picked();

    bool showing_ = false;
};

} // namespace ui
