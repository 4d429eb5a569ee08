#pragma once
// The read-only mode of a detail form for a user without the update right. It locks everything
// through which an edit could reach the database, not only the speed buttons, menu items and
// plain grids: every button and menu item but the form's exits is disabled, every grid (the
// module's data grids and any item view) stops taking edits but stays browsable, and every input
// control inside the form follows the framework's read-only switch (edit boxes read-only, other
// inputs disabled). Each changed state is recorded and given back by destrava(), the newest
// first, whatever the number of controls.

#include <QPointer>
#include <QWidget>

#include <vector>

class QAction;

namespace framework {

class TravaSomenteLeitura {
public:
    // Locks the controls of `form`; the buttons and menu items in `saidas` stay as they are.
    void trava(QWidget* form, const std::vector<const QObject*>& saidas);
    // Gives every recorded control its state back.
    void destrava();
    bool ativa() const { return ativa_; }
    std::size_t registros() const { return registros_.size(); }

private:
    enum class Estado { Enabled, ReadOnlyProperty, EditTriggers, GridReadOnly };
    struct Registro {
        QPointer<QObject> objeto;
        Estado estado;
        int antes; // former enabled / read-only flag, or the view's edit triggers
    };

    void registra(QObject* objeto, Estado estado, int antes) { registros_.push_back({objeto, estado, antes}); }

    std::vector<Registro> registros_;
    bool ativa_ = false;
};

} // namespace framework
