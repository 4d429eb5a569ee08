#include "ui/Form.h"

#include "ui/Dialogs.h"
#include "ui/Handlers.h"
#include "ui/ModuleApplication.h"
#include "EnterAsTab.h"
#include "db/HeldReads.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>

#include <memory>
#include <stdexcept>

namespace ui {

namespace {

bool isPlainKey(const QKeyEvent* event, std::initializer_list<int> keys)
{
    const auto modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (modifiers != Qt::NoModifier)
        return false;
    for (int key : keys)
        if (event->key() == key)
            return true;
    return false;
}

bool isEnter(const QKeyEvent* event)
{
    return isPlainKey(event, {Qt::Key_Return, Qt::Key_Enter});
}

// Key preview: one application-wide filter hands each key press aimed at a control of a form with
// key preview on to that form first, once, before the control sees it.
class KeyPreviewFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* target = static_cast<QWidget*>(watched);
        if (target != QApplication::focusWidget())
            return false;
        auto* form = qobject_cast<Form*>(target->window());
        if (!form || form == target || !form->keyPreview())
            return false;
        return form->handleKey(target, static_cast<QKeyEvent*>(event));
    }
};

// The filter belongs to the library that holds this code, not to the application object: a module
// library that the host unloads takes its filter with it instead of leaving the application a child
// (and an event filter) whose code is gone.
void installKeyPreview()
{
    static std::unique_ptr<KeyPreviewFilter> filter;
    static QPointer<QCoreApplication> installedOn;
    if (!qApp || (filter && installedOn == qApp))
        return;
    if (!filter)
        filter = std::make_unique<KeyPreviewFilter>();
    installedOn = qApp;
    qApp->installEventFilter(filter.get());
}

} // namespace

Form::Form(const QString& name, QWidget* parent) : QDialog(parent)
{
    setObjectName(name);
    installKeyPreview();
    // A server session holds a read open while a dataset reads its rows part way (db/HeldReads.h):
    // the thread's reads end each time its event loop is about to wait for the user, so that none
    // stays open while a form is only being looked at. The connection goes with the form (and with
    // the module, whose code it runs).
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [] { db::endHeldReads(); });
}

Form::~Form() = default;

void Form::formCreate()
{
    if (onCreate)
        onCreate();
}

ModalResult Form::showModal()
{
    if (modalRun_)
        throw std::logic_error("O formulário " + objectName().toStdString() + " já está aberto em modo modal.");
    modalResult_ = mrNone;
    modalRun_ = true;
    int code = 0;
    try {
        code = Dialogs::instance().exec(*this);
    } catch (...) {
        modalRun_ = false;
        throw;
    }
    modalRun_ = false;
    if (code > 0)
        modalResult_ = static_cast<ModalResult>(code);
    else if (modalResult_ == mrNone)
        modalResult_ = mrCancel;
    return modalResult_;
}

void Form::showModeless()
{
    setModal(false);
    show();
    raise();
    activateWindow();
}

void Form::setModalResult(ModalResult result)
{
    modalResult_ = result;
    if (result != mrNone && modalRun_ && isVisible())
        close();
}

void Form::done(int result)
{
    setModalResult(result == QDialog::Rejected ? mrCancel : static_cast<ModalResult>(result));
}

void Form::release()
{
    deleteLater();
}

void Form::clearActiveControl()
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}

void Form::focusNextControl()
{
    focusNextChild();
}

bool Form::handleKey(QWidget* target, QKeyEvent* event)
{
    if (onKeyPress) {
        bool consumed = false;
        guarded(this, [&] { consumed = onKeyPress(target, event); });
        if (consumed)
            return true;
    }
    if (isEnter(event)) {
        if (!enterAsTab_)
            return false;
        if (!target || target == this)
            return true;
        if (QAbstractItemView* view = owningItemView(target, this)) {
            moveToNextColumn(view);
            return true;
        }
        if (enterInMemos_ && isMemo(target))
            return false;
        focusNextControl();
        return true;
    }
    if (isPlainKey(event, {Qt::Key_Escape})) {
        if (onEscape) {
            guarded(this, onEscape);
            return true;
        }
        if (escapeCloses_) {
            close();
            return true;
        }
        return false;
    }
    return false;
}

void Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    ModuleApplication::instance().setCurrentFormName(objectName());
    if (onShow)
        guarded(this, onShow);
}

bool Form::event(QEvent* event)
{
    const bool result = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate && onActivate)
        guarded(this, onActivate);
    return result;
}

void Form::closeEvent(QCloseEvent* event)
{
    bool allow = true;
    if (onCloseQuery) {
        allow = false;
        guarded(this, [&] { allow = onCloseQuery(); });
    }
    if (!allow) {
        modalResult_ = mrNone;
        event->ignore();
        return;
    }
    if (onClose)
        guarded(this, onClose);
    if (modalResult_ == mrNone)
        modalResult_ = mrCancel;
    setResult(modalResult_);
    event->accept();
}

void Form::keyPressEvent(QKeyEvent* event)
{
    // With key preview the filter has already applied the rules to keys aimed at a control.
    const bool previewed = keyPreview_ && focusWidget() && focusWidget() != this;
    if (!previewed && handleKey(focusWidget(), event))
        return;
    // Enter and Esc never reach QDialog, which would press a default button or reject the form.
    if (isEnter(event) || isPlainKey(event, {Qt::Key_Escape})) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ui
