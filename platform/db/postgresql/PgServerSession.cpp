/*
 * Opens a server session, prepares the database for the engine, and then runs transactions,
 * sequences and working tables over it. Opening goes in a fixed order: version check, server
 * check, engine script, then the working tables recorded in kelvo_engine.session_tables. Inside a
 * transaction, runAtomically and runScript put a savepoint round the work, so a failed statement
 * does not take the transaction with it. sent_ mirrors the settings the server holds and is
 * cleared on rollbacks, because the server reverts settings too. Temporary tables belong to one
 * session, so their DDL is kept in a shared table and replayed by each session that lacks them.
 */
#include "db/postgresql/PgServerSession.h"

#include "base/Text.h"
#include "base/Decimal.h"
#include "db/Connection.h"
#include "db/Params.h"
#include "db/SqlError.h"

#include <ctime>

namespace db::postgresql {

const char* engineSql(); // EngineSql.cpp, generated from engine.sql

namespace {

// The advisory lock that serialises installing the engine's objects (any number, fixed).
constexpr const char* kInstallLock = "7154118260471";

// FNV-1a: a fingerprint of the engine's script and the schema list, to tell whether a database
// has them as this program knows them.
std::string fingerprint(std::string_view text)
{
    // The byte is mixed in before the multiplication, and the product wraps at 64 bits, which
    // unsigned arithmetic allows. Sixteen hex digits and the terminator fill the 17 bytes of buf
    // exactly.
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// A session value in the text form the server functions read: numbers with '.', dates in ISO
// form, texts as they are.
std::string settingText(const Value& v)
{
    // Null becomes empty text, the same form syncSession uses for a value that went away, so the
    // server functions see NULL in both cases.
    switch (v.kind()) {
    case Kind::Null: return {};
    case Kind::Bool: return v.toBool() ? "1" : "0";
    case Kind::Int32:
    case Kind::Int64: return std::to_string(v.toInt64());
    case Kind::Float:
    case Kind::Currency: return base::decimal::toPlain(v.toDouble());
    case Kind::DateTime: return v.dateTimeIf()->toIso();
    case Kind::String: return v.stringRef();
    case Kind::Blob: return v.toString();
    }
    return {};
}

// The setting that mirrors a session value: kelvo.v_ and the key in lower case with its dots
// written "__" (a setting's name is two identifiers joined by a dot).
std::string settingName(std::string_view key)
{
    // For example, "PKG.G_Total" becomes "kelvo.v_pkg__g_total"; a character outside letters,
    // digits and '_' is written as a single '_'.
    std::string name = "kelvo.v_";
    for (char c : base::text::lower(key)) {
        if (c == '.')
            name += "__";
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
            name += c;
        else
            name += '_';
    }
    return name;
}

// Milliseconds that the client's local time stands ahead of UTC now, so that SYSDATE on the server
// reads the client's clock, as the embedded database does.
std::int64_t localOffsetMs()
{
    // tm_gmtoff is in seconds and includes the daylight saving in force at this moment, so the
    // offset is computed afresh on each call. Three hours behind UTC gives -10800 * 1000 =
    // -10800000.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

std::string quoteLiteral(PGconn* conn, std::string_view text)
{
    // The returned text already has its surrounding quotes, so callers add none. libpq allocated
    // it, and it must go back through PQfreemem once copied.
    char* quoted = PQescapeLiteral(conn, text.data(), text.size());
    if (!quoted)
        throw SqlError(std::string("um texto não pôde ser preparado para o servidor: ") + PQerrorMessage(conn));
    std::string out(quoted);
    PQfreemem(quoted);
    return out;
}

// The qualified name of a sequence as PostgreSQL reads it unquoted (KELVO_FIS.SQ_X).
std::string sequenceName(std::string_view name)
{
    // The server folds unquoted names to lower case, so the upper-case spelling here and the
    // lower-case one in sequenceExists reach the same sequence.
    return base::text::upper(name);
}

} // namespace

std::unique_ptr<PgServerSession> PgServerSession::open(const std::string& url, const std::string& password,
                                         const std::vector<std::string>& schemas, int programSchemaVersion,
                                         bool requireSchemas)
{
    std::unique_ptr<PgServerSession> driver(new PgServerSession(PgSession::connect(url, password)));
    // Before the server check, which may create orafce: a refused database is left as it was.
    if (programSchemaVersion > 0 || requireSchemas)
        driver->checkSchemaVersion(programSchemaVersion, requireSchemas);
    driver->checkServer();
    // Must precede loadSessionTables: the script run here creates kelvo_engine.session_tables, and
    // reading it on a new database would otherwise fail.
    driver->installEngine(schemas);
    driver->loadSessionTables();
    driver->createMissingSessionTables();
    return driver;
}

PgServerSession::~PgServerSession() = default;

void PgServerSession::checkServer()
{
    // One query answers three questions in column order: the encoding, whether orafce is installed
    // in this database, and whether the server could install it.
    PgResult r = session_->exec("SELECT current_setting('server_encoding'), "
                                "EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'orafce'), "
                                "EXISTS (SELECT 1 FROM pg_available_extensions WHERE name = 'orafce')");
    const std::string where = "O banco de dados " + url();
    if (r.text(0, 0) != "UTF8")
        throw SqlError(where + " está na codificação " + std::string(r.text(0, 0))
                       + "; o programa precisa de um banco em UTF8 (CREATE DATABASE ... ENCODING 'UTF8').");
    if (r.text(0, 1) == "t")
        return;
    if (r.text(0, 2) != "t")
        throw SqlError(where + " não tem a extensão orafce, e o servidor não a tem: instale no servidor o "
                               "pacote postgresql-15-orafce e execute CREATE EXTENSION orafce no banco.");
    // A second program opening the new database at the same moment waits for the first one's,
    // as for the engine's objects, and then finds it there.
    try {
        // The advisory lock lasts until the transaction ends, so COMMIT and ROLLBACK both release
        // it. IF NOT EXISTS turns the waiting program's CREATE into a no-op.
        session_->exec("BEGIN");
        session_->exec(std::string("SELECT pg_advisory_xact_lock(") + kInstallLock + ")");
        session_->exec("CREATE EXTENSION IF NOT EXISTS orafce");
        session_->exec("COMMIT");
    } catch (const SqlError& e) {
        // Ends the failed transaction before throwing; until then the server would reject further
        // statements on this session.
        session_->execDropped("ROLLBACK");
        throw SqlError(where + " não tem a extensão orafce, e este usuário não pode criá-la (o servidor respondeu: "
                       + e.cause() + "): execute CREATE EXTENSION orafce no banco como o seu dono.");
    }
}

// Only reads, so a refused database is not altered. A database without a recorded version passes
// unless requireSchemas is set.
void PgServerSession::checkSchemaVersion(int programSchemaVersion, bool requireSchemas)
{
    // The schema loader keeps the version in KELVO_ENGINE_SCHEMA_VERSION, which the session's
    // search path puts into kelvo_engine.
    const auto noSchemas = [&] {
        if (requireSchemas)
            throw SqlError("O banco de dados " + url() + " não tem os esquemas do sistema.");
    };
    // to_regclass gives NULL for a missing table where a direct SELECT would raise an error.
    PgResult table = session_->exec("SELECT to_regclass('kelvo_engine.kelvo_engine_schema_version') IS NOT NULL");
    if (table.text(0, 0) != "t")
        return noSchemas();
    PgResult v = session_->exec("SELECT max(version) FROM kelvo_engine.kelvo_engine_schema_version");
    // max() over an empty table still returns one row, holding NULL, so the test is for NULL and
    // not for the number of rows.
    if (v.isNull(0, 0))
        return noSchemas();
    const int version = std::stoi(std::string(v.text(0, 0)));
    // Only a newer database is refused: with a program version of 12, a database at 13 throws,
    // while 12 and 11 pass.
    if (programSchemaVersion > 0 && version > programSchemaVersion)
        throw SqlError(newerDatabaseMessage(url(), version, programSchemaVersion));
}

void PgServerSession::installEngine(const std::vector<std::string>& schemas)
{
    // The whole script runs again on an existing database whenever its stamp differs, so
    // statements added to it must tolerate objects that are already there, as the IF NOT EXISTS
    // forms below do.
    std::string script = engineSql();
    script += "\nCREATE TABLE IF NOT EXISTS kelvo_engine.session_tables (name text PRIMARY KEY, kind text NOT NULL, "
              "table_name text NOT NULL, ddl text NOT NULL);\n";
    for (const std::string& schema : schemas)
        script += "CREATE SCHEMA IF NOT EXISTS " + base::text::upper(schema) + ";\n";
    // Taken after the schema statements are appended, so a changed schema list, even a reordered
    // one, gives another stamp and a new installation.
    const std::string stamp = "kelvo engine " + fingerprint(script);
    const char* check = "SELECT obj_description(oid, 'pg_namespace') FROM pg_namespace WHERE nspname = 'kelvo_engine'";
    // Used twice: first without the lock, so that an up-to-date database costs one query, and
    // again under the lock, because another program may have finished while this one waited.
    auto installed = [&] {
        PgResult r = session_->exec(check);
        return r.rows() == 1 && !r.isNull(0, 0) && r.text(0, 0) == stamp;
    };
    if (installed())
        return;
    // Another program may be installing at the same moment: the lock makes it wait, and it then
    // finds the work done.
    session_->exec("BEGIN");
    try {
        session_->exec(std::string("SELECT pg_advisory_xact_lock(") + kInstallLock + ")");
        if (!installed()) {
            // Lets the script define functions that mention objects it creates further down. LOCAL
            // restores the setting when the transaction ends.
            session_->exec("SET LOCAL check_function_bodies = off");
            session_->exec(script, "the engine's objects on the server (kelvo_engine)");
            // The stamp is written last and in the same transaction, so its presence means the
            // whole script was committed. COMMENT accepts no parameters, hence the quoted literal.
            session_->exec("COMMENT ON SCHEMA kelvo_engine IS " + quoteLiteral(session_->raw(), stamp));
        }
        session_->exec("COMMIT");
    } catch (const SqlError& e) {
        session_->execDropped("ROLLBACK");
        throw SqlError("O banco de dados " + url() + " não pôde receber os objetos do motor: " + e.cause(),
                       e.statement(), e.detail());
    }
}

void PgServerSession::syncSession(const SessionState& state)
{
    // Builds the complete set of settings first; only the differences from sent_ go to the server.
    std::map<std::string, std::string> wanted;
    wanted["kelvo.user"] = state.user;
    // Two shifts are added: the client's distance from UTC and the connection's own clock offset,
    // both in milliseconds.
    wanted["kelvo.clock_offset_ms"] = std::to_string(localOffsetMs() + state.clockOffsetMs);
    wanted["kelvo.nls_decimal"] = std::string(1, state.decimal);
    wanted["kelvo.nls_group"] = std::string(1, state.group);
    wanted["kelvo.nls_date_format"] = state.dateFormat;
    if (state.values)
        for (const auto& [key, value] : *state.values)
            wanted[settingName(key)] = settingText(value);
    // A value that went away is set empty (NULL to the server functions).
    for (const auto& [name, value] : sent_)
        if (!wanted.count(name) && !value.empty())
            wanted[name] = std::string();

    // All changes travel in one SELECT with names and values as alternating parameters. The first
    // pair gives "SELECT set_config($1, $2, false)", the second adds ", set_config($3, $4,
    // false)". The false makes a setting last for the session and not just for the current
    // transaction.
    std::string sql;
    std::vector<PgParam> params;
    for (const auto& [name, value] : wanted) {
        auto it = sent_.find(name);
        if (it != sent_.end() && it->second == value)
            continue;
        PgParam n, v;
        n.type = v.type = 25; // text
        n.null = v.null = false;
        n.text = name;
        v.text = value;
        params.push_back(std::move(n));
        params.push_back(std::move(v));
        sql += sql.empty() ? "SELECT " : ", ";
        sql += "set_config($" + std::to_string(params.size() - 1) + ", $" + std::to_string(params.size()) + ", false)";
    }
    if (sql.empty())
        return;
    // sent_ is updated only after this succeeds, so after an error the same settings still count
    // as unsent and go out with the next call.
    session_->execParams(sql, params, "the session's settings");
    for (const auto& [name, value] : wanted)
        sent_[name] = value;
}

// Runs the commands in order and returns one result for each, or raises for the first that failed.
// Results are matched to commands by index, which is how the error can name the SQL it came from.
std::vector<PgResult> PgServerSession::runAtomically(std::vector<PgSession::Command> commands, std::string_view statement)
{
    if (!inTransaction()) {
        std::vector<PgResult> results = session_->pipeline(commands);
        for (std::size_t i = 0; i < results.size(); ++i)
            if (!PgSession::succeeded(results[i]))
                session_->raise(results[i].get(), statement, commands[i].sql);
        return results;
    }
    // Two commands become four, with the savepoint at index 0 and its release at index 3. The
    // fixed name can be reused because each run releases it before the next one sets it.
    commands.insert(commands.begin(), PgSession::Command{"SAVEPOINT kelvo_statement", {}, {}});
    commands.push_back(PgSession::Command{"RELEASE SAVEPOINT kelvo_statement", {}, {}});
    std::vector<PgResult> results = session_->pipeline(commands);
    // A failure at index 0 is the SAVEPOINT itself, so there is nothing to roll back to. For later
    // ones, ROLLBACK TO leaves the savepoint defined and the RELEASE after it removes it.
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (PgSession::succeeded(results[i]))
            continue;
        // The statement undoes itself alone; the transaction goes on, as in Oracle.
        if (i > 0)
            session_->execDropped("ROLLBACK TO SAVEPOINT kelvo_statement; RELEASE SAVEPOINT kelvo_statement");
        session_->raise(results[i].get(), statement, commands[i].sql);
    }
    // Drops the results of the added SAVEPOINT and RELEASE, so callers index their own commands
    // from 0 whether or not a transaction is open.
    results.erase(results.begin());
    results.pop_back();
    return results;
}

void PgServerSession::runScript(const std::string& sql)
{
    // Outside a transaction the server runs the statements of one query text as one transaction.
    // A savepoint of the caller's (SAVEPOINT, RELEASE, ROLLBACK TO) goes as it is: inside a
    // savepoint of the statement's own, its release would take the caller's with it.
    const std::string first = sqlLeadingWord(sql);
    // Only the leading word is examined, so a script that starts with one of these three words
    // runs without a savepoint of its own, whatever follows in it.
    if (!inTransaction() || first == "SAVEPOINT" || first == "RELEASE" || first == "ROLLBACK") {
        session_->exec(sql);
        if (first == "ROLLBACK")
            sent_.clear(); // the settings made since the savepoint went with it
        return;
    }
    session_->exec("SAVEPOINT kelvo_statement");
    try {
        session_->exec(sql);
    } catch (...) {
        session_->execDropped("ROLLBACK TO SAVEPOINT kelvo_statement; RELEASE SAVEPOINT kelvo_statement");
        throw;
    }
    session_->exec("RELEASE SAVEPOINT kelvo_statement");
}

void PgServerSession::begin()
{
    session_->exec("BEGIN");
}

void PgServerSession::commit()
{
    // libpq keeps this status from the server's last reply, so asking costs no round trip. The
    // rollback comes before the throw, so the caller gets back a session outside any transaction.
    if (PQtransactionStatus(session_->raw()) == PQTRANS_INERROR) {
        rollback();
        throw SqlError("A transação falhou no servidor e foi desfeita; nada dela foi gravado.");
    }
    PgResult r = session_->exec("COMMIT");
    // A COMMIT of a failed transaction rolls it back and says so.
    if (std::string_view(PQcmdStatus(r.get())) == "ROLLBACK") {
        sent_.clear();
        throw SqlError("A transação falhou no servidor e foi desfeita; nada dela foi gravado.");
    }
}

void PgServerSession::rollback()
{
    session_->exec("ROLLBACK");
    // With the mirror empty, the next syncSession sends every wanted setting again, including
    // those set before the transaction began.
    sent_.clear();
}

std::string PgServerSession::savepoint()
{
    std::string name = nextName("kelvo_sp");
    session_->exec("SAVEPOINT " + name);
    return name;
}

void PgServerSession::releaseSavepoint(const std::string& name)
{
    session_->exec("RELEASE SAVEPOINT " + name);
}

void PgServerSession::rollbackToSavepoint(const std::string& name)
{
    // The savepoint survives this command, so the caller can still release it or roll back to it
    // again.
    session_->exec("ROLLBACK TO SAVEPOINT " + name);
    sent_.clear();
}

void PgServerSession::createSequence(const SequenceDef& def)
{
    std::string sql = "CREATE SEQUENCE " + sequenceName(def.name) + " INCREMENT BY " + std::to_string(def.increment);
    // A bound that is not given is written as NO MINVALUE or NO MAXVALUE, which leaves the limit
    // to the server's default for the direction of the increment.
    sql += def.minValue ? " MINVALUE " + std::to_string(*def.minValue) : std::string(" NO MINVALUE");
    sql += def.maxValue ? " MAXVALUE " + std::to_string(*def.maxValue) : std::string(" NO MAXVALUE");
    sql += " START WITH " + std::to_string(def.start);
    sql += def.cycle ? " CYCLE" : " NO CYCLE";
    runAtomically({{sql, {}, {}}}, "CREATE SEQUENCE " + def.name);
}

bool PgServerSession::sequenceExists(std::string_view name)
{
    PgParam p;
    p.type = 25;
    p.null = false;
    p.text = base::text::lower(name);
    // to_regclass finds tables, views and indexes as well, so relkind 'S' is needed to accept
    // sequences alone. For an unknown name the first condition is false, and false AND NULL gives
    // 'f', not NULL.
    PgResult r = session_->execParams("SELECT to_regclass($1) IS NOT NULL AND "
                                      "(SELECT relkind FROM pg_class WHERE oid = to_regclass($1)) = 'S'",
                                      {p});
    return r.text(0, 0) == "t";
}

void PgServerSession::dropSequence(std::string_view name)
{
    runAtomically({{"DROP SEQUENCE " + sequenceName(name), {}, {}}}, "DROP SEQUENCE " + std::string(name));
}

std::int64_t PgServerSession::nextval(std::string_view name)
{
    PgParam p;
    p.type = 25;
    p.null = false;
    p.text = sequenceName(name);
    // Going through runAtomically means that a missing sequence inside a transaction undoes only
    // this call. The number itself is not given back by a later rollback, as is usual for
    // PostgreSQL sequences.
    std::vector<PgResult> r = runAtomically({{"SELECT nextval($1::regclass)", {}, {p}}}, "NEXTVAL " + std::string(name));
    return std::stoll(std::string(r[0].text(0, 0)));
}

std::string PgServerSession::sessionTableName(std::string_view qualifiedName)
{
    // A name without a dot is only put in upper case, so index names and names already converted
    // can pass through here unchanged in meaning.
    std::string out;
    for (char c : base::text::upper(qualifiedName))
        out += c == '.' ? std::string("__") : std::string(1, c);
    return out;
}

void PgServerSession::loadSessionTables()
{
    sessionTables_.clear();
    PgResult r = session_->exec("SELECT name FROM kelvo_engine.session_tables WHERE kind = 'table'");
    for (int i = 0; i < r.rows(); ++i)
        sessionTables_.insert(std::string(r.text(i, 0)));
    sessionIndexes_.clear();
    PgResult ix = session_->exec("SELECT name, table_name FROM kelvo_engine.session_tables "
                                 "WHERE kind = 'index' AND strpos(name, '.') = 0");
    for (int i = 0; i < ix.rows(); ++i) {
        const std::string table(ix.text(i, 1));
        const std::string name(ix.text(i, 0));
        // The index is keyed under its table's schema: table "KELVO.T" and index "IX_T" give
        // "KELVO." + "IX_T". A table name without a dot makes find() return npos, and npos + 1
        // wraps to 0, so the prefix is empty.
        sessionIndexes_[table.substr(0, table.find('.') + 1) + name] = name;
    }
}

bool PgServerSession::isSessionTable(std::string_view qualifiedName) const
{
    return sessionTables_.count(base::text::upper(qualifiedName)) > 0;
}

// Creates the table in this session and records its DDL, from which other sessions create theirs
// in createMissingSessionTables. Defining a recorded name again replaces the stored DDL.
void PgServerSession::defineSessionTable(std::string_view qualifiedName, const std::string& ddl)
{
    const std::string name = base::text::upper(qualifiedName);
    PgParam n, d;
    n.type = d.type = 25;
    n.null = d.null = false;
    n.text = name;
    d.text = ddl;
    // The table and its record go together: on a failure neither stays.
    const bool own = !inTransaction();
    if (own)
        begin();
    try {
        runAtomically({{ddl, {}, {}},
                       {"INSERT INTO kelvo_engine.session_tables (name, kind, table_name, ddl) VALUES ($1, 'table', $1, $2) "
                        "ON CONFLICT (name) DO UPDATE SET ddl = EXCLUDED.ddl",
                        {},
                        {n, d}}},
                      ddl);
        if (own)
            commit();
    } catch (...) {
        // commit() may already have rolled back before throwing, so the state is asked again to
        // avoid a second ROLLBACK.
        if (own && inTransaction())
            rollback();
        throw;
    }
    // The two sets use different spellings: sessionTables_ holds names with a dot, createdHere_
    // the session's form with "__".
    sessionTables_.insert(name);
    createdHere_.insert(sessionTableName(name));
}

void PgServerSession::defineSessionIndex(std::string_view indexName, std::string_view qualifiedTable, const std::string& ddl)
{
    PgParam n, t, d;
    n.type = t.type = d.type = 25;
    n.null = t.null = d.null = false;
    n.text = base::text::upper(indexName);
    t.text = base::text::upper(qualifiedTable);
    d.text = ddl;
    // On a repeated index name the table is replaced along with the DDL, since the same name may
    // now belong to an index on another table.
    runAtomically({{ddl, {}, {}},
                   {"INSERT INTO kelvo_engine.session_tables (name, kind, table_name, ddl) VALUES ($1, 'index', $2, $3) "
                    "ON CONFLICT (name) DO UPDATE SET ddl = EXCLUDED.ddl, table_name = EXCLUDED.table_name",
                    {},
                    {n, t, d}}},
                  ddl);
    createdHere_.insert(sessionTableName(n.text));
}

// Replays the recorded DDL for objects this session does not have yet and returns whether it
// created something. Records are read from the server on each call, so tables defined by other
// sessions since the last call are picked up.
bool PgServerSession::createMissingSessionTables()
{
    loadSessionTables();
    // Tables sort before indexes, so by the time an index is reached its table is already in
    // createdHere_ if it could be made.
    PgResult r = session_->exec("SELECT kind, name, table_name, ddl FROM kelvo_engine.session_tables "
                                "ORDER BY CASE kind WHEN 'table' THEN 0 ELSE 1 END, name");
    bool made = false;
    for (int i = 0; i < r.rows(); ++i) {
        const std::string object = sessionTableName(r.text(i, 1));
        if (createdHere_.count(object))
            continue;
        // An index waits for its table; a table this session made before it was recorded is there.
        if (r.text(i, 0) != "table" && !createdHere_.count(sessionTableName(r.text(i, 2))))
            continue;
        // The name is looked up in lower case because to_regclass receives it as text, and pg_temp
        // limits the search to this session's temporary schema.
        PgResult exists = session_->exec("SELECT to_regclass('pg_temp." + base::text::lower(object) + "') IS NOT NULL");
        if (exists.text(0, 0) != "t") {
            const std::string ddl(r.text(i, 3));
            runAtomically({{ddl, {}, {}}}, ddl);
            made = true;
        }
        // Also noted when the object was found already there, which spares the lookup on the next
        // call.
        createdHere_.insert(object);
    }
    return made;
}

void PgServerSession::forgetSessionTable(std::string_view qualifiedName)
{
    PgParam n;
    n.type = 25;
    n.null = false;
    n.text = base::text::upper(qualifiedName);
    // Removes records only; the temporary table itself is not dropped here. Index records carry
    // their table in table_name, so the second condition takes them along. The DROP TABLE text
    // just labels errors.
    runAtomically({{"DELETE FROM kelvo_engine.session_tables WHERE name = $1 OR table_name = $1", {}, {n}}},
                  "DROP TABLE " + std::string(qualifiedName));
    sessionTables_.erase(n.text);
    createdHere_.erase(sessionTableName(n.text));
}

std::map<std::string, PgServerSession::SessionObject> PgServerSession::sessionObjects()
{
    // A table is returned with an empty definition, an index with its table's name and its CREATE
    // INDEX text; recordSessionObjects tells them apart by that. A session that has no temporary
    // schema yet gives an empty map.
    PgResult r = session_->exec(
        "SELECT c.relname, coalesce(t.relname, ''), CASE WHEN c.relkind = 'i' THEN pg_get_indexdef(c.oid) ELSE '' END "
        "FROM pg_class c LEFT JOIN pg_index x ON x.indexrelid = c.oid LEFT JOIN pg_class t ON t.oid = x.indrelid "
        "WHERE c.relnamespace = pg_my_temp_schema() AND c.relkind IN ('r', 'i')");
    std::map<std::string, SessionObject> out;
    for (int i = 0; i < r.rows(); ++i)
        out[std::string(r.text(i, 0))] = {std::string(r.text(i, 1)), std::string(r.text(i, 2))};
    return out;
}

// Brings the records in line with what a definition did, by comparing a sessionObjects() snapshot
// taken before it with the state now. It handles dropped tables, dropped indexes and new indexes;
// new tables are passed over, as defineSessionTable records those.
void PgServerSession::recordSessionObjects(const std::map<std::string, SessionObject>& before)
{
    const std::map<std::string, SessionObject> after = sessionObjects();
    // KELVO__CLAUSULA_IN -> KELVO.CLAUSULA_IN
    auto oracleName = [](std::string_view serverName) {
        // Only the first "__" becomes the dot, so KELVO__A__B gives KELVO.A__B.
        std::string name = base::text::upper(serverName);
        if (auto sep = name.find("__"); sep != std::string::npos)
            name.replace(sep, 2, ".");
        return name;
    };
    for (const auto& [name, object] : before) {
        if (after.count(name))
            continue;
        // An empty definition marks a table; its indexes lose their records together with it in
        // forgetSessionTable.
        if (object.definition.empty()) {
            if (isSessionTable(oracleName(name)))
                forgetSessionTable(oracleName(name));
            continue;
        }
        PgParam n;
        n.type = 25;
        n.null = false;
        n.text = base::text::upper(name);
        runAtomically({{"DELETE FROM kelvo_engine.session_tables WHERE name = $1 AND kind = 'index'", {}, {n}}},
                      "DROP INDEX " + name);
        createdHere_.erase(n.text);
    }
    for (const auto& [name, object] : after) {
        if (before.count(name) || object.definition.empty() || !isSessionTable(oracleName(object.table)))
            continue;
        // "CREATE INDEX ix ON pg_temp_3.kelvo__t USING btree (a)": the session's own temporary
        // schema becomes every session's pg_temp.
        std::string ddl = object.definition;
        // In " ON pg_temp_3." the schema name begins at on + 4 and the dot stands at on + 13, so
        // 13 - 4 = 9 characters are replaced. Kept as it was, the DDL would point other sessions
        // at this session's schema.
        if (auto on = ddl.find(" ON pg_temp_"); on != std::string::npos) {
            const std::size_t dot = ddl.find('.', on);
            if (dot != std::string::npos)
                ddl.replace(on + 4, dot - on - 4, "pg_temp");
        }
        PgParam n, t, d;
        n.type = t.type = d.type = 25;
        n.null = t.null = d.null = false;
        n.text = base::text::upper(name);
        t.text = oracleName(object.table);
        d.text = ddl;
        runAtomically({{"INSERT INTO kelvo_engine.session_tables (name, kind, table_name, ddl) VALUES ($1, 'index', $2, $3) "
                        "ON CONFLICT (name) DO UPDATE SET ddl = EXCLUDED.ddl, table_name = EXCLUDED.table_name",
                        {},
                        {n, t, d}}},
                      ddl);
        createdHere_.insert(n.text);
    }
    // Rebuilds sessionTables_ and sessionIndexes_ from the records just changed.
    loadSessionTables();
}

std::string PgServerSession::nextName(std::string_view prefix)
{
    // The counter moves on with each call, so nested savepoints get different names; with a
    // repeated name PostgreSQL would act on the newest one and hide the older.
    return std::string(prefix) + std::to_string(++names_);
}

} // namespace db::postgresql
