#pragma once
// One libpq connection to a PostgreSQL server: opened from a postgresql:// URL and a password
// given apart (never part of the URL, so that it appears on no command line and in no log), set
// up for the engine (UTF-8, ISO dates, the engine's search path), with every failure raised as a
// db::SqlError that carries the server's message and its SQLSTATE.

#include "db/postgresql/PgResult.h"
#include "db/postgresql/PgValues.h"
#include "db/SqlError.h"

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db::postgresql {

// Whether a database name is a server's address (postgresql://... or postgres://...).
bool isServerUrl(std::string_view name);
// The address as messages show it: a password in it (user:password@, password=...) masked.
std::string displayUrl(std::string_view url);

// The engine's category of a failure by its SQLSTATE (keys and NOT NULL: Constraint; locks,
// deadlocks: Busy; cancelled or rolled back: Aborted; unknown table, column, function, schema:
// NoSuchObject; unreadable text: Syntax).
SqlError::Category categoryOf(std::string_view sqlstate);
// The engine's code of a failure: the SQLSTATE read as a number in base 36 (0 when it has none).
int sqlstateCode(std::string_view sqlstate);

// What the server said about a failure.
struct ServerError {
    std::string sqlstate; // five characters; empty when the connection itself failed
    std::string message;  // the primary message
    std::string detail;   // the server's DETAIL and HINT, when it gave any
};

class PgSession {
public:
    // Connects; raises db::SqlError with one line saying why not (unreachable, refused password,
    // no such database). A URL that holds a password is refused.
    static std::unique_ptr<PgSession> connect(const std::string& url, const std::string& password);
    ~PgSession();
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;

    PGconn* raw() const { return conn_; }
    // The address for messages (any password in it masked).
    const std::string& url() const { return url_; }

    // Runs a text of commands without parameters (several may be separated by ';'). `statement`
    // is what an error names (the module's own text), when it differs.
    PgResult exec(std::string_view sql, std::string_view statement = {});
    // Runs a text whose result nobody reads: a step on the way out of a failure or of a read
    // (ROLLBACK, CLOSE, DEALLOCATE), where the server's error, if any, adds nothing to the one
    // being raised or to a state the session finds anyway. Never raises.
    void execDropped(const std::string& sql) noexcept;
    // Runs one statement with parameters; the result in text form.
    PgResult execParams(std::string_view sql, const std::vector<PgParam>& params, std::string_view statement = {});
    PgResult execPrepared(const std::string& name, const std::vector<PgParam>& params, std::string_view statement = {});
    // Several commands sent at once, in one round trip to the server: one result per command, in
    // order. A command after a failed one is not run (its result is PGRES_PIPELINE_ABORTED). Only
    // the connection's own failure raises; check() the results.
    struct Command {
        std::string sql;      // a statement text, or
        std::string prepared; // the name of a prepared statement (with `sql` too: prepare it under that name)
        std::vector<PgParam> params; // for a prepare: only their types count
    };
    std::vector<PgResult> pipeline(const std::vector<Command>& commands);
    // The result itself when it succeeded; raises for a failed one.
    PgResult check(PgResult result, std::string_view sql, std::string_view statement) const;
    static bool succeeded(const PgResult& result);

    // Drops a prepared statement; errors are ignored (the connection may be gone). It ends no held
    // read.
    void deallocate(const std::string& name) noexcept;

    // Whether a transaction block of the program's is open (also a failed one that waits for its
    // ROLLBACK); a read the session holds for a cursor is none.
    bool inTransaction() const;

    // A read held open for one cursor outside the program's transactions (db/HeldReads.h): the
    // cursor was declared WITH HOLD after a BEGIN of the session's own, and is read inside that
    // transaction, so that the server hands out its rows as it computes them. Every other command
    // of the session (exec, execParams, execPrepared, pipeline) ends the held read first, with a
    // COMMIT after which the cursor keeps its remaining rows; so does the thread going idle.
    // The cursor's name while its read is held, empty otherwise.
    const std::string& heldCursor() const { return heldCursor_; }
    // Holds the read for `cursor`, whose DECLARE ran after the session's BEGIN; `statement` is the
    // module's text of its query, for a failure.
    void holdReadFor(const std::string& cursor, std::string statement);
    // Ends the held read, if any. When the cursor's query fails while the server keeps its rows (an
    // error in a row not read yet), the failure is the cursor's: kept for it (takeHeldFailure) and
    // not raised here, so that the command that ended the read goes on.
    void endHeldRead() noexcept;
    // A FETCH of the held cursor inside its read; a failure ends the read (ROLLBACK) and raises.
    PgResult fetchHeld(const std::string& sql, std::string_view statement);
    // Closes the held cursor and ends its read, in one round trip.
    void closeHeld() noexcept;
    // The failure kept for a cursor whose held read ended in an error, once; empty otherwise.
    std::optional<SqlError> takeHeldFailure(const std::string& cursor);
    // Whether the connection still works.
    bool ok() const { return PQstatus(conn_) == CONNECTION_OK; }

    // Raises a db::SqlError for a failed result (or for the connection's own error when there is
    // no result), with the message, the SQLSTATE and the server's text in the detail.
    [[noreturn]] void raise(const PGresult* result, std::string_view statement, std::string_view serverText) const;
    static ServerError errorOf(const PGresult* result, const PGconn* conn);

private:
    PgSession(PGconn* conn, std::string url) : conn_(conn), url_(std::move(url)) {}

    PGconn* conn_ = nullptr;
    std::string url_;
    std::string heldCursor_;
    std::string heldStatement_;
    std::string failedCursor_;
    std::optional<SqlError> heldFailure_;
};

} // namespace db::postgresql
