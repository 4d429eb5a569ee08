/*
 * Keeps the module's owned objects in creation order, finds them by name and ends the path of
 * exceptions that escape handlers. The list holds QPointers, so an object destroyed elsewhere
 * leaves a null entry, which lookups and counts skip. Both shutdown and name searches run from the
 * newest entry back. Errors go to the installed handler, or to stderr when there is none.
 */
#include "ui/ModuleApplication.h"

#include "ui/Abort.h"
#include "ui/Dialogs.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace ui {

namespace {

void writeToStderr(const char* prefix, QObject* sender, const std::exception& error)
{
    const QByteArray senderName = sender ? sender->objectName().toUtf8() : QByteArray();
    std::fprintf(stderr, "%s%s%s%s\n", prefix, senderName.constData(), senderName.isEmpty() ? "" : ": ",
                 error.what());
}

} // namespace

ModuleApplication::ModuleApplication() = default;

ModuleApplication::~ModuleApplication()
{
    shutdown();
}

ModuleApplication& ModuleApplication::instance()
{
    // Built on the first call and destroyed with the library's statics, so shutdown() may then run
    // after the QApplication has gone.
    static ModuleApplication application;
    return application;
}

void ModuleApplication::adopt(QObject* object)
{
    owned_.emplace_back(object);
}

void ModuleApplication::forget(QObject* object)
{
    // Also drops entries whose object has already died, which keeps the list from growing with
    // null pointers.
    std::erase_if(owned_, [object](const QPointer<QObject>& p) { return p.isNull() || p.data() == object; });
}

void ModuleApplication::shutdown()
{
    // A destructor may create or free other owned objects, so take them one at a time from the end.
    // Widgets cannot be destroyed once the process's QApplication is gone; the process is ending.
    while (!owned_.empty()) {
        // The entry leaves the list before the delete, so a destructor that calls adopt() or
        // forget() does not disturb an iteration.
        QPointer<QObject> last = owned_.back();
        owned_.pop_back();
        if (last && (QCoreApplication::instance() || !last->isWidgetType()))
            delete last.data();
    }
}

std::size_t ModuleApplication::ownedCount() const
{
    return static_cast<std::size_t>(
        std::count_if(owned_.begin(), owned_.end(), [](const QPointer<QObject>& p) { return !p.isNull(); }));
}

bool ModuleApplication::owns(const QObject* object) const
{
    return object && std::any_of(owned_.begin(), owned_.end(),
                                 [object](const QPointer<QObject>& p) { return p.data() == object; });
}

QObject* ModuleApplication::findOwned(const QString& name) const
{
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it)
        if (*it && (*it)->objectName() == name)
            return it->data();
    return nullptr;
}

QObject* ModuleApplication::resolve(const QString& reference) const
{
    // Splits at the first dot only: "A.B.C" looks in A for a descendant named "B.C", at any depth.
    const qsizetype dot = reference.indexOf(u'.');
    if (dot < 0)
        return findOwned(reference);
    QObject* owner = findOwned(reference.left(dot));
    if (!owner)
        return nullptr;
    const QString component = reference.mid(dot + 1);
    if (component.isEmpty())
        return nullptr;
    return owner->findChild<QObject*>(component);
}

void ModuleApplication::setExceptionHandler(ExceptionHandler handler)
{
    // An empty handler counts as none, so errors then go to stderr.
    exceptionHandler_ = std::move(handler);
}

void ModuleApplication::removeExceptionHandler()
{
    exceptionHandler_ = nullptr;
}

bool ModuleApplication::hasExceptionHandler() const
{
    return static_cast<bool>(exceptionHandler_);
}

void ModuleApplication::handleException(QObject* sender, const std::exception& error)
{
    if (dynamic_cast<const Abort*>(&error))
        return;
    if (!exceptionHandler_) {
        writeToStderr("Erro não tratado: ", sender, error);
        return;
    }
    try {
        // Runs a copy, so a handler that replaces or removes the installed one does not destroy
        // the function being executed.
        ExceptionHandler handler = exceptionHandler_;
        handler(sender, error);
    } catch (const Abort&) {
    } catch (const std::exception& second) {
        writeToStderr("Erro não tratado: ", sender, error);
        writeToStderr("Erro ao tratar o erro: ", sender, second);
        // Showing the message may throw as well; that is swallowed because both errors are already
        // on stderr.
        try {
            Dialogs::instance().error(QString::fromUtf8(second.what()));
        } catch (...) {
        }
    } catch (...) {
        writeToStderr("Erro não tratado: ", sender, error);
    }
}

} // namespace ui
