#pragma once

#include "db/DataSource.h"
#include "db/Field.h"

#include <QString>

#include <functional>

class QEvent;
class QWidget;

namespace ui {

// What every data-aware control shares: the link to one field of a data source's dataset. It
// tells the control to show the field again when the record, the value or the dataset's state
// changes; disables the control while the dataset is closed (giving back the enabled state the
// form chose once it opens); writes through the data source (autoEdit puts the dataset into edit);
// and checks that the field exists, raising BindingError naming the control and the field.
class FieldDataLink {
public:
    explicit FieldDataLink(QWidget* control);
    FieldDataLink(const FieldDataLink&) = delete;
    FieldDataLink& operator=(const FieldDataLink&) = delete;

    // Binds to the field first and then to the source, so the field is checked once, on the new
    // source's dataset.
    void bind(db::DataSource* source, const QString& fieldName);
    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return source_; }
    void setFieldName(const QString& name);
    const QString& fieldName() const { return fieldName_; }

    bool active() const;
    // The bound field of the open dataset; nullptr while closed or unbound.
    db::Field* field() const;
    db::Value value() const;
    QString displayText() const;
    db::FieldType fieldType() const;

    // The control's own read-only flag.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }
    // The dataset accepts writes to the field: open, with an update object, not read-only, the
    // field not read-only. The control's own flag does not count here.
    bool dataSetWritable() const;
    bool canModify() const { return !readOnly_ && dataSetWritable(); }

    // Makes the record editable (autoEdit); false when it cannot be (closed, browsing without
    // autoEdit, or a read-only flag). Errors of the dataset's before-edit pass on.
    bool edit();
    void write(const db::Value& value);

    // The user began typing in the control: makes the record editable (autoEdit), or, where it
    // cannot be, shows the field again and drops the typing. Errors go through guarded().
    void beginTyping();
    // Writes the control's pending change, the value made by `valueOf` (which may throw to refuse
    // the text); true when nothing was pending or the write succeeded.
    bool commit(const std::function<db::Value()>& valueOf);
    // A control that writes at once (a click, a choice): writes `value` when the field can be
    // modified, and shows the field again when the write did not take.
    void choose(const db::Value& value);
    // The first of `count` items (item i standing for valueAt(i)) whose value the field holds;
    // -1 for none, and for Null.
    int indexOf(int count, const std::function<db::Value(int)>& valueAt) const;

    // For a control with a read-only flag of its own (the edits): the link keeps the flag set
    // while the dataset or the field cannot be modified, and takes a change the form or the
    // read-only switch makes to it as the control's own read-only flag (see controlEvent).
    void mirrorReadOnly(std::function<bool()> isReadOnly, std::function<void(bool)> setReadOnly);

    // The control holds a change of the user's that is not written yet: state changes (the
    // dataset going into edit because of it) do not overwrite it.
    void setDirty(bool dirty) { dirty_ = dirty; }
    bool dirty() const { return dirty_; }

    // Shows the field's value; run for every change of record, value or state, and at binding.
    std::function<void()> onRefresh;
    // Runs when the field or the dataset becomes writable or not, with canModify().
    std::function<void(bool writable)> onWritableChanged;

    // From the control's changeEvent: keeps the enabled state that the form (or the read-only
    // switch) set apart from the one the link sets for a closed dataset, and follows the
    // control's read-only flag when mirrorReadOnly was called.
    void controlEvent(QEvent* event);
    void refresh();

private:
    void onEvent(const db::DataEvent& event);
    void check() const;
    void applyEnabled();
    void applyReadOnly(bool writable);
    void readOnlyChanged();

    QWidget* control_;
    db::DataSource* source_ = nullptr;
    db::DataSource::Subscription subscription_;
    QString fieldName_;
    bool readOnly_ = false;
    bool dirty_ = false;
    bool userEnabled_ = true;
    bool lastForced_ = false;
    bool applying_ = false;
    std::function<bool()> controlReadOnly_;
    std::function<void(bool)> setControlReadOnly_;
    bool appliedReadOnly_ = false;
    bool applyingReadOnly_ = false;
};

} // namespace ui
