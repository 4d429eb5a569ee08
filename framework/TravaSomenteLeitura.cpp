/*
 * Locks a form's inputs against editing and later gives them back their former settings. trava
 * walks the widgets and then the actions, recording each old setting just before changing it:
 * grids and views lose editing, edits turn read-only where they can, and buttons and actions are
 * disabled. destrava goes through those records backwards and then empties the list, so the two
 * calls belong together.
 */
#include "framework/TravaSomenteLeitura.h"

#include "ui/DataGrid.h"
#include "ui/EditSwitch.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QMetaProperty>
#include <QWidgetAction>

#include <algorithm>

namespace framework {
namespace {

// The inner parts of a compound control (a view's viewport and cell editors, a combo box's edit,
// a spin box's line) follow their control and are not visited on their own.
bool parteInterna(const QWidget* w, const QWidget* form)
{
    for (const QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p))
            return true;
    return false;
}

// The control's own enabled setting, whatever its parents' state.
bool habilitadoProprio(const QWidget* w)
{
    // isEnabled() would also be false when just a parent is disabled. Recording that would make
    // destrava disable a control that was never switched off itself, and it would stay so once its
    // parent is enabled again.
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

bool temReadOnly(const QObject* o)
{
    const int i = o->metaObject()->indexOfProperty("readOnly");
    return i >= 0 && o->metaObject()->property(i).isWritable();
}

} // namespace

void TravaSomenteLeitura::trava(QWidget* form, const std::vector<const QObject*>& saidas)
{
    if (!form)
        return;
    auto saida = [&saidas](const QObject* o) { return std::find(saidas.begin(), saidas.end(), o) != saidas.end(); };
    ativa_ = true;

    for (QWidget* w : form->findChildren<QWidget*>()) {
        // The exemption goes by exact object: listing a panel does not spare the buttons on it,
        // and an exit button's menu item must be listed as well as the button.
        if (saida(w) || parteInterna(w, form))
            continue;
        // Tested before the general view because a DataGrid is one too; the branch below would
        // stop its editors but leave its own read-only flag untouched.
        if (auto* grade = qobject_cast<ui::DataGrid*>(w)) {
            registra(grade, Estado::GridReadOnly, grade->readOnly());
            grade->setReadOnly(true);
            registra(grade, Estado::EditTriggers, static_cast<int>(grade->editTriggers()));
            grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
            continue;
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            registra(view, Estado::EditTriggers, static_cast<int>(view->editTriggers()));
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            continue;
        }
        if (qobject_cast<QAbstractButton*>(w)) {
            registra(w, Estado::Enabled, habilitadoProprio(w));
            w->setEnabled(false);
            continue;
        }
        switch (ui::editSwitchOf(w)) {
        case ui::EditSwitch::ReadOnly:
            // A control of this kind without a writable readOnly property is disabled instead.
            if (temReadOnly(w)) {
                registra(w, Estado::ReadOnlyProperty, w->property("readOnly").toBool());
                w->setProperty("readOnly", true);
            } else {
                registra(w, Estado::Enabled, habilitadoProprio(w));
                w->setEnabled(false);
            }
            break;
        case ui::EditSwitch::Enabled:
            registra(w, Estado::Enabled, habilitadoProprio(w));
            w->setEnabled(false);
            break;
        case ui::EditSwitch::None:
            break;
        }
    }

    // Menu items and actions; a tool bar's widget actions follow their buttons above.
    for (QAction* a : form->findChildren<QAction*>()) {
        if (saida(a) || qobject_cast<QWidgetAction*>(a) || a->isSeparator())
            continue;
        registra(a, Estado::Enabled, a->isEnabled());
        a->setEnabled(false);
    }
}

void TravaSomenteLeitura::destrava()
{
    // Newest first: if a control has two records of the same state, the older one is applied last
    // and wins.
    for (auto it = registros_.rbegin(); it != registros_.rend(); ++it) {
        QObject* o = it->objeto.data();
        // A control deleted while the form was locked leaves a null pointer here, and its record
        // is skipped.
        if (!o)
            continue;
        switch (it->estado) {
        case Estado::Enabled:
            if (auto* a = qobject_cast<QAction*>(o))
                a->setEnabled(it->antes != 0);
            else if (auto* w = qobject_cast<QWidget*>(o))
                w->setEnabled(it->antes != 0);
            break;
        case Estado::ReadOnlyProperty:
            o->setProperty("readOnly", it->antes != 0);
            break;
        case Estado::EditTriggers:
            // The cast holds because trava records EditTriggers just for item views, and
            // GridReadOnly just for a DataGrid.
            static_cast<QAbstractItemView*>(o)->setEditTriggers(QAbstractItemView::EditTriggers(it->antes));
            break;
        case Estado::GridReadOnly:
            static_cast<ui::DataGrid*>(o)->setReadOnly(it->antes != 0);
            break;
        }
    }
    registros_.clear();
    ativa_ = false;
}

} // namespace framework
