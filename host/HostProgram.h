#pragma once
// The host's run: open the database (demo data when asked), set the session's company, write the
// module's session rows, load the module library found beside the host, call DBSync, the feature
// entry (when the library exports one) and LibExit, run the event loop while the module's
// modeless windows are open, and unload. Every failure is one line on `err` and a non-zero result.

#include "host/HostOptions.h"

#include <iosfwd>

namespace host {

// 0, 1 and 2 as every console has them (README, "Consoles"); the host's own from 3 on.
enum ExitCode {
    ExitOk = 0,
    ExitDatabase = 1, // the database refused the work: missing, holding other data, not openable
    ExitUsage = 2,
    ExitModule = 3,
    ExitModuleError = 4,
    ExitNoDisplay = 5,
};

// The feature entry of each module library.
const char* featureEntryOf(const QString& module);

// Needs a QApplication.
int runHost(const HostOptions& options, std::ostream& err);

} // namespace host
