#include "host/HostOptions.h"
#include "host/HostProgram.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelvo-host"));
    QString error;
    bool help = false;
    const auto options = host::parseOptions(QApplication::arguments(), error, help);
    if (!options) {
        (help ? std::cout : std::cerr) << (help ? "" : "kelvo-host: ") << error.toStdString() << (help ? "" : "\n");
        return help ? host::ExitOk : host::ExitUsage;
    }
    return host::runHost(*options, std::cerr);
}
