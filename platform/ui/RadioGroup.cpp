/*
 * Keeps a row of radio buttons, a button group and the chosen index in step. Button ids are the
 * item indexes 0 to count - 1, and both clicks and setItemIndex arrive at the idToggled handler,
 * which stores the index and emits the signal. Clearing the choice takes its own path, because
 * that handler ignores buttons being unchecked.
 */
#include "ui/RadioGroup.h"

#include <QGridLayout>
#include <QRadioButton>

namespace ui {

RadioGroup::RadioGroup(const QString& title, QWidget* parent) : QGroupBox(title, parent), layout_(new QGridLayout(this))
{
    group_.setExclusive(true);
    connect(&group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Moving from one item to another toggles two buttons; the one going off is skipped, so a
        // single change is announced.
        if (!checked || id == index_)
            return;
        index_ = id;
        emit itemIndexChanged(id);
    });
}

void RadioGroup::setItems(const QStringList& items)
{
    // The choice is kept by position, not by text: item 2 stays chosen if the new list has at
    // least three items.
    const int keep = index_ < items.size() ? index_ : -1;
    for (QAbstractButton* b : group_.buttons()) {
        // Taken out of the group before deletion, so the old button no longer takes part in the
        // group's ids.
        group_.removeButton(b);
        delete b;
    }
    index_ = -1;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        // Names derive from the group's own objectName at this moment, so it must be set before
        // setItems.
        b->setObjectName(objectName() + QStringLiteral("_item") + QString::number(i));
        group_.addButton(b, i);
    }
    relayout();
    // index_ is -1 by now, so restoring the choice emits itemIndexChanged even for the same index.
    if (keep >= 0)
        setItemIndex(keep);
}

QStringList RadioGroup::items() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts << button(i)->text();
    return texts;
}

int RadioGroup::count() const
{
    return static_cast<int>(group_.buttons().size());
}

QRadioButton* RadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton*>(group_.button(index));
}

int RadioGroup::itemIndex() const
{
    return index_;
}

void RadioGroup::setItemIndex(int index)
{
    if (index < 0 || index >= count()) {
        if (index_ < 0)
            return;
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while
        // all are cleared.
        group_.setExclusive(false);
        for (QAbstractButton* b : group_.buttons())
            b->setChecked(false);
        group_.setExclusive(true);
        index_ = -1;
        emit itemIndexChanged(-1);
        return;
    }
    // Checking the already chosen button toggles nothing, so no signal follows.
    button(index)->setChecked(true);
}

void RadioGroup::setColumns(int columns)
{
    columns_ = columns < 1 ? 1 : columns;
    relayout();
}

void RadioGroup::relayout()
{
    const int n = count();
    // Rounds up and fills column by column: 5 items in 2 columns give 3 rows, so item 3 goes to
    // row 0, column 1.
    const int rows = (n + columns_ - 1) / columns_;
    for (int i = 0; i < n; ++i) {
        layout_->removeWidget(button(i));
        layout_->addWidget(button(i), rows ? i % rows : 0, rows ? i / rows : 0);
    }
}

} // namespace ui
