#pragma once

#include <QKeySequence>
#include <QLayout>
#include <QObject>
#include <QString>
#include <QWidget>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

class QAction;
class QMenu;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace db {
class DataSource;
}

namespace ui {

// Creates a control under `parent` with its name in one line:
//   auto* b = ui::make<QPushButton>(form, "B_Grava", u"&Grava"_s);
// The remaining arguments go to T's constructor before the parent.
template <class T, class... Args>
T* make(QWidget* parent, const char* name, Args&&... args)
{
    T* control = nullptr;
    if constexpr (std::is_constructible_v<T, Args..., QWidget*>) {
        control = new T(std::forward<Args>(args)..., parent);
    } else {
        control = new T(std::forward<Args>(args)...);
        control->setParent(parent);
    }
    control->setObjectName(QString::fromUtf8(name));
    return control;
}

// The same, placed in `layout` (under the layout's widget).
template <class T, class... Args>
T* make(QLayout* layout, const char* name, Args&&... args)
{
    T* control = make<T>(layout->parentWidget(), name, std::forward<Args>(args)...);
    layout->addWidget(control);
    return control;
}

// A data-aware control (any with bind(source, column)) made as make<T> does and bound to `column`
// of `source` in the same line:
//   auto* e = ui::makeBound<ui::DBEdit>(form, "edtCodigo", u"CODIGO"_s, ds);
template <class T>
T* makeBound(QWidget* parent, const char* name, const QString& column, db::DataSource* source)
{
    T* control = make<T>(parent, name);
    control->bind(source, column);
    return control;
}

// The same with the column's name as an ASCII literal.
template <class T>
T* makeBound(QWidget* parent, const char* name, const char* column, db::DataSource* source)
{
    return makeBound<T>(parent, name, QString::fromLatin1(column), source);
}

// The child named `name` anywhere below `root`, or nullptr.
template <class T = QObject>
T* findControl(const QObject* root, const QString& name)
{
    return root ? root->findChild<T*>(name) : nullptr;
}

// The child named `name`; a missing one is a programming error reported with both names.
template <class T = QObject>
T* control(const QObject* root, const QString& name)
{
    if (T* found = findControl<T>(root, name))
        return found;
    throw std::logic_error("O componente " + name.toStdString() + " não existe em " +
                           (root ? root->objectName().toStdString() : std::string("(nenhum)")) + ".");
}

// The text a control shows as its caption: a button's or label's text, a group box's title, a tab
// sheet's tab text, a menu's title, an action's text, a window's title.
QString caption(const QObject* object);
void setCaption(QObject* object, const QString& text);

// A speed button: flat, takes no focus (clicking it leaves the focused control where it is).
QToolButton* makeSpeedButton(QWidget* parent, const char* name, const QString& text, const QString& hint = {});
// A tool bar strip for speed buttons; returns the bar, the buttons are added with addWidget.
QToolBar* makeToolBar(QWidget* parent, const char* name);
// A tab sheet of a page control; the page is a plain widget named `name`.
QWidget* addTabSheet(QTabWidget* pageControl, const char* name, const QString& text);
void setTabSheetVisible(QWidget* sheet, bool visible);

// Menus: a popup menu named `name`; its items are actions named like the original menu items.
QMenu* makePopupMenu(QWidget* owner, const char* name);
QAction* addMenuItem(QMenu* menu, const char* name, const QString& text, const QKeySequence& shortcut = {});
QAction* addMenuSeparator(QMenu* menu);
// Makes `menu` the context menu of `widget` and activates its items' shortcuts while the focus is
// inside `widget`, as a popup menu's shortcuts work in the original (items added later too).
void attachPopupMenu(QWidget* widget, QMenu* menu);

} // namespace ui
