#pragma once

#include "ui/FieldBinding.h"

#include <QObject>

namespace ui {

class NumericEditBase;

// Binds a numeric edit (any NumericEditBase: the framework's numeric and currency edits) to a
// number field, as the data-aware edits are bound: the edit shows the field's value (empty for
// Null), typing puts the dataset into edit (autoEdit), the value is written when the edit is left
// (empty writes Null); read-only and disabled as DBEdit is. The link is a child of the edit and
// lives as long as it.
class DBNumericEdit : public QObject, public FieldBinding {
    Q_OBJECT
public:
    explicit DBNumericEdit(NumericEditBase* edit);

    static DBNumericEdit* attach(NumericEditBase* edit, db::DataSource* source, const QString& fieldName);

    NumericEditBase* edit() const { return edit_; }
    bool commit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showField();

    NumericEditBase* edit_;
};

} // namespace ui
