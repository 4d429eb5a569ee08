#pragma once

#include "ui/FieldBinding.h"

#include <QPlainTextEdit>

namespace ui {

// A memo bound to a text field: typing puts the dataset into edit (autoEdit); the text is written
// back when the memo loses the focus (or commit()). Read-only by its own flag (QPlainTextEdit's)
// or while the dataset or field cannot be modified; disabled while the dataset is closed.
class DBMemo : public QPlainTextEdit, public FieldBinding {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

    bool commit();

protected:
    void changeEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void edited();

    bool showing_ = false;
};

} // namespace ui
