#include "db/Snapshot.h"

#include "Cursors.h"
#include "db/Connection.h"
#include "db/Driver.h"
#include "db/SqlDialect.h"
#include "db/SqlError.h"

#include <string>

namespace db {

Snapshot::Snapshot(Connection& connection) : conn_(connection)
{
    if (!conn_.inTransaction()) {
        conn_.checkFileInPlace("BEGIN");
        // A dataset's half-read cursor would keep a read of its own, of an older state.
        settleCursors(&conn_);
        Driver& driver = conn_.driver();
        if (driver.inTransaction())
            throw SqlError("A snapshot cannot begin while a query holds a write transaction of its own");
        const SqlDialect& dialect = driver.dialect();
        driver.exec(std::string(dialect.beginSnapshot));
        try {
            driver.exec(std::string(dialect.fixSnapshot));
        } catch (...) {
            driver.rollback();
            throw;
        }
        owns_ = true;
    }
    serial_ = conn_.transactionSerial();
}

Snapshot::~Snapshot()
{
    if (ended_)
        return;
    ended_ = true;
    if (!owns_ || !conn_.inTransaction() || conn_.transactionSerial() != serial_)
        return;
    try {
        conn_.rollback();
    } catch (...) {
        // Runs while an error may be on its way out of the scope: that error is the one to see.
    }
}

void Snapshot::end()
{
    if (ended_)
        return;
    ended_ = true;
    if (owns_ && conn_.inTransaction() && conn_.transactionSerial() == serial_)
        conn_.commit();
}

} // namespace db
