#include "db/Transaction.h"

#include "db/Connection.h"
#include "db/Database.h"

namespace db {

Transaction::Transaction(Connection& connection, Open whenOpen)
    : conn_(connection), takeOver_(whenOpen == Open::TakeOver)
{
    if (!conn_.inTransaction()) {
        conn_.startTransaction();
        owns_ = true;
    } else if (whenOpen == Open::TakeOver) {
        owns_ = true;
    } else {
        savepoint_ = conn_.setSavepoint();
    }
    serial_ = conn_.transactionSerial();
}

Transaction::Transaction(Database& database, Open whenOpen) : Transaction(database.connection(), whenOpen) {}

Transaction::~Transaction()
{
    if (finished_)
        return;
    try {
        rollback();
    } catch (...) {
        // Runs while an error may be on its way out of the scope: that error is the one to see.
    }
}

bool Transaction::stillOurs() const
{
    if (takeOver_)
        return conn_.inTransaction();
    return conn_.inTransaction() && conn_.transactionSerial() == serial_;
}

void Transaction::commit()
{
    if (finished_)
        return;
    finished_ = true;
    if (!stillOurs())
        return;
    if (!owns_) {
        conn_.releaseSavepoint(savepoint_);
        return;
    }
    try {
        conn_.commit();
    } catch (...) {
        // A commit that failed leaves nothing half-written behind: the work is undone.
        if (stillOurs())
            conn_.rollback();
        throw;
    }
}

void Transaction::rollback()
{
    if (finished_)
        return;
    finished_ = true;
    if (!stillOurs())
        return;
    if (owns_)
        conn_.rollback();
    else
        conn_.rollbackToSavepoint(savepoint_);
}

} // namespace db
