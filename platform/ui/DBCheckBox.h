#pragma once

#include "ui/FieldBinding.h"

#include <QCheckBox>

namespace ui {

// A check box bound to a field holding one of two values (1/0 by default; 'S'/'N' and the like
// through setValues; texts compare without regard to case). Any other value shows unchecked.
// A click writes the value at once (autoEdit); read-only (its flag, the dataset's, the field's)
// keeps the box as the field says.
class DBCheckBox : public QCheckBox, public FieldBinding {
    Q_OBJECT
public:
    explicit DBCheckBox(const QString& text = {}, QWidget* parent = nullptr);
    explicit DBCheckBox(QWidget* parent) : DBCheckBox(QString(), parent) {}

    void setValues(const db::Value& checked, const db::Value& unchecked);
    const db::Value& valueChecked() const { return checked_; }
    const db::Value& valueUnchecked() const { return unchecked_; }

    void setReadOnly(bool readOnly) { link_.setReadOnly(readOnly); }
    bool isReadOnly() const { return link_.readOnly(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showField();
    void clickedByUser(bool checked);

    db::Value checked_ = std::int32_t(1);
    db::Value unchecked_ = std::int32_t(0);
};

} // namespace ui
