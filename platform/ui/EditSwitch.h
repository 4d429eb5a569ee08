#pragma once

class QWidget;

namespace ui {

// How a control follows a form's switch between editable and read-only: edit boxes become
// read-only, other input controls (memos, masked and date edits, buttons, check boxes, radio
// groups, grids) disabled; containers and the rest stay as they are, only their children change.
enum class EditSwitch { None, ReadOnly, Enabled };

// The control's own choice (setEditSwitch) or the rule of its class.
EditSwitch editSwitchOf(const QWidget* control);
void setEditSwitch(QWidget* control, EditSwitch mode);

// Makes one control editable or not by its switch; returns false when it has none.
bool setEditable(QWidget* control, bool editable);

// Applies setEditable to every control inside `container`, the innermost first, as the
// framework's HabilitaComponentes does; the container itself and its sub-containers stay enabled.
// Controls' internal parts (a combo box's edit, a tab bar's arrows, a view's viewport) are skipped.
void setContainerEditable(QWidget* container, bool editable);

} // namespace ui
