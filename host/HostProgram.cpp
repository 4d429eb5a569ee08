#include "host/HostProgram.h"

#include "database/DatabaseAddress.h"
#include "database/Schema.h"
#include "database/demo/DemoData.h"
#include "db/BlockRunner.h"
#include "db/Connection.h"
#include "frame/ModuleExports.h"
#include "RolePassword.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMetaType>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <dlfcn.h>

#include <exception>
#include <memory>
#include <ostream>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace host {
namespace {

// The library stays loaded while this lives.
class ModuleLibrary {
public:
    explicit ModuleLibrary(void* handle) : handle_(handle) {}
    ~ModuleLibrary()
    {
        if (handle_)
            dlclose(handle_);
    }
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;
    void* symbol(const char* name) const { return dlsym(handle_, name); }

private:
    void* handle_;
};

bool moduleWindowOpen()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

// A window is shown once its window-system window is. While a form's show handler runs (it may
// process events) the form is visible but not shown: a dialog closed then, before its modal loop
// has started, would leave that loop waiting with nothing left to close.
bool shown(const QWidget* w)
{
    return w->isVisible() && w->windowHandle() && w->windowHandle()->isVisible();
}

// Asks the topmost shown modal window, or else every shown window, to close, and tells whether
// there was any. The close runs from the event queue, not from the caller's timer: a window whose
// close asks a question (a nested modal loop) would otherwise hold the timer up, and the question
// would stay open for ever. A window that is gone or already hidden by then is left alone.
bool closeShownWindows()
{
    auto closeLater = [](QWidget* w) {
        QMetaObject::invokeMethod(
            w, [w] {
                if (shown(w))
                    w->close();
            },
            Qt::QueuedConnection);
    };
    if (QWidget* modal = QApplication::activeModalWidget(); modal && shown(modal)) {
        closeLater(modal);
        return true;
    }
    bool any = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (shown(w)) {
            closeLater(w);
            any = true;
        }
    return any;
}

// The session rows the module reads at DBSync: its connection parameters.
void writeSessionRows(db::Connection& conn, const HostOptions& o, const QString& path)
{
    conn.execute("DELETE FROM KELVO.KELVO_SESSION WHERE NAME LIKE '*BDE*%'");
    const std::pair<const char*, std::string> rows[] = {
        {"*BDE*PATH", path.toStdString()},
        {"*BDE*USER NAME", o.user.toStdString()},
        {"*BDE*LANGUAGE", std::to_string(o.language)},
        {"*BDE*DEFAULT COMPANY", std::to_string(o.company)},
    };
    int order = 0;
    for (const auto& [name, value] : rows)
        conn.execute("INSERT INTO KELVO.KELVO_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:NAME, :VALOR, :ORDEM)",
                     {{"NAME", db::Value(name)}, {"VALOR", db::Value(value)}, {"ORDEM", db::Value(++order)}});
}

// A new database is made for the demo and for the host's own default file; any other that does
// not exist is refused, with nothing created (a mistyped path is not a new empty database).
std::shared_ptr<db::Connection> openDatabase(const HostOptions& o, const QString& path)
{
    const bool server = database::isServerAddress(path.toStdString());
    db::ConnectionOptions options;
    options.createMissing = o.demo || o.databasePath.isEmpty();
    if (!server && options.createMissing)
        QDir().mkpath(QFileInfo(path).absolutePath());
    options.user = o.user.toStdString();
    auto conn = database::openDatabase(path.toStdString(), options);
    if (o.demo) {
        database::demo::fillDemoDatabase(*conn);
        ensureRolePassword(*conn);
    }
    // The suite's host sets the session's company before it hands the connection over.
    db::runBlock(*conn, "BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:empresa); END;",
                 {{"empresa", db::Value(static_cast<double>(o.company))}});
    writeSessionRows(*conn, o, server ? QString::fromStdString(database::displayName(path.toStdString())) : path);
    return conn;
}

// Runs one export; an error is reported as one line.
template <class F>
bool call(const char* name, std::ostream& err, F&& f)
{
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        err << "kelvo-host: " << name << " falhou: " << e.what() << '\n';
    } catch (...) {
        err << "kelvo-host: " << name << " falhou.\n";
    }
    return false;
}

} // namespace

const char* featureEntryOf(const QString& module)
{
    return module == u"entrycat"_s ? "ex_categoria_nota_entrada" : "Ex_F_ApuracaoIcmsIPI";
}

int runHost(const HostOptions& o, std::ostream& err)
{
    // Qt keeps the first registration of a value type for the whole process. A type that a module
    // registers first (the grid's alignments) would stay registered from a library that is later
    // unloaded, and the next module loaded would reach freed code: the host registers it itself.
    qRegisterMetaType<Qt::Alignment>();

    const QString path = o.databasePath.isEmpty() ? defaultDatabasePath() : o.databasePath;
    std::shared_ptr<db::Connection> conn;
    try {
        conn = openDatabase(o, path);
    } catch (const std::exception& e) {
        std::string why = e.what();
        if (auto nl = why.find('\n'); nl != std::string::npos)
            why.resize(nl);
        // The engine's message names the database already ("O banco de dados ... não existe.", "O
        // banco de dados postgresql://... recusou a senha ..."): it is not said twice.
        if (why.rfind("O banco de dados ", 0) == 0 || why.rfind("O servidor do banco de dados ", 0) == 0
            || why.rfind("O arquivo de senha ", 0) == 0)
            err << "kelvo-host: " << why << '\n';
        else
            err << "kelvo-host: O banco de dados " << database::displayName(path.toStdString()) << " não pôde ser aberto: "
                << why << '\n';
        return ExitDatabase;
    }

    const QString dir = o.moduleDir.isEmpty() ? QCoreApplication::applicationDirPath() : o.moduleDir;
    const QString file = dir + u"/lib"_s + o.module + u".so"_s;
    if (!QFileInfo(file).isFile()) {
        err << "kelvo-host: A biblioteca do módulo " << file.toStdString() << " não existe.\n";
        return ExitModule;
    }
    void* handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        err << "kelvo-host: A biblioteca " << file.toStdString() << " não pôde ser carregada: " << dlerror() << '\n';
        return ExitModule;
    }
    ModuleLibrary library(handle);
    auto dbSync = reinterpret_cast<frame::DBSyncFn>(library.symbol("DBSync"));
    auto libExit = reinterpret_cast<frame::LibExitFn>(library.symbol("LibExit"));
    auto feature = reinterpret_cast<frame::FeatureEntryFn>(library.symbol(featureEntryOf(o.module)));
    for (auto [fn, name] : {std::pair<void*, const char*>{reinterpret_cast<void*>(dbSync), "DBSync"},
                            {reinterpret_cast<void*>(libExit), "LibExit"}}) {
        if (!fn) {
            err << "kelvo-host: A biblioteca " << file.toStdString() << " não exporta " << name << ".\n";
            return ExitModule;
        }
    }

    // An unattended run closes whatever the module shows, a modal window first, until none is left
    // (see closeShownWindows); the host's own event loop ends when nothing shown is left.
    bool inMainLoop = false;
    QTimer fechamento;
    if (o.closeAfterMs > 0) {
        fechamento.setInterval(o.closeAfterMs);
        QObject::connect(&fechamento, &QTimer::timeout, [&inMainLoop] {
            if (!closeShownWindows() && inMainLoop)
                QCoreApplication::exit(0);
        });
        fechamento.start();
    }

    int result = ExitOk;
    if (!call("DBSync", err, [&] { dbSync(nullptr, conn.get(), nullptr); })) {
        result = ExitModuleError;
    } else if (!feature) {
        err << "kelvo-host: A biblioteca " << file.toStdString() << " ainda não exporta a entrada "
            << featureEntryOf(o.module) << ".\n";
    } else if (!call(featureEntryOf(o.module), err, [&] { feature(nullptr, o.modal ? 1 : 0); })) {
        result = ExitModuleError;
    } else if (moduleWindowOpen()) {
        inMainLoop = true;
        QApplication::exec();
        inMainLoop = false;
    }
    if (!call("LibExit", err, [&] { libExit(); }))
        result = ExitModuleError;
    // Deferred deletions of the module's objects must run while its code is still loaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}

} // namespace host
