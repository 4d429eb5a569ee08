/*
 * Reads a query's rows through a named server cursor, one batch at a time. Opening declares the
 * cursor and fetches at once, either atomically inside the program's transaction or in a
 * transaction the session then holds for it. Later fetches and the close ask the session whether
 * it still holds that read and choose their path by the answer. A batch shorter than requested
 * marks the end.
 */
#include "db/postgresql/PgCursor.h"

namespace db::postgresql {
namespace {

constexpr int firstBatch = 128;
// Each fetch asks for four times as many rows up to this limit: 128, 512, 2048, then 4096.
constexpr int largestBatch = 4096;

} // namespace

PgCursor::PgCursor(PgServerSession& driver, std::string name) : driver_(driver), name_(std::move(name)) {}

PgCursor::~PgCursor()
{
    close();
}

void PgCursor::open(const std::string& sql, const std::vector<PgParam>& params, const std::string& statement)
{
    close();
    statement_ = statement;
    batchSize_ = firstBatch;
    const std::string declare = "DECLARE " + name_ + " NO SCROLL CURSOR WITH HOLD FOR " + sql;
    const std::string fetch = "FETCH FORWARD " + std::to_string(batchSize_) + " FROM " + name_;
    PgSession& session = driver_.session();
    if (driver_.inTransaction()) {
        std::vector<PgResult> results = driver_.runAtomically({{declare, {}, params}, {fetch, {}, {}}}, statement_);
        batch_ = std::move(results[1]);
    } else {
        // Outside the program's transactions the cursor is read inside a transaction of the
        // session's own, held while the program reads (PgSession::holdReadFor).
        const std::vector<PgSession::Command> commands{{"BEGIN", {}, {}}, {declare, {}, params}, {fetch, {}, {}}};
        std::vector<PgResult> results = session.pipeline(commands);
        // The results match the commands by index, so the first failure is reported with its own
        // SQL, after the transaction begun here is rolled back.
        for (std::size_t i = 0; i < results.size(); ++i) {
            if (PgSession::succeeded(results[i]))
                continue;
            if (session.ok())
                session.execDropped("ROLLBACK");
            session.raise(results[i].get(), statement_, commands[i].sql);
        }
        session.holdReadFor(name_, statement_);
        batch_ = std::move(results[2]);
    }
    // Set before the test because close does nothing on a cursor not marked open. With 100 rows it
    // closes now; with exactly 128 another fetch must find the end.
    open_ = true;
    if (batch_.rows() < batchSize_)
        close();
}

bool PgCursor::fetchNext()
{
    if (!open_) {
        batch_ = PgResult();
        return false;
    }
    batchSize_ = std::min(batchSize_ * 4, largestBatch);
    const std::string fetch = "FETCH FORWARD " + std::to_string(batchSize_) + " FROM " + name_;
    PgSession& session = driver_.session();
    try {
        if (session.heldCursor() == name_) {
            batch_ = session.fetchHeld(fetch, statement_);
        } else {
            // The session no longer holds the read; a failure it kept for this cursor surfaces
            // here instead of a fetch.
            if (std::optional<SqlError> failure = session.takeHeldFailure(name_))
                throw *failure;
            batch_ = std::move(driver_.runAtomically({{fetch, {}, {}}}, statement_)[0]);
        }
    } catch (...) {
        // Marked closed so that the destructor sends no CLOSE after a failed fetch.
        open_ = false;
        throw;
    }
    // Closing leaves the batch alone, so the last rows remain readable.
    if (batch_.rows() < batchSize_)
        close();
    return batch_.rows() > 0;
}

void PgCursor::close() noexcept
{
    if (!open_)
        return;
    open_ = false;
    PgSession& session = driver_.session();
    if (session.heldCursor() == name_) {
        session.closeHeld();
        return;
    }
    session.takeHeldFailure(name_);
    if (!session.ok())
        return;
    // A failed transaction has closed the cursor already; the error of CLOSE then says nothing.
    session.execDropped("CLOSE " + name_);
}

} // namespace db::postgresql
