#include "host/HostOptions.h"

#include <QCommandLineParser>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace host {

QString defaultDatabasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/kelvo/kelvo.db"_s;
}

QString missingDisplay(const char* (*env)(const char*))
{
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = env(name); v && *v)
            return {};
    return u"No display to open the windows on (neither DISPLAY nor WAYLAND_DISPLAY is set); run "
           "it on a desktop, or without windows with QT_QPA_PLATFORM=offscreen."_s;
}

std::optional<HostOptions> parseOptions(const QStringList& arguments, QString& error, bool& help)
{
    help = false;
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Opens a KELVO module on a database, as the suite's host does. Its windows need a "
                                     "display, or QT_QPA_PLATFORM=offscreen to run without one."_s);
    parser.addHelpOption();
    QCommandLineOption database({u"d"_s, u"database"_s},
                                u"The database file (default: %1; created on first use), or a PostgreSQL server's "
                                "address postgresql://user@host[:port]/database, whose password is read from "
                                "KELVO_DB_PASSWORD or the file KELVO_DB_PASSWORD_FILE names, never from the address."_s
                                    .arg(defaultDatabasePath()),
                                u"file"_s);
    QCommandLineOption demo(u"demo"_s, u"Fill a new database with the demo company, its settings and a user."_s);
    QCommandLineOption user({u"u"_s, u"user"_s}, u"The database user (default KELVO_USER_DEMO)."_s, u"name"_s);
    QCommandLineOption language({u"l"_s, u"language"_s}, u"The language: 1 Portuguese, 2 Spanish, 3 English."_s,
                                u"number"_s, u"1"_s);
    QCommandLineOption company({u"c"_s, u"company"_s}, u"The default company (default 1)."_s, u"code"_s, u"1"_s);
    QCommandLineOption modal(u"modal"_s, u"Show the feature window modally."_s);
    QCommandLineOption modeless(u"modeless"_s, u"Show the feature window modelessly (the default)."_s);
    QCommandLineOption module({u"m"_s, u"module"_s}, u"The module: taxassess or entrycat (default taxassess)."_s,
                              u"name"_s, u"taxassess"_s);
    QCommandLineOption closeAfter(u"close-after"_s,
                                  u"Close the module's windows after this many milliseconds (unattended runs)."_s,
                                  u"ms"_s);
    parser.addOptions({database, demo, user, language, company, modal, modeless, module, closeAfter});

    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }
    if (parser.isSet(u"help"_s)) {
        help = true;
        error = parser.helpText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = u"Unexpected argument: %1"_s.arg(parser.positionalArguments().first());
        return std::nullopt;
    }

    HostOptions o;
    o.databasePath = parser.value(database);
    o.demo = parser.isSet(demo);
    if (parser.isSet(user))
        o.user = parser.value(user).trimmed().toUpper();
    if (o.user.isEmpty()) {
        error = u"The database user must not be empty."_s;
        return std::nullopt;
    }
    bool ok = false;
    o.language = parser.value(language).toInt(&ok);
    if (!ok || o.language < 1 || o.language > 3) {
        error = u"The language must be 1, 2 or 3, not '%1'."_s.arg(parser.value(language));
        return std::nullopt;
    }
    o.company = parser.value(company).toInt(&ok);
    if (!ok || o.company <= 0) {
        error = u"The company must be a positive whole number, not '%1'."_s.arg(parser.value(company));
        return std::nullopt;
    }
    if (parser.isSet(modal) && parser.isSet(modeless)) {
        error = u"Choose either --modal or --modeless."_s;
        return std::nullopt;
    }
    o.modal = parser.isSet(modal);
    if (parser.isSet(closeAfter)) {
        o.closeAfterMs = parser.value(closeAfter).toInt(&ok);
        if (!ok || o.closeAfterMs <= 0) {
            error = u"The delay of --close-after must be a positive number of milliseconds, not '%1'."_s.arg(
                parser.value(closeAfter));
            return std::nullopt;
        }
    }
    o.module = parser.value(module);
    if (o.module != u"taxassess"_s && o.module != u"entrycat"_s) {
        error = u"The module must be taxassess or entrycat, not '%1'."_s.arg(o.module);
        return std::nullopt;
    }
    return o;
}

} // namespace host
