#pragma once
// One unit of work on a connection, held by a scope. The guard begins a transaction when none is
// open and joins the open one otherwise; leaving the scope without commit() undoes the guard's
// own work, also when an exception leaves it:
//
//     db::Transaction tx(connection);
//     ... writes ...
//     tx.commit();
//
// - Owning guard (no transaction was open): commit() commits, scope exit rolls back.
// - Joined guard (a transaction was open): its work is a part of the open transaction, marked by
//   a savepoint. commit() keeps that work for the transaction's owner to commit or roll back; it
//   never commits the owner's transaction. Scope exit without commit() undoes the guard's work
//   alone, back to its savepoint, and the owner goes on.
// - Open::TakeOver makes an open transaction the guard's own: commit() commits whatever transaction
//   is open then and scope exit rolls it back, with the work the caller did before. For the few
//   routines whose rule is "commit, or roll back, whatever is open" (the detail form's save and
//   delete).
//
// When the transaction a guard began or joined was ended meanwhile by someone else (a routine
// that commits, a rollback), commit() and scope exit leave the connection alone.

#include <cstdint>
#include <string>

namespace db {

class Connection;
class Database;

class Transaction {
public:
    enum class Open { Join, TakeOver };

    explicit Transaction(Connection& connection, Open whenOpen = Open::Join);
    explicit Transaction(Database& database, Open whenOpen = Open::Join);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Owning: commits (a failed commit raises and leaves the work undone). Joined: keeps the work
    // in the open transaction. A second call does nothing.
    void commit();
    // Undoes the guard's work now, as scope exit would.
    void rollback();

    bool owns() const { return owns_; }
    bool finished() const { return finished_; }

private:
    bool stillOurs() const;

    Connection& conn_;
    bool owns_ = false;
    bool takeOver_ = false;
    bool finished_ = false;
    std::uint64_t serial_ = 0; // the connection's transaction that the guard belongs to
    std::string savepoint_;    // a joined guard's mark
};

// The earlier name of the guard.
using TransactionGuard = Transaction;

} // namespace db
