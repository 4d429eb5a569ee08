#pragma once
// The PostgreSQL backend of the engine: the db::Driver over one PgServerSession, so that a
// db::Connection (and every dataset, statement and block on it) runs on a server database.
//
// - Texts arrive in PostgreSQL's dialect (the adapter's PostgreSQL table): placeholders $1..$n,
//   schema-qualified names as they are, the engine's functions in schema kelvo_engine. A
//   working table (KELVO.CLAUSULA_IN) is the session's temporary table KELVO__CLAUSULA_IN: where a
//   text names a recorded one by its Oracle name, the backend writes the session's name
//   (withSessionTables), the one rewrite it makes.
// - Before each run the session state of the connection (user, clock offset, NLS, the stand-in
//   packages' values) reaches the server as settings (PgServerSession::syncSession).
// - Values come back in text form and are handed to the engine as the four storage kinds: a
//   NUMERIC without decimals that fits 64 bits an integer, other numbers the nearest double, a
//   TIMESTAMP its ISO text in whole seconds, a BYTEA its bytes.
// - Functions called inside SQL text are server functions of schema/postgresql (SCHEMA.PKG__FN);
//   a routine registered on the connection is therefore not installed on the server. Procedures
//   called from anonymous blocks run on the client as on every backend.
// - A copy of a server database is made by the server (CREATE DATABASE ... TEMPLATE), not through
//   a session: copyFrom() refuses.

#include "db/Driver.h"
#include "db/postgresql/PgServerSession.h"

#include <memory>
#include <string>

namespace db::postgresql {

class PgDriver final : public Driver {
public:
    // Connects to `url` with `password` (see PgServerSession::open); `schemas` are the suite's schemas. A
    // database of a schema version above `programSchemaVersion` is refused (0 checks nothing), and
    // with `requireSchemas` one that holds no schema version yet.
    static std::unique_ptr<PgDriver> open(const std::string& url, const std::string& password,
                                           const std::vector<std::string>& schemas, int programSchemaVersion = 0,
                                           bool requireSchemas = false);
    ~PgDriver() override;

    PgServerSession& session() { return *server_; }
    // The text with every recorded working table's Oracle name written as the session's
    // temporary table; strings, quoted names and comments are left alone. `named`, when given, are
    // the objects the adapter found in the text (AdaptedSql::objectNames): a text that names no
    // working table is returned unread.
    std::string withSessionTables(const std::string& sql, const std::vector<std::string>* named = nullptr) const;
    // The session state, sent when it changed since the last statement.
    void sync();

    const char* backendName() const override { return "PostgreSQL"; }
    const SqlDialect& dialect() const override;
    void attach(Connection& connection) override;

    // A text of the server's own SQL: its parameters ($1..$n) are counted in it, and the working
    // tables it names are looked for in it.
    std::unique_ptr<NativeStatement> prepare(const std::string& sql, const std::string& statement) override;
    std::unique_ptr<NativeStatement> prepare(const AdaptedSql& adapted, const std::string& statement) override;
    void exec(const std::string& sql) override;

    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return server_->inTransaction(); }
    void savepoint(const std::string& name) override;
    void releaseSavepoint(const std::string& name) override;
    void rollbackToSavepoint(const std::string& name) override;

    bool sequenceReadsNeedWriteLock() const override { return false; }
    void createSequence(const SequenceDef& definition) override;
    bool sequenceExists(std::string_view name) override;
    void dropSequence(std::string_view name) override;
    std::int64_t nextval(std::string_view name) override;

    void createTemporaryTable(std::string_view qualifiedName, const std::string& adaptedDdl) override;
    bool createMissingSessionTables() override;
    void runDefinition(const std::function<void()>& run) override;

    void installRoutine(const RoutineDef& routine) override;
    void uninstallRoutine(const std::string& qualifiedName, RoutineKind kind) override;

    void checkInPlace(const std::string& statement) const override;
    void copyFrom(Driver& source) override;

private:
    explicit PgDriver(std::unique_ptr<PgServerSession> server) : server_(std::move(server)) {}

    std::unique_ptr<PgServerSession> server_;
    Connection* connection_ = nullptr;
};

} // namespace db::postgresql
