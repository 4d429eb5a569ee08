#pragma once
// A session on a PostgreSQL server database, as the engine needs it: the engine's objects
// installed (schema kelvo_engine, the suite's schemas), the module's session state mirrored into
// server settings, transactions with savepoints, Oracle's statement-level atomicity inside a
// transaction, sequences, and per-session working tables.
//
// - Statement-level atomicity: in Oracle a failed statement undoes itself and the transaction goes
//   on; in PostgreSQL it aborts the transaction. Inside a transaction every statement therefore runs
//   between a savepoint and its release, sent in the same round trip; a failure rolls back to the
//   savepoint and the transaction goes on, as in Oracle.
// - Session state: the user, the clock and the NLS settings, and every session value of the
//   stand-in packages, are copied into settings (kelvo.*) before a statement when they changed, for
//   the engine's and the packages' server functions. A rollback undoes settings in PostgreSQL, so
//   after one they are all set again.
// - Working tables (Oracle's global temporary tables) are PostgreSQL temporary tables, one per
//   session, named SCHEMA__TABLE; their definitions are recorded in kelvo_engine.session_tables so
//   that every session creates its own.

#include "db/postgresql/PgSession.h"
#include "db/SqlAdapter.h"
#include "db/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace db::postgresql {

// What the server session mirrors of the module's session.
struct SessionState {
    std::string user;
    std::int64_t clockOffsetMs = 0; // the offset the tests set on the client's clock
    char decimal = ',';
    char group = '.';
    std::string dateFormat = "DD/MM/YYYY";
    const std::map<std::string, Value, std::less<>>* values = nullptr; // upper-case keys
};

class PgServerSession {
public:
    // Connects, checks the server (version, encoding, orafce) and installs or updates the engine's
    // objects and the given schemas. Raises db::SqlError with one line saying what is wrong. A
    // database whose schema version (as the schema loader records it) is above
    // `programSchemaVersion` is refused before anything is written to it; 0 checks nothing. With
    // `requireSchemas` a database that holds no schema version yet (one no program of the suite
    // has made) is refused in the same way, for the programs that only read or write into one.
    static std::unique_ptr<PgServerSession> open(const std::string& url, const std::string& password,
                                          const std::vector<std::string>& schemas, int programSchemaVersion = 0,
                                          bool requireSchemas = false);
    ~PgServerSession();

    PgSession& session() { return *session_; }
    const std::string& url() const { return session_->url(); }

    // The settings of the session state that changed since they were last sent, in one statement.
    void syncSession(const SessionState& state);

    // Runs a statement between a savepoint and its release when a transaction is open; a failure
    // undoes the statement alone and raises. `commands` are sent in one round trip; the results of
    // the caller's commands are returned (without the savepoint's).
    std::vector<PgResult> runAtomically(std::vector<PgSession::Command> commands, std::string_view statement);
    // Runs a script of several statements without parameters (the server's own SQL: function
    // bodies in dollar quotes) as one: a failure leaves nothing of it, the transaction goes on.
    void runScript(const std::string& sql);

    // Transactions (savepoints are named by the driver).
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return session_->inTransaction(); }
    std::string savepoint();
    void releaseSavepoint(const std::string& name);
    void rollbackToSavepoint(const std::string& name);

    // Sequences, with Oracle's options; NEXTVAL is not undone by a rollback.
    void createSequence(const SequenceDef& def);
    bool sequenceExists(std::string_view name);
    void dropSequence(std::string_view name);
    std::int64_t nextval(std::string_view name);

    // Working tables. `qualifiedName` is the Oracle name (KELVO.CLAUSULA_IN); `ddl` the PostgreSQL
    // CREATE TEMP TABLE (or CREATE INDEX) text, which is recorded and run on this session.
    static std::string sessionTableName(std::string_view qualifiedName); // KELVO__CLAUSULA_IN
    void defineSessionTable(std::string_view qualifiedName, const std::string& ddl);
    void defineSessionIndex(std::string_view indexName, std::string_view qualifiedTable, const std::string& ddl);
    bool isSessionTable(std::string_view qualifiedName) const;
    // The recorded working tables' Oracle names, upper case.
    const std::set<std::string>& sessionTables() const { return sessionTables_; }
    // The recorded indexes of working tables: the Oracle name (the table's schema and the index's
    // name, KELVO.IX_CHAVES) and the index's name on the server (IX_CHAVES, in the session's pg_temp).
    const std::map<std::string, std::string>& sessionIndexes() const { return sessionIndexes_; }
    // Creates the recorded working tables this session lacks; true when it made any.
    bool createMissingSessionTables();
    // Forgets a working table dropped on this session, for every session.
    void forgetSessionTable(std::string_view qualifiedName);
    // This session's temporary tables and indexes: the name on the server, lower case, and for an
    // index its table's name and definition.
    struct SessionObject {
        std::string table;
        std::string definition;
    };
    std::map<std::string, SessionObject> sessionObjects();
    // Records what a definition run since `before` made or dropped among them: an index made on a
    // working table is made by every session that creates the table later, a table or index
    // dropped is no longer made.
    void recordSessionObjects(const std::map<std::string, SessionObject>& before);

    // Names unique on the session.
    std::string nextName(std::string_view prefix);

private:
    explicit PgServerSession(std::unique_ptr<PgSession> session) : session_(std::move(session)) {}
    void checkServer();
    void checkSchemaVersion(int programSchemaVersion, bool requireSchemas);
    void installEngine(const std::vector<std::string>& schemas);
    void loadSessionTables();

    std::unique_ptr<PgSession> session_;
    std::map<std::string, std::string> sent_; // setting -> value last sent
    std::set<std::string> sessionTables_;    // Oracle names, upper case, recorded in the database
    std::map<std::string, std::string> sessionIndexes_;
    std::set<std::string> createdHere_;      // PostgreSQL names made on this session
    std::uint64_t names_ = 0;
};

} // namespace db::postgresql
