/*
 * Switches form controls between editable and locked. A control's mode comes from a dynamic
 * property when one was set, otherwise from its class, and setEditable turns that mode into a
 * read-only flag or an enabled state. The container version walks the widget tree one level at a
 * time, so that it can stop at controls whose children are internal parts.
 */
#include "ui/EditSwitch.h"

#include "ui/DateEdit.h"
#include "ui/NumericEditBase.h"
#include "ui/RadioGroup.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QVariant>

namespace ui {

namespace {

constexpr const char* switchProperty = "kelvoEditSwitch";

// Controls whose children are their own parts, not controls of the form.
bool isLeafControl(const QWidget* w)
{
    // QScrollArea derives from QAbstractScrollArea, so it has to be ruled out before the list
    // below; its content holds controls of the form, which the walk must reach.
    if (qobject_cast<const QScrollArea*>(w))
        return false;
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QTabBar*>(w) || qobject_cast<const RadioGroup*>(w);
}

} // namespace

EditSwitch editSwitchOf(const QWidget* control)
{
    // The property is invalid until setEditSwitch stores it, so an explicit EditSwitch::None also
    // counts and exempts the control from its class rule.
    const QVariant own = control->property(switchProperty);
    if (own.isValid())
        return static_cast<EditSwitch>(own.toInt());
    // Comes ahead of the QLineEdit rule because DateEdit is a QLineEdit as well.
    if (qobject_cast<const DateEdit*>(control) || qobject_cast<const NumericEditBase*>(control))
        return EditSwitch::Enabled;
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->inputMask().isEmpty() ? EditSwitch::ReadOnly : EditSwitch::Enabled;
    if (qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QTextEdit*>(control))
        return EditSwitch::Enabled;
    if (qobject_cast<const QPushButton*>(control) || qobject_cast<const QToolButton*>(control) ||
        qobject_cast<const QCheckBox*>(control) || qobject_cast<const RadioGroup*>(control) ||
        qobject_cast<const QAbstractItemView*>(control))
        return EditSwitch::Enabled;
    // Labels, containers and also plain combo boxes and spin boxes end here, and are left alone
    // unless setEditSwitch gave them a mode.
    return EditSwitch::None;
}

void setEditSwitch(QWidget* control, EditSwitch mode)
{
    control->setProperty(switchProperty, static_cast<int>(mode));
}

bool setEditable(QWidget* control, bool editable)
{
    switch (editSwitchOf(control)) {
    case EditSwitch::None:
        return false;
    case EditSwitch::ReadOnly:
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setReadOnly(!editable);
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
            memo->setReadOnly(!editable);
        else if (auto* text = qobject_cast<QTextEdit*>(control))
            text->setReadOnly(!editable);
        else
            control->setEnabled(editable);
        return true;
    case EditSwitch::Enabled:
        control->setEnabled(editable);
        return true;
    }
    return false;
}

void setContainerEditable(QWidget* container, bool editable)
{
    // Direct children only: a recursive search would also return the inner parts of leaf controls.
    const auto children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // A dialog or popup parented to the container is a window of its own and does not follow
        // the switch.
        if (child->isWindow())
            continue;
        // The walk descends before the name test below, so controls inside a "qt_" part, such as
        // the pages in a tab widget's stack, are still switched.
        if (!isLeafControl(child))
            setContainerEditable(child, editable);
        // Qt's own parts (a tab widget's stack, a tool bar's extension button) are not controls.
        if (!child->objectName().startsWith(QStringLiteral("qt_")))
            setEditable(child, editable);
    }
}

} // namespace ui
