#pragma once
// The seam between the engine and a database backend.
//
// db::Connection is the façade a module sees: it owns the session state (user, clock, session
// values, NLS), the routine registry, the adapter and its cache, the transaction rules and the
// write-settling of cursors. Everything that speaks a backend's own interface lives behind a
// db::Driver (one session on one database) and its db::NativeStatement (one prepared statement),
// in a folder of its own: platform/db/sqlite/ for the SQLite file, platform/db/postgresql/ for a
// server. No other part of the engine names a backend's types.
//
// Contract for a driver
// - Texts handed to prepare() and exec() are already in the backend's dialect (the adapter's
//   output, see SqlAdapter.h); the driver never rewrites them, except where it says so below.
// - Every failure raises db::SqlError with a message the user can act on, the backend's own code
//   in code() and its text in detail(), and a backend-neutral category() (SqlError.h). A statement
//   that fails leaves no half-done change behind: its own effects are undone (statement-level
//   atomicity, as Oracle has it), the caller's transaction stays open.
// - Values cross the seam as db::Value when bound and as the four storage kinds when read
//   (integer, real, text, blob; NULL). Dates travel as ISO texts 'YYYY-MM-DD HH:MM:SS'; the
//   engine decides from the declared type or from the text whether a column holds dates. An
//   empty text is bound as NULL by the engine before the driver sees it.
// - Parameters are by index, 0-based, in the order of AdaptedSql::paramNames.
// - A driver is used from one thread at a time (the thread of its connection).
// - The engine objects a backend needs (sequence table, working-table records, DUAL, the Oracle
//   functions) are the driver's to create or install; the clock, the user and the sequences are
//   read through the connection the driver is attached to (attach()).

#include "db/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace db {

class Connection;
struct AdaptedSql;
struct RoutineDef;
struct SequenceDef;
struct SqlDialect;
enum class RoutineKind;

// How the backend holds a value of the current row.
enum class Storage : std::uint8_t { Null, Integer, Float, Text, Blob };

// Receives the cells of one row, left to right (NativeStatement::readRow). Texts and blobs are
// views into the backend's row, valid during the call only.
class RowSink {
public:
    virtual void null(int column) = 0;
    virtual void integer(int column, std::int64_t value) = 0;
    virtual void real(int column, double value) = 0;
    virtual void text(int column, std::string_view value) = 0;
    virtual void blob(int column, std::string_view value) = 0;

protected:
    ~RowSink() = default;
};

// One prepared statement of a driver. Destroying it releases the backend's statement (it is the
// RAII holder of the native handle). Methods other than step() do not raise unless they say so.
class NativeStatement {
public:
    virtual ~NativeStatement() = default;

    // Raises db::SqlError when the value cannot be bound.
    virtual void bind(int index, const Value& value) = 0;
    virtual void clearBindings() = 0;

    // The next row (true) or the end (false); the first call runs the statement. A failure resets
    // the statement and raises db::SqlError (`statement` is the module's own text, for the error).
    virtual bool step(const std::string& statement) = 0;
    // Back before the first row, bindings kept; releases what a half-read result holds (locks,
    // snapshots, server cursors).
    virtual void reset() noexcept = 0;

    // Has the backend read the statement now, running nothing and with no values bound: raises
    // db::SqlError for a text it refuses (an unknown table or column), as the first run would. A
    // backend that reads every text in Driver::prepare() has done so already.
    virtual void check() {}

    // Whether running it changes nothing (a query); known once prepared.
    virtual bool readOnly() const = 0;
    // Rows the last completed run inserted, updated or deleted; 0 for a query or a definition.
    virtual int changes() const = 0;

    // Columns of the result; known once prepared.
    virtual int columnCount() const = 0;
    virtual std::string columnName(int i) const = 0;
    // The column's type as the schema declares it, in Oracle's words (VARCHAR2(40), NUMBER(15,2),
    // DATE), upper case, for a column of a table or view; empty for an expression.
    virtual std::string columnDeclType(int i) const = 0;

    // The current row (after step() returned true). Texts and blobs are views valid until the next
    // step(), reset() or bind().
    virtual Storage storage(int i) const = 0;
    virtual std::int64_t integerAt(int i) const = 0;
    virtual double realAt(int i) const = 0;
    virtual std::string_view textAt(int i) const = 0;
    virtual std::string_view blobAt(int i) const = 0;
    // One cell's kind, with its bytes in `bytes` when it is a text or a blob: the read of a line
    // writer, which takes every cell as text. The default reads through the calls above.
    virtual Storage cell(int i, std::string_view& bytes) const;
    // Hands the current row to a sink, cell by cell. The default reads through the calls above; a
    // driver may do it faster.
    virtual void readRow(RowSink& sink) const;
};

// One session on one database.
class Driver {
public:
    virtual ~Driver() = default;

    // A short name of the backend for messages and tests ("SQLite", "PostgreSQL").
    virtual const char* backendName() const = 0;
    // What the adapter writes for this backend (SqlDialect.h).
    virtual const SqlDialect& dialect() const = 0;
    // Called once by the connection that owns the driver, before any other call: the driver reads
    // the session's user, clock, NLS and values, and calls routines, through it. The driver creates
    // the engine's own objects and installs the engine's functions here.
    virtual void attach(Connection& connection) = 0;

    // Prepares one statement of the backend's dialect; raises db::SqlError (`statement` is the
    // module's own text, for the error).
    virtual std::unique_ptr<NativeStatement> prepare(const std::string& sql, const std::string& statement) = 0;
    // The same for a statement the adapter wrote: what the adapter knows of it (its parameters,
    // the objects it names) comes with it, so that the driver does not read the text again for
    // it. The default prepares the text; a driver whose dialect rounds stored values when they are
    // bound (SqlDialect::storedNumberAtBind) must take the adapter's storedParams here.
    virtual std::unique_ptr<NativeStatement> prepare(const AdaptedSql& adapted, const std::string& statement);
    // Runs a text of the backend's own SQL (schema internals), several statements allowed.
    virtual void exec(const std::string& sql) = 0;

    // Transactions. begin() takes the write lock at once where the backend has one, so that a
    // second session waits for the writer instead of failing later. inTransaction() tells whether
    // the backend holds an open transaction (whoever began it).
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
    // Marks inside the open transaction, named by the caller.
    virtual void savepoint(const std::string& name) = 0;
    virtual void releaseSavepoint(const std::string& name) = 0;
    virtual void rollbackToSavepoint(const std::string& name) = 0; // and releases it

    // Whether a query that draws sequence values must take the write transaction before it reads
    // (SQLite cannot move a running read to a write lock; a server can).
    virtual bool sequenceReadsNeedWriteLock() const = 0;
    // Sequences, kept in the database; NEXTVAL is not undone by a rollback of the caller's work
    // when drawn outside a transaction. nextval() raises "ORA-02289" for an unknown sequence.
    virtual void createSequence(const SequenceDef& definition) = 0;
    virtual bool sequenceExists(std::string_view name) = 0;
    virtual void dropSequence(std::string_view name) = 0; // an existing one
    virtual std::int64_t nextval(std::string_view name) = 0;

    // Per-session working tables (Oracle's global temporary tables) and their indexes. The
    // definitions are recorded in the database, so that every session creates its own.
    // `adaptedDdl` is the adapter's text for CREATE GLOBAL TEMPORARY TABLE `qualifiedName`.
    virtual void createTemporaryTable(std::string_view qualifiedName, const std::string& adaptedDdl) = 0;
    // Creates the recorded ones this session lacks; true when it made any.
    virtual bool createMissingSessionTables() = 0;
    // Runs a definition (CREATE INDEX, DROP ...) and records or forgets the per-session objects it
    // made or dropped.
    virtual void runDefinition(const std::function<void()>& run) = 0;

    // Makes a registered routine callable from SQL under the dialect's routine name (replacing an
    // earlier one of that name), or removes it. The driver calls the routine through the attached
    // connection. Raises db::SqlError when the backend refuses.
    virtual void installRoutine(const RoutineDef& routine) = 0;
    virtual void uninstallRoutine(const std::string& qualifiedName, RoutineKind kind) = 0;

    // Raises when the database the session writes to is no longer where it was opened (a file
    // removed or moved away), before a write; a backend without such a risk does nothing.
    virtual void checkInPlace(const std::string& statement) const = 0;

    // Replaces this database's content by a copy of `source`'s (a driver of the same backend), with
    // the per-session tables it defines. Tests start each from one prepared database.
    virtual void copyFrom(Driver& source) = 0;
};

} // namespace db
