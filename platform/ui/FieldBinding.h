#pragma once

#include "ui/FieldDataLink.h"

namespace ui {

// The binding part of every data-aware control's public face: which data source and field it
// shows. A control derives from its Qt widget first and from this second, so the widget exists
// when the link is made.
class FieldBinding {
public:
    FieldBinding(const FieldBinding&) = delete;
    FieldBinding& operator=(const FieldBinding&) = delete;

    void bind(db::DataSource* source, const QString& fieldName) { link_.bind(source, fieldName); }
    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& name) { link_.setFieldName(name); }
    const QString& dataField() const { return link_.fieldName(); }
    const FieldDataLink& link() const { return link_; }

protected:
    explicit FieldBinding(QWidget* control) : link_(control) {}
    ~FieldBinding() = default;

    FieldDataLink link_;
};

} // namespace ui
