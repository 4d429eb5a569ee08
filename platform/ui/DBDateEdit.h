#pragma once

#include "DateEdit.h"
#include "FieldDataLink.h"

namespace ui {

// A date edit (dd/mm/yyyy) bound to a date field: typing puts the dataset into edit (autoEdit)
// and the date is written when the edit is left; a date picked in the calendar is written at
// once; an empty edit writes Null and a text that is no date is refused with a message. Read-only
// and disabled as DBEdit is.
class DBDateEdit : public DateEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);

    void bind(db::DataSource* source, const QString& fieldName);
    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& name) { link_.setFieldName(name); }
    const QString& dataField() const { return link_.fieldName(); }

    bool commit();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showField();
    void edited();
    void picked();
    void applyReadOnly(bool writable);

    FieldDataLink link_;
    bool showing_ = false;
    bool appliedReadOnly_ = false;
    bool applying_ = false;
};

} // namespace ui
