#pragma once

#include "ui/FieldBinding.h"

#include <QLineEdit>

namespace ui {

// An edit box bound to a field: shows the current record's value (its display text), and writes
// what the user typed back when the edit is left or Enter is pressed; typing puts the dataset into
// edit (autoEdit). Its read-only flag is QLineEdit's own (the read-only switch sets it); the edit
// is also read-only while the dataset or the field cannot be modified, and disabled while closed.
class DBEdit : public QLineEdit, public FieldBinding {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);

    // Writes a pending change now (what leaving the edit does).
    bool commit();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showField();

};

} // namespace ui
