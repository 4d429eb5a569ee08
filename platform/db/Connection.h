#pragma once
// One session on the database: the handle that the host opens and hands to a module. It carries
// what an Oracle session carries for the module: the database user, the server clock read by
// SYSDATE (the real clock plus an offset tests can set), the session state that stand-in packages
// keep (current company, NLS settings), the registered routines, the per-session working tables,
// and the transaction. What speaks to the backend itself is the connection's db::Driver
// (Driver.h); a database file is opened with the SQLite driver.

#include "db/AbiStamp.h"
#include "db/Driver.h"
#include "db/Routines.h"
#include "db/SqlAdapter.h"
#include "db/Value.h"
#include "sqlfuncs/Nls.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace db {

class Statement;

struct ConnectionOptions {
    std::string user; // the database user (USER); the caller names it
    std::string engineSession = "Default"; // the database engine's session the handle belongs to
    int busyTimeoutMs = 10000;
    // The schemas of the database: the first names that make a name qualified (KELVO_FIS.EMPRESA),
    // upper case. The engine knows none of its own; database::openDatabase passes the suite's.
    std::vector<std::string> schemas;
    // Called each time the connection finds the database held by another session's write and
    // waits for it (up to busyTimeoutMs in all), with the number of the wait, 0 for the first: a
    // program can show that it waits, and a test can go on once the other session waits.
    std::function<void(int wait)> onBusyWait;
    // Whether opening a database file that does not exist creates it (a program that only reads or
    // writes into a database sets false, and a missing file is refused without being made).
    bool createMissing = true;
};

// AbiStamped stays the first base: a module checks a handed connection's build through it.
class Connection : public AbiStamped, public SqlCatalog, public std::enable_shared_from_this<Connection> {
public:
    // Opens a database file (creating it when missing, unless the options say not to); ":memory:"
    // gives a private in-memory database. The schema is not applied here (see database::Schema).
    static std::shared_ptr<Connection> open(const std::string& path, ConnectionOptions options = {});
    // A connection over a session a driver opened; `name` is what path() gives (a file, a
    // server's address without its password).
    static std::shared_ptr<Connection> open(std::unique_ptr<Driver> driver, std::string name,
                                            ConnectionOptions options = {});
    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The backend session. The engine's own units and the backend's tests use it; a module works
    // through the connection.
    Driver& driver() const { return *driver_; }
    const std::string& path() const { return path_; }
    const std::string& engineSession() const { return options_.engineSession; }

    const std::string& user() const { return options_.user; }
    void setUser(std::string user) { options_.user = std::move(user); }

    // The server clock: local time plus an offset in milliseconds, read by SYSDATE (whole seconds).
    base::DateTime sysdate() const;
    void setClockOffsetMs(std::int64_t offset) { clockOffsetMs_ = offset; }
    std::int64_t clockOffsetMs() const { return clockOffsetMs_; }

    // Session state kept by stand-in packages (e.g. "KELVO.PKG_KELVO.EMPRESA").
    Value sessionValue(std::string_view key) const;
    void setSessionValue(std::string_view key, Value value);
    const std::map<std::string, Value, std::less<>>& sessionValues() const { return session_; } // upper-case keys
    sqlfuncs::Nls& nls() { return nls_; }

    Routines& routines() { return routines_; }
    // Makes the routines registered so far callable from SQL. Called after registering packages,
    // and again after registering more: a name registered anew replaces its SQL function.
    void installRoutines();

    // SqlCatalog
    bool isSchema(std::string_view name) const override;
    RoutineKind routineKind(std::string_view qualifiedName) const override;
    std::vector<ColumnScale> tableColumns(std::string_view table) const override;

    // The adapted form of a statement, cached by its text (a copy: the cache may be cleared at any
    // time, by installRoutines() among others, and is whenever a definition may have changed the
    // columns an adapted INSERT or UPDATE stores into).
    AdaptedSql adapt(std::string_view oracleSql);

    // Runs one statement (no result rows expected) or anonymous block with optional named values;
    // returns the number of rows changed. A value for a name the text lacks raises, as a name left
    // without a value does. CREATE SEQUENCE, DROP SEQUENCE and CREATE GLOBAL TEMPORARY TABLE are
    // kept by the engine itself.
    int execute(std::string_view oracleSql, const std::vector<std::pair<std::string, Value>>& params = {});
    // Runs a script of the backend's own SQL (schema internals), no adaptation.
    void executeNative(const std::string& sql);

    // Raises when the database file was removed or moved away since it was opened: the backend would
    // go on writing into the lost file, and every change would vanish when the program ends.
    void checkFileInPlace(const std::string& statement = {}) const;

    // Transactions: outside one, every statement commits by itself. Writes begin immediately so a
    // second process waits for the writer instead of failing later. Beginning one first reads to
    // their end the cursors datasets still read lazily on the connection (Cursors.h): a half-read
    // cursor would keep the file's older snapshot, and the wait for the writer would fail at once.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;
    // Locks the rows a query selects until the open transaction ends, as Oracle's SELECT ... FOR
    // UPDATE does, and returns their number. Another session's lock of them (its lockRows, or its
    // write of them) is waited for up to the busy timeout, then refused (SqlError, category Busy).
    // On the SQLite file the transaction holds the file's write lock already: the query only
    // counts. Raises outside a transaction, where the lock would end with the statement.
    int lockRows(std::string_view oracleSelect, const std::vector<std::pair<std::string, Value>>& params = {});
    // A number that changes whenever a transaction begins or ends, so that a guard (db::Transaction)
    // tells whether the transaction it belongs to is still the open one.
    std::uint64_t transactionSerial() const { return transactionSerial_; }
    // The serial of the last transaction that was rolled back (0: none yet).
    std::uint64_t lastRolledBackSerial() const { return lastRolledBack_; }

    // The write transaction a statement takes for itself (see Statement::execute). It is not a
    // transaction of the caller: inTransaction() stays false, and startTransaction() takes it over.
    void beginStatementTransaction();
    // Commits it unless the caller took it over; a failed commit rolls it back and raises.
    void endStatementTransaction();

    // Sequences (kept in the database; NEXTVAL is not undone by a rollback of the caller's work
    // when run outside a transaction).
    void createSequence(std::string_view name, std::int64_t start, std::int64_t increment);
    void createSequence(const SequenceDef& definition);
    std::int64_t nextval(std::string_view name);
    std::int64_t currval(std::string_view name) const;
    bool sequenceExists(std::string_view name) const;
    // Removes a sequence (DROP SEQUENCE); an unknown one raises ORA-02289.
    void dropSequence(std::string_view name, std::string_view statement = {});

    // Per-session working tables (Oracle's global temporary tables) and their indexes: created on
    // this connection from the definitions stored by the schema.
    void createSessionTables();
    // Creates the recorded ones this connection lacks; true when it made any.
    bool createMissingSessionTables();
    // Creates a per-session table from its adapted CREATE GLOBAL TEMPORARY TABLE and records it.
    void createTemporaryTable(const AdaptedSql& adapted);

    // Replaces this database's content by a copy of `source`'s, with the per-session tables that
    // it defines (tests start each from one prepared database).
    void copyDatabaseFrom(const Connection& source);

private:
    friend class Transaction;
    // A mark inside the open transaction to undo back to; returns its name.
    std::string setSavepoint();
    void releaseSavepoint(const std::string& name);
    void rollbackToSavepoint(const std::string& name);

    Connection(std::unique_ptr<Driver> driver, std::string path, ConnectionOptions options);

    std::unique_ptr<Driver> driver_;
    std::string path_;
    ConnectionOptions options_;
    std::set<std::string, std::less<>> schemas_;
    std::int64_t clockOffsetMs_ = 0;
    std::map<std::string, Value, std::less<>> session_;
    sqlfuncs::Nls nls_;
    Routines routines_;
    std::unordered_map<std::string, AdaptedSql> adaptCache_;
    std::map<std::string, std::int64_t, std::less<>> currval_;
    struct Installed {
        std::uint64_t revision;
        RoutineKind kind;
    };
    std::map<std::string, Installed> installedRoutines_;
    bool statementTransaction_ = false;
    std::uint64_t transactionSerial_ = 0;
    std::uint64_t lastRolledBack_ = 0;
    std::uint64_t savepoints_ = 0;
};

std::string upper(std::string_view text); // ASCII upper case, for names

// The refusal of a database whose schema a newer program upgraded past `known`, the same for a
// file and a server address.
std::string newerDatabaseMessage(std::string_view database, int version, int known);

} // namespace db
