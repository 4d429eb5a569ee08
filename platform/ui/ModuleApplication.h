#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ui {

class Form;

// The application object of one loaded module library. The process's QApplication belongs to the
// host; each module keeps its own instance of this class (a static of the library, see instance())
// with the forms it created, its exception handler, its window handle flag and its current form.
class ModuleApplication {
public:
    using ExceptionHandler = std::function<void(QObject* sender, const std::exception& error)>;

    ModuleApplication();
    ~ModuleApplication();
    ModuleApplication(const ModuleApplication&) = delete;
    ModuleApplication& operator=(const ModuleApplication&) = delete;

    // The module's own instance.
    static ModuleApplication& instance();

    // Creates an F owned by this application and stores it in `global` before F's create handler
    // runs, so code run by that handler already reaches the new form through the global. F's
    // create handler is its formCreate() when it has one. When construction or the create handler
    // throws, the form is destroyed, `global` is cleared and the error goes on. The global is also
    // cleared whenever the form is destroyed while it still points to it, so it must outlive the
    // form (module globals do).
    template <class F, class... Args>
    F* createForm(F*& global, Args&&... args);

    // Destroys one owned object now and clears the global that points to it.
    template <class F>
    void freeForm(F*& global);

    // Destroys every owned object still alive, the newest first. Also run by the destructor.
    void shutdown();
    std::size_t ownedCount() const;
    bool owns(const QObject* object) const;

    // The newest live owned object named `name`, or nullptr.
    QObject* findOwned(const QString& name) const;
    // A reference by form name, as data controls name their data sources ("F_Lista.DS_MainTable"):
    // the component named after the dot inside the newest owned object named before it; a name
    // without a dot is the owned object itself. nullptr when either is missing.
    QObject* resolve(const QString& reference) const;

    void setExceptionHandler(ExceptionHandler handler);
    void removeExceptionHandler();
    bool hasExceptionHandler() const;
    // Where every exception that escapes a handler ends. ui::Abort is ignored; without an installed
    // handler the error is written to stderr; an error thrown by the handler itself is written to
    // stderr and shown as an error message, so it never reaches Qt's event loop either.
    void handleException(QObject* sender, const std::exception& error);

    void createHandle() { handleAllocated_ = true; }
    bool handleAllocated() const { return handleAllocated_; }

    // The name of the form last shown (kept for the framework; nothing steers by it).
    QString currentFormName() const { return currentFormName_; }
    void setCurrentFormName(const QString& name) { currentFormName_ = name; }

private:
    void adopt(QObject* object);
    void forget(QObject* object);

    template <class F>
    static void runCreateHandler(F* form)
    {
        if constexpr (requires { form->formCreate(); })
            form->formCreate();
    }

    std::vector<QPointer<QObject>> owned_;
    ExceptionHandler exceptionHandler_;
    bool handleAllocated_ = false;
    QString currentFormName_;
};

template <class F, class... Args>
F* ModuleApplication::createForm(F*& global, Args&&... args)
{
    static_assert(std::derived_from<F, QObject>, "forms and data modules are QObjects");
    std::unique_ptr<F> created;
    try {
        created = std::make_unique<F>(std::forward<Args>(args)...);
    } catch (...) {
        global = nullptr;
        throw;
    }
    F* form = created.release();
    adopt(form);
    global = form;
    F** slot = &global;
    QObject::connect(form, &QObject::destroyed, [slot, form](QObject*) {
        if (*slot == form)
            *slot = nullptr;
    });
    try {
        runCreateHandler(form);
    } catch (...) {
        forget(form);
        global = nullptr;
        delete form;
        throw;
    }
    return form;
}

template <class F>
void ModuleApplication::freeForm(F*& global)
{
    F* form = global;
    global = nullptr;
    if (!form)
        return;
    forget(form);
    delete form;
}

} // namespace ui
