#pragma once

#include "FieldDataLink.h"

#include <QPlainTextEdit>

namespace ui {

// A memo bound to a text field: typing puts the dataset into edit (autoEdit); the text is written
// back when the memo loses the focus (or commit()). Read-only by its own flag (QPlainTextEdit's)
// or while the dataset or field cannot be modified; disabled while the dataset is closed.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

    void bind(db::DataSource* source, const QString& fieldName);
    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& name) { link_.setFieldName(name); }
    const QString& dataField() const { return link_.fieldName(); }

    bool commit();

protected:
    void changeEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void edited();
    void applyReadOnly(bool writable);

    FieldDataLink link_;
    bool showing_ = false;
    bool appliedReadOnly_ = false;
    bool applying_ = false;
};

} // namespace ui
