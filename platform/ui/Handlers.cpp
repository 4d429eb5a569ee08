/*
 * Contains exceptions at the edge of an event handler, reporting errors to the module application,
 * and forwards menu triggers to buttons.
 */
#include "ui/Handlers.h"

#include "ui/Abort.h"

#include <stdexcept>

namespace ui {

bool guarded(QObject* sender, const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const Abort&) {
    } catch (const std::exception& error) {
        ModuleApplication::instance().handleException(sender, error);
    } catch (...) {
        ModuleApplication::instance().handleException(sender, std::runtime_error("Erro desconhecido."));
    }
    return false;
}

QMetaObject::Connection clickButtonOn(QAction* item, QAbstractButton* button)
{
    // With the button as context object, destroying it ends the connection, so the captured
    // pointer is not used afterwards.
    return QObject::connect(item, &QAction::triggered, button, [button] {
        if (button->isEnabled())
            button->click();
    });
}

} // namespace ui
