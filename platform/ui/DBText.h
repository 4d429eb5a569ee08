#pragma once

#include "FieldDataLink.h"

#include <QLabel>

namespace ui {

// A label that shows a field's display text for the current record; empty and disabled while the
// dataset is closed.
class DBText : public QLabel {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);

    void bind(db::DataSource* source, const QString& fieldName);
    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& name) { link_.setFieldName(name); }
    const QString& dataField() const { return link_.fieldName(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    FieldDataLink link_;
};

} // namespace ui
