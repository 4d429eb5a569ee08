#pragma once
// A read of many statements that sees the database as it was at one moment, held by a scope: a
// file written from an assessment reads every register from the same state, whatever other users
// commit meanwhile (a reopening, a run, a closing again).
//
//     db::Snapshot snapshot(connection);
//     ... queries ...
//     snapshot.end();
//
// - No transaction open: the guard begins a read transaction (SQLite: a deferred transaction
//   whose first read fixes the file's state, so that writers go on; a server: REPEATABLE READ).
//   end() and scope exit finish it. The session's working tables (the key lists) may be written
//   inside it; a write to any other table on the SQLite file fails at once when another user has
//   written since the snapshot began.
// - A transaction open: the guard joins it, and its statements see what that transaction sees.

#include <cstdint>

namespace db {

class Connection;

class Snapshot {
public:
    explicit Snapshot(Connection& connection);
    ~Snapshot();
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    // Finishes the read transaction the guard began (the working tables keep what was written in
    // it); a joined guard leaves the transaction to its owner. A second call does nothing.
    void end();

    bool owns() const { return owns_; }

private:
    Connection& conn_;
    bool owns_ = false;
    bool ended_ = false;
    std::uint64_t serial_ = 0;
};

} // namespace db
