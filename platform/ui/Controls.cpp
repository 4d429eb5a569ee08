/*
 * Reads and sets the captions of different kinds of controls through one pair of functions, and
 * builds tool buttons, tool bars, tab sheets and popup menus. A widget that is a page of a
 * QTabWidget is recognised by owningPageControl, and its caption is then the tab's text. A popup
 * menu and its widget are tied by a property on the menu: attachPopupMenu sets it and registers
 * the existing items with the widget, addMenuItem reads it to register items added afterwards.
 */
#include "ui/Controls.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVariant>

namespace ui {

namespace {

constexpr const char* popupOwnerProperty = "kelvoPopupOwner";

QTabWidget* owningPageControl(const QWidget* sheet, int* index)
{
    // Climbs further than the direct parent because QTabWidget keeps its pages in an inner stacked
    // widget. The nearest tab widget decides: for a panel lying on a page indexOf gives -1, so the
    // panel does not pass for the page. index is written only on success.
    for (QWidget* p = sheet->parentWidget(); p; p = p->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
            const int i = tabs->indexOf(const_cast<QWidget*>(sheet));
            if (i < 0)
                return nullptr;
            *index = i;
            return tabs;
        }
    }
    return nullptr;
}

} // namespace

QString caption(const QObject* object)
{
    // The specific types must come before the QWidget test, because buttons, labels, group boxes
    // and menus are widgets too and would otherwise answer with their window title. A null or
    // unsupported object gives an empty string.
    if (auto* button = qobject_cast<const QAbstractButton*>(object))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(object))
        return label->text();
    if (auto* group = qobject_cast<const QGroupBox*>(object))
        return group->title();
    if (auto* menu = qobject_cast<const QMenu*>(object))
        return menu->title();
    if (auto* action = qobject_cast<const QAction*>(object))
        return action->text();
    if (auto* widget = qobject_cast<const QWidget*>(object)) {
        int index = -1;
        if (QTabWidget* tabs = owningPageControl(widget, &index))
            return tabs->tabText(index);
        return widget->windowTitle();
    }
    return {};
}

// Tests the types in the same order as caption, so that both reach the same property. A null or
// unsupported object is ignored.
void setCaption(QObject* object, const QString& text)
{
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        return button->setText(text);
    if (auto* label = qobject_cast<QLabel*>(object))
        return label->setText(text);
    if (auto* group = qobject_cast<QGroupBox*>(object))
        return group->setTitle(text);
    if (auto* menu = qobject_cast<QMenu*>(object))
        return menu->setTitle(text);
    if (auto* action = qobject_cast<QAction*>(object))
        return action->setText(text);
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        int index = -1;
        if (QTabWidget* tabs = owningPageControl(widget, &index))
            return tabs->setTabText(index, text);
        widget->setWindowTitle(text);
    }
}

QToolButton* makeSpeedButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* button = make<QToolButton>(parent, name);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // The default style shows the icon alone, which would hide the text once the button has an
    // icon.
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

QToolBar* makeToolBar(QWidget* parent, const char* name)
{
    auto* bar = make<QToolBar>(parent, name);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return bar;
}

QWidget* addTabSheet(QTabWidget* pageControl, const char* name, const QString& text)
{
    // Made without a parent, as addTab reparents the page and the tab widget then owns it.
    auto* sheet = new QWidget;
    sheet->setObjectName(QString::fromUtf8(name));
    pageControl->addTab(sheet, text);
    return sheet;
}

void setTabSheetVisible(QWidget* sheet, bool visible)
{
    int index = -1;
    // A hidden tab keeps its page and index, so the sheet can still be found here and shown again.
    // A widget that is not a page is left alone.
    if (QTabWidget* tabs = owningPageControl(sheet, &index))
        tabs->setTabVisible(index, visible);
}

QMenu* makePopupMenu(QWidget* owner, const char* name)
{
    return make<QMenu>(owner, name);
}

QAction* addMenuItem(QMenu* menu, const char* name, const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, menu);
    action->setObjectName(QString::fromUtf8(name));
    action->setShortcut(shortcut);
    // Limits the shortcut to the time the focus is in a widget holding the action or in a child of
    // it, hence the registration with the owner below.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    menu->addAction(action);
    // Before attachPopupMenu has run the property is unset, the cast gives null and the item goes
    // into the menu only.
    if (auto* owner = qobject_cast<QWidget*>(menu->property(popupOwnerProperty).value<QObject*>()))
        owner->addAction(action);
    return action;
}

QAction* addMenuSeparator(QMenu* menu)
{
    return menu->addSeparator();
}

void attachPopupMenu(QWidget* widget, QMenu* menu)
{
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // With menu as the context object the connection ends when the menu is destroyed, so the
    // lambda cannot run on a deleted menu.
    QObject::connect(widget, &QWidget::customContextMenuRequested, menu,
                     [widget, menu](const QPoint& at) { menu->popup(widget->mapToGlobal(at)); });
    // The menu remembers one widget only: after attaching it to a second one, new items register
    // their shortcuts there, while the first keeps those it already had.
    menu->setProperty(popupOwnerProperty, QVariant::fromValue<QObject*>(widget));
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            widget->addAction(action);
}

} // namespace ui
