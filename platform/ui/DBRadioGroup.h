#pragma once

#include "ui/FieldBinding.h"
#include "ui/RadioGroup.h"

#include <vector>

namespace ui {

// A radio group bound to a field: item n stands for value n of setValues (or, without values,
// for its caption). The item whose value the field holds is chosen (none for any other value);
// choosing an item writes its value at once (autoEdit); read-only keeps the field's choice.
class DBRadioGroup : public RadioGroup, public FieldBinding {
    Q_OBJECT
public:
    explicit DBRadioGroup(const QString& title = {}, QWidget* parent = nullptr);
    explicit DBRadioGroup(QWidget* parent) : DBRadioGroup(QString(), parent) {}

    void setValues(std::vector<db::Value> values);
    // The value item `index` stands for.
    db::Value itemValue(int index) const;

    void setReadOnly(bool readOnly) { link_.setReadOnly(readOnly); }
    bool isReadOnly() const { return link_.readOnly(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showField();
    void chosen(int index);

    std::vector<db::Value> values_;
    bool showing_ = false;
};

} // namespace ui
