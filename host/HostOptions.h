#pragma once
// The command line of kelvo-host.

#include <QString>
#include <QStringList>

#include <optional>

namespace host {

struct HostOptions {
    QString databasePath;  // empty: defaultDatabasePath()
    bool demo = false;     // fill a new database with the demo company
    QString user = QStringLiteral("KELVO_USER_DEMO");
    int language = 1;      // 1 Portuguese, 2 Spanish, 3 English
    int company = 1;       // the session's company and the module's "DEFAULT COMPANY"
    bool modal = false;
    QString module = QStringLiteral("taxassess");
    QString moduleDir;     // empty: the folder of the host program
    int closeAfterMs = 0;  // above 0: the module's windows are closed after that long
};

// The options, or nothing with `error` set to one line saying what is wrong. `--help` gives
// nothing with `error` holding the help text and `help` set.
std::optional<HostOptions> parseOptions(const QStringList& arguments, QString& error, bool& help);

// A file in the user's data folder.
QString defaultDatabasePath();

// Empty when a window can be opened: QT_QPA_PLATFORM names a platform (the offscreen one
// included), or DISPLAY or WAYLAND_DISPLAY is set. Otherwise the one line that says what is
// needed. `env` reads a variable of the environment (nullptr when unset).
QString missingDisplay(const char* (*env)(const char*));

} // namespace host
