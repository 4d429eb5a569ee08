#pragma once

#include "ui/FieldBinding.h"

#include <QComboBox>
#include <QStringList>

#include <vector>

namespace ui {

// A drop-down list bound to a field whose values are the keys of a second dataset (the list
// source): each list record is one item, shown by its list fields (names separated by ';',
// joined by " - "), standing for its key field's value. The item of the field's key is shown
// (none for a key the list lacks); choosing an item writes its key (autoEdit). The list follows
// its dataset (reopened, changed). A key or list field the list dataset lacks raises BindingError
// naming the control and the field. Read-only keeps the field's choice.
class DBLookupComboBox : public QComboBox, public FieldBinding {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);

    void setListSource(db::DataSource* source, const QString& keyField, const QString& listFields);
    db::DataSource* listSource() const { return listSource_; }
    // The key of item `index`; Null for none.
    db::Value keyAt(int index) const;

    void setReadOnly(bool readOnly) { link_.setReadOnly(readOnly); }
    bool isReadOnly() const { return link_.readOnly(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void loadList();
    void checkListFields() const;
    void showField();
    void chosen(int index);

    db::DataSource* listSource_ = nullptr;
    db::DataSource::Subscription listSubscription_;
    QString keyField_;
    QStringList listFields_;
    std::vector<db::Value> keys_;
    bool showing_ = false;
};

} // namespace ui
