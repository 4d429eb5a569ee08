#pragma once

#include "ui/ModalResult.h"

#include <QDialog>
#include <QString>

#include <functional>

class QKeyEvent;

namespace ui {

// The base of every form of the modules: a top-level window shown modally (through
// Dialogs::exec, so tests drive it) or modelessly. Its behaviour is in hooks that a form
// definition binds, as the original bound its event handlers; every hook runs guarded, so an
// exception reaches the module's exception handler. objectName is the form's name.
class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(const QString& name, QWidget* parent = nullptr);
    ~Form() override;

    // Hooks. onCreate runs once, from formCreate() (ModuleApplication::createForm calls it after
    // storing the global). onCloseQuery returning false keeps the form open. onKeyPress returning
    // true swallows the key before the form's own key rules. Destruction work belongs in the
    // destructor of the form's class.
    std::function<void()> onCreate;
    std::function<void()> onShow;
    std::function<void()> onActivate;
    std::function<bool()> onCloseQuery;
    std::function<void()> onClose;
    std::function<bool(QWidget* target, QKeyEvent* event)> onKeyPress;
    std::function<void()> onEscape;

    // Runs onCreate unguarded, so a failing create handler fails the creation.
    void formCreate();

    // Shows the form modally and returns its modal result (mrCancel when closed without one).
    ModalResult showModal();
    void showModeless();
    bool inModalRun() const { return modalRun_; }

    ModalResult modalResult() const { return modalResult_; }
    // Stores the result; during a modal run a result other than mrNone closes the form (its close
    // query may refuse, which clears the result again).
    void setModalResult(ModalResult result);

    // Frees the form once the pending events are processed.
    void release();

    // Key preview: the form sees every key of its controls before they do. Without it the form's
    // key rules apply only to keys its controls leave unhandled.
    void setKeyPreview(bool on) { keyPreview_ = on; }
    bool keyPreview() const { return keyPreview_; }
    // Enter as Tab: Enter moves to the next control; in a grid to the next column, wrapping to the
    // first; memos keep Enter while enterInMemos is on.
    void setEnterAsTab(bool on) { enterAsTab_ = on; }
    bool enterAsTab() const { return enterAsTab_; }
    void setEnterInMemos(bool on) { enterInMemos_ = on; }
    bool enterInMemos() const { return enterInMemos_; }
    // Esc runs onEscape when set; otherwise it closes the form only when this is on.
    void setEscapeCloses(bool on) { escapeCloses_ = on; }
    bool escapeCloses() const { return escapeCloses_; }

    // The key rules of the form for a key aimed at `target`; true when the key was consumed.
    bool handleKey(QWidget* target, QKeyEvent* event);
    void focusNextControl();

    // Sets the focused control to none, so the control being left finishes its editing.
    void clearActiveControl();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    ModalResult modalResult_ = mrNone;
    bool modalRun_ = false;
    bool keyPreview_ = false;
    bool enterAsTab_ = false;
    bool enterInMemos_ = true;
    bool escapeCloses_ = false;
};

} // namespace ui
