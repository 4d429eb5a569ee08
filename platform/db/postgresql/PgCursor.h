#pragma once
// A server-side cursor over one query's rows: DECLARE ... NO SCROLL CURSOR WITH HOLD, read in
// batches with FETCH n, so that a large result never sits whole in the client's memory. WITH HOLD
// keeps the cursor open across the commits the module makes while a dataset is open (the server
// keeps the rest of the result at the commit).
//
// Declared outside the program's transactions, the cursor is read inside a transaction the session
// holds for it (PgSession::holdReadFor, db/HeldReads.h), so that the server computes its rows as
// they are fetched; the read ends at the cursor's end, at the session's next other command or when
// the thread goes idle, and the cursor keeps the rest of its rows from then on. A query that fails
// in a row the server computes at that moment fails the cursor's next fetch.
//
// The first batch travels with the DECLARE, in one round trip; a result that fits in it is closed
// at once. Inside a transaction each round trip is atomic (PgServerSession::runAtomically).

#include "db/postgresql/PgServerSession.h"
#include "db/postgresql/PgResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace db::postgresql {

class PgCursor {
public:
    // `name` must be unique on the session while the cursor is open.
    PgCursor(PgServerSession& driver, std::string name);
    ~PgCursor();
    PgCursor(const PgCursor&) = delete;
    PgCursor& operator=(const PgCursor&) = delete;

    // Declares the cursor over `sql` and reads the first batch; `statement` names the module's text
    // in an error.
    void open(const std::string& sql, const std::vector<PgParam>& params, const std::string& statement);
    // The current batch; empty at the end.
    const PgResult& batch() const { return batch_; }
    // Reads the next batch; false at the end (the cursor is closed then).
    bool fetchNext();
    bool atEnd() const { return !open_ && batch_.rows() == 0; }
    void close() noexcept;

    // The size of the next batch: small first, so that a short result costs little, then larger.
    int nextBatchSize() const { return batchSize_; }

private:
    PgServerSession& driver_;
    std::string name_;
    std::string statement_;
    PgResult batch_;
    bool open_ = false;
    int batchSize_ = 0;
};

} // namespace db::postgresql
