#include "host/HostOptions.h"
#include "host/HostProgram.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdlib>
#include <iostream>
#include <optional>

int main(int argc, char** argv)
{
    // The options are read before any window system is touched, so that --help and a refused
    // option answer on a machine without a display too.
    std::optional<host::HostOptions> options;
    {
        QCoreApplication reader(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("kelvo-host"));
        QString error;
        bool help = false;
        options = host::parseOptions(QCoreApplication::arguments(), error, help);
        if (!options) {
            (help ? std::cout : std::cerr) << (help ? "" : "kelvo-host: ") << error.toStdString() << (help ? "" : "\n");
            return help ? host::ExitOk : host::ExitUsage;
        }
        if (const QString missing = host::missingDisplay([](const char* name) -> const char* { return std::getenv(name); });
            !missing.isEmpty()) {
            std::cerr << "kelvo-host: " << missing.toStdString() << "\n";
            return host::ExitNoDisplay;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelvo-host"));
    return host::runHost(*options, std::cerr);
}
