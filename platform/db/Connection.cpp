#include "db/Connection.h"

#include "db/BlockRunner.h"
#include "db/Query.h"
#include "db/SqlError.h"
#include "db/Statement.h"
#include "SqlTokenizer.h"
#include "SqliteValues.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace db {

std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

namespace {

// The schemas of the suite's database; each maps into the one SQLite file.
const std::set<std::string, std::less<>> kSchemas = {
    "KELVO", "KELVO_FIS", "KELVO_VEN", "KELVO_MAT", "KELVO_NFE", "KELVO_FIN",
    "KELVO_PCP", "KELVO_PEC", "KELVO_PDV", "KELVO_GER", "KELVO_COOP",
};

const char* kEngineTables = R"(
CREATE TABLE IF NOT EXISTS KELVO_ENGINE_SEQUENCES (
  NAME TEXT PRIMARY KEY, LAST_VALUE INTEGER NOT NULL, INCREMENT_BY INTEGER NOT NULL, STARTED INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS KELVO_ENGINE_TEMP_TABLES (NAME TEXT PRIMARY KEY, DDL TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS KELVO_ENGINE_TEMP_INDEXES (
  NAME TEXT PRIMARY KEY, TABLE_NAME TEXT NOT NULL, DDL TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS DUAL (DUMMY VARCHAR2(1));
INSERT INTO DUAL (DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM DUAL);
)";

// The first two words of a statement, upper case ("CREATE INDEX", "DROP TABLE").
std::string firstWords(std::string_view sql)
{
    std::string out;
    int words = 0;
    for (const SqlToken& t : SqlTokenizer::tokenize(sql)) {
        if (t.kind != SqlToken::Kind::Identifier || words == 2)
            break;
        out += (words++ ? " " : "") + upper(t.text);
    }
    return out;
}

Connection* self(sqlite3_context* ctx)
{
    return static_cast<Connection*>(sqlite3_user_data(ctx));
}

void sysdateFn(sqlite3_context* ctx, int, sqlite3_value**)
{
    std::string iso = self(ctx)->sysdate().toIso();
    sqlite3_result_text(ctx, iso.c_str(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
}

void userFn(sqlite3_context* ctx, int, sqlite3_value**)
{
    const std::string& u = self(ctx)->user();
    sqlite3_result_text(ctx, u.c_str(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

template <bool Next>
void sequenceFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    try {
        std::string name(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
        sqlite3_result_int64(ctx, Next ? self(ctx)->nextval(name) : self(ctx)->currval(name));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

struct FunctionData {
    Connection* conn;
    const RoutineDef* def;
};

void routineFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* data = static_cast<FunctionData*>(sqlite3_user_data(ctx));
    try {
        if (argc < data->def->minArgs || (data->def->maxArgs >= 0 && argc > data->def->maxArgs))
            throw SqlError("wrong number or types of arguments in call to " + data->def->name);
        std::vector<Value> args;
        args.reserve(static_cast<size_t>(argc));
        for (int i = 0; i < argc; ++i)
            args.push_back(fromSqlite(argv[i]));
        resultToSqlite(ctx, data->def->function(*data->conn, args));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// Pipelined functions are eponymous virtual tables: the declared columns, then one hidden column
// per argument, so that FN(a, b) in FROM passes a and b as constraints on the hidden columns.
struct PipeVtab {
    sqlite3_vtab base{};
    FunctionData data;
};

struct PipeCursor {
    sqlite3_vtab_cursor base{};
    std::vector<std::vector<Value>> rows;
    size_t pos = 0;
    std::vector<Value> args;
};

int pipeConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char** err)
{
    auto* data = static_cast<FunctionData*>(aux);
    std::string ddl = "CREATE TABLE x(";
    bool first = true;
    for (const auto& c : data->def->columns) {
        ddl += (first ? "" : ", ") + std::string("\"") + c + "\"";
        first = false;
    }
    for (int i = 0; i < data->def->maxArgs; ++i)
        ddl += ", kelvo_arg" + std::to_string(i) + " HIDDEN";
    ddl += ")";
    int rc = sqlite3_declare_vtab(db, ddl.c_str());
    if (rc != SQLITE_OK) {
        *err = sqlite3_mprintf("%s", sqlite3_errmsg(db));
        return rc;
    }
    auto* vt = new PipeVtab();
    vt->data = *data;
    *out = &vt->base;
    return SQLITE_OK;
}

int pipeDisconnect(sqlite3_vtab* vt)
{
    delete reinterpret_cast<PipeVtab*>(vt);
    return SQLITE_OK;
}

int pipeBestIndex(sqlite3_vtab* vt, sqlite3_index_info* info)
{
    auto* p = reinterpret_cast<PipeVtab*>(vt);
    int ncols = static_cast<int>(p->data.def->columns.size());
    int mask = 0;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.iColumn < ncols || c.op != SQLITE_INDEX_CONSTRAINT_EQ)
            continue;
        if (!c.usable)
            return SQLITE_CONSTRAINT;
        int arg = c.iColumn - ncols;
        info->aConstraintUsage[i].argvIndex = arg + 1;
        info->aConstraintUsage[i].omit = 1;
        mask |= 1 << arg;
    }
    info->idxNum = mask;
    info->estimatedCost = 1000;
    return SQLITE_OK;
}

int pipeOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out)
{
    *out = &(new PipeCursor())->base;
    return SQLITE_OK;
}

int pipeClose(sqlite3_vtab_cursor* cur)
{
    delete reinterpret_cast<PipeCursor*>(cur);
    return SQLITE_OK;
}

int pipeFilter(sqlite3_vtab_cursor* cur, int idxNum, const char*, int argc, sqlite3_value** argv)
{
    auto* c = reinterpret_cast<PipeCursor*>(cur);
    auto* vt = reinterpret_cast<PipeVtab*>(cur->pVtab);
    const RoutineDef* def = vt->data.def;
    // Arguments arrive in the order of their hidden columns; the ones not given are NULL.
    std::vector<Value> args(static_cast<size_t>(def->maxArgs));
    int k = 0;
    int given = 0;
    for (int i = 0; i < def->maxArgs; ++i) {
        if (idxNum & (1 << i)) {
            args[static_cast<size_t>(i)] = fromSqlite(argv[k++]);
            given = i + 1;
        }
    }
    (void)argc;
    args.resize(static_cast<size_t>(std::max(given, def->minArgs)));
    try {
        c->rows = def->pipelined(*vt->data.conn, args);
    } catch (const std::exception& e) {
        sqlite3_free(cur->pVtab->zErrMsg);
        cur->pVtab->zErrMsg = sqlite3_mprintf("%s", e.what());
        return SQLITE_ERROR;
    }
    c->args = std::move(args);
    c->pos = 0;
    return SQLITE_OK;
}

int pipeNext(sqlite3_vtab_cursor* cur)
{
    ++reinterpret_cast<PipeCursor*>(cur)->pos;
    return SQLITE_OK;
}

int pipeEof(sqlite3_vtab_cursor* cur)
{
    auto* c = reinterpret_cast<PipeCursor*>(cur);
    return c->pos >= c->rows.size();
}

int pipeColumn(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int col)
{
    auto* c = reinterpret_cast<PipeCursor*>(cur);
    const auto& row = c->rows[c->pos];
    auto ncols = reinterpret_cast<PipeVtab*>(cur->pVtab)->data.def->columns.size();
    if (static_cast<size_t>(col) < ncols) {
        if (static_cast<size_t>(col) < row.size())
            resultToSqlite(ctx, row[static_cast<size_t>(col)]);
        else
            sqlite3_result_null(ctx);
    } else {
        size_t arg = static_cast<size_t>(col) - ncols;
        if (arg < c->args.size())
            resultToSqlite(ctx, c->args[arg]);
        else
            sqlite3_result_null(ctx);
    }
    return SQLITE_OK;
}

int pipeRowid(sqlite3_vtab_cursor* cur, sqlite3_int64* rowid)
{
    *rowid = static_cast<sqlite3_int64>(reinterpret_cast<PipeCursor*>(cur)->pos + 1);
    return SQLITE_OK;
}

sqlite3_module makePipeModule()
{
    sqlite3_module m{};
    m.iVersion = 0;
    m.xCreate = nullptr; // eponymous only
    m.xConnect = pipeConnect;
    m.xBestIndex = pipeBestIndex;
    m.xDisconnect = pipeDisconnect;
    m.xDestroy = pipeDisconnect;
    m.xOpen = pipeOpen;
    m.xClose = pipeClose;
    m.xFilter = pipeFilter;
    m.xNext = pipeNext;
    m.xEof = pipeEof;
    m.xColumn = pipeColumn;
    m.xRowid = pipeRowid;
    return m;
}

const sqlite3_module kPipeModule = makePipeModule();

} // namespace

std::shared_ptr<Connection> Connection::open(const std::string& path, ConnectionOptions options)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw SqlError("The database '" + path + "' cannot be opened: " + msg, {}, {}, rc);
    }
    std::shared_ptr<Connection> conn(new Connection(db, path, std::move(options)));
    sqlite3_busy_timeout(db, conn->options_.busyTimeoutMs);
    // A double-quoted name is always a name, as in Oracle: SQLite would otherwise read one that
    // matches no column as a string and sort or compare by a constant without a word.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    if (path != ":memory:" && !path.empty()) {
        char* err = nullptr;
        if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "unknown error";
            sqlite3_free(err);
            throw SqlError("The database '" + path + "' cannot be opened: " + msg);
        }
    }
    conn->executeNative("PRAGMA synchronous=NORMAL");
    // Only a file that lacks them is written: a writing statement here would make every program
    // that opens the file wait for (and fail after) another program's long write transaction.
    if (!conn->hasEngineTables())
        conn->executeNative(kEngineTables);
    conn->registerEngineFunctions();
    conn->createSessionTables();
    return conn;
}

bool Connection::hasEngineTables() const
{
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT (SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                      "('KELVO_ENGINE_SEQUENCES', 'KELVO_ENGINE_TEMP_TABLES', 'KELVO_ENGINE_TEMP_INDEXES', 'DUAL')) = 4 "
                      "AND EXISTS (SELECT 1 FROM DUAL)";
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
        return false; // DUAL is missing
    bool present = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
    sqlite3_finalize(st);
    return present;
}

Connection::Connection(sqlite3* db, std::string path, ConnectionOptions options)
    : db_(db), path_(std::move(path)), options_(std::move(options))
{
}

Connection::~Connection()
{
    // Statements of datasets are finalised by their owners; close_v2 defers until they are.
    sqlite3_close_v2(db_);
}

base::DateTime Connection::sysdate() const
{
    auto now = base::DateTime::now().addMsecs(clockOffsetMs_);
    return now.addMsecs(-now.msec());
}

Value Connection::sessionValue(std::string_view key) const
{
    auto it = session_.find(upper(key));
    return it == session_.end() ? Value() : it->second;
}

void Connection::setSessionValue(std::string_view key, Value value)
{
    session_[upper(key)] = std::move(value);
}

void Connection::registerEngineFunctions()
{
    auto flags = SQLITE_UTF8;
    sqlite3_create_function_v2(db_, "kelvo_sysdate", 0, flags, this, sysdateFn, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "kelvo_user", 0, flags, this, userFn, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "kelvo_nextval", 1, flags, this, sequenceFn<true>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "kelvo_currval", 1, flags, this, sequenceFn<false>, nullptr, nullptr, nullptr);
    sqlfuncs::registerAll(db_, &nls_);
}

void Connection::uninstallRoutine(const std::string& sqlName, RoutineKind kind)
{
    int rc = SQLITE_OK;
    if (kind == RoutineKind::Function)
        rc = sqlite3_create_function_v2(db_, sqlName.c_str(), -1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
    else if (kind == RoutineKind::Pipelined)
        rc = sqlite3_create_module_v2(db_, sqlName.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw SqlError("The routine " + sqlName + " cannot be replaced: " + sqlite3_errmsg(db_));
}

void Connection::installRoutines()
{
    for (const auto& [name, def] : routines_.all()) {
        auto installed = installedRoutines_.find(name);
        if (installed != installedRoutines_.end() && installed->second.revision == def.revision)
            continue;
        std::string sqlName = sqliteRoutineName(name);
        // Registered anew: the SQL function of the earlier registration goes first (a function
        // that became a pipelined one, or a pipelined one with other columns, must not stay).
        if (installed != installedRoutines_.end()) {
            uninstallRoutine(sqlName, installed->second.kind);
            installedRoutines_.erase(installed);
        }
        auto* data = new FunctionData{this, &def};
        int rc = SQLITE_OK;
        if (def.kind == RoutineKind::Function) {
            rc = sqlite3_create_function_v2(db_, sqlName.c_str(), -1, SQLITE_UTF8, data, routineFn, nullptr,
                                            nullptr, [](void* p) { delete static_cast<FunctionData*>(p); });
        } else if (def.kind == RoutineKind::Pipelined) {
            rc = sqlite3_create_module_v2(db_, sqlName.c_str(), &kPipeModule, data,
                                          [](void* p) { delete static_cast<FunctionData*>(p); });
        } else {
            delete data;
        }
        if (rc != SQLITE_OK)
            throw SqlError("The routine " + name + " cannot be registered: " + sqlite3_errmsg(db_));
        installedRoutines_[name] = Installed{def.revision, def.kind};
    }
    adaptCache_.clear();
}

bool Connection::isSchema(std::string_view name) const
{
    return kSchemas.count(upper(name)) > 0;
}

RoutineKind Connection::routineKind(std::string_view qualifiedName) const
{
    return routines_.kind(qualifiedName);
}

const AdaptedSql& Connection::adapt(std::string_view oracleSql)
{
    std::string key(oracleSql);
    auto it = adaptCache_.find(key);
    if (it != adaptCache_.end())
        return it->second;
    AdaptedSql adapted = adaptSql(oracleSql, *this);
    if (adaptCache_.size() > 4096)
        adaptCache_.clear();
    return adaptCache_.emplace(std::move(key), std::move(adapted)).first->second;
}

int Connection::execute(std::string_view oracleSql, const std::vector<std::pair<std::string, Value>>& params)
{
    // A write must not show through cursors that datasets still read lazily on this connection.
    Query::settleCursors(this);
    if (isAnonymousBlock(oracleSql)) {
        runBlock(*this, oracleSql, params);
        return 0;
    }
    if (auto seq = parseCreateSequence(oracleSql)) {
        if (sequenceExists(seq->name))
            throw SqlError("ORA-00955: name is already used by an existing object: " + seq->name, std::string(oracleSql));
        createSequence(seq->name, seq->start, seq->increment);
        return 0;
    }
    const AdaptedSql& adapted = adapt(oracleSql);
    if (adapted.temporaryTable) {
        createTemporaryTable(adapted.sql);
        return 0;
    }
    const std::string first = firstWords(adapted.sql);
    const bool definesIndex = first == "CREATE INDEX" || first == "CREATE UNIQUE";
    const bool drops = first.rfind("DROP ", 0) == 0;
    Statement st(*this, oracleSql);
    for (const auto& [name, value] : params)
        if (st.hasParam(name))
            st.bind(name, value);
    std::vector<TempObject> before;
    if (definesIndex || drops)
        before = tempObjects();
    if (st.execute())
        while (st.next()) {
        }
    if (definesIndex)
        recordSessionObjects(before);
    if (drops)
        forgetSessionObjects(before);
    return st.changes();
}

void Connection::executeNative(const std::string& sql)
{
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        throw SqlError(msg, sql, {}, rc);
    }
}

void Connection::checkFileInPlace(const std::string& statement) const
{
    int moved = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || !moved)
        return;
    throw SqlError("The database file '" + path_ + "' was removed or moved while it was open; nothing more can be "
                   "written to it. Restore the file and open the database again.",
                   statement, {}, SQLITE_READONLY_DBMOVED);
}

void Connection::startTransaction()
{
    if (inTransaction())
        throw SqlError("A transaction is already active");
    checkFileInPlace("BEGIN IMMEDIATE");
    if (statementTransaction_ && sqlite3_get_autocommit(db_) == 0) {
        // A running query holds the write lock for its sequence values: the caller's transaction
        // goes on from there, and the query leaves it alone.
        statementTransaction_ = false;
        ++transactionSerial_;
        return;
    }
    statementTransaction_ = false;
    executeNative("BEGIN IMMEDIATE");
    ++transactionSerial_;
}

void Connection::beginStatementTransaction()
{
    executeNative("BEGIN IMMEDIATE");
    statementTransaction_ = true;
}

void Connection::endStatementTransaction()
{
    if (!statementTransaction_)
        return;
    statementTransaction_ = false;
    if (sqlite3_get_autocommit(db_) != 0)
        return;
    try {
        executeNative("COMMIT");
    } catch (...) {
        // Not left open for a caller who never began it.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void Connection::commit()
{
    if (!inTransaction())
        return;
    checkFileInPlace("COMMIT");
    executeNative("COMMIT");
    ++transactionSerial_;
}

void Connection::rollback()
{
    if (!inTransaction())
        return;
    lastRolledBack_ = transactionSerial_++;
    executeNative("ROLLBACK");
}

std::string Connection::setSavepoint()
{
    std::string name = "KELVO_TX_" + std::to_string(++savepoints_);
    executeNative("SAVEPOINT " + name);
    return name;
}

void Connection::releaseSavepoint(const std::string& name)
{
    executeNative("RELEASE " + name);
}

void Connection::rollbackToSavepoint(const std::string& name)
{
    executeNative("ROLLBACK TO " + name);
    executeNative("RELEASE " + name);
}

void Connection::copyDatabaseFrom(const Connection& source)
{
    sqlite3_backup* backup = sqlite3_backup_init(db_, "main", source.db_, "main");
    if (!backup)
        throw SqlError(std::string("The database cannot be copied: ") + sqlite3_errmsg(db_));
    const int rc = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE || finish != SQLITE_OK)
        throw SqlError(std::string("The database cannot be copied: ") + sqlite3_errstr(rc != SQLITE_DONE ? rc : finish));
    adaptCache_.clear();
    createSessionTables();
}

bool Connection::inTransaction() const
{
    return sqlite3_get_autocommit(db_) == 0 && !statementTransaction_;
}

void Connection::createSequence(std::string_view name, std::int64_t start, std::int64_t increment)
{
    Statement st(*this, "INSERT INTO KELVO_ENGINE_SEQUENCES (NAME, LAST_VALUE, INCREMENT_BY, STARTED) "
                        "VALUES (:N, :V, :I, 0)");
    st.bind("N", Value(upper(name)));
    st.bind("V", Value(start - (increment == 0 ? 1 : increment)));
    st.bind("I", Value(increment == 0 ? std::int64_t{1} : increment));
    st.execute();
}

bool Connection::sequenceExists(std::string_view name) const
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "SELECT 1 FROM KELVO_ENGINE_SEQUENCES WHERE NAME = ?1", -1, &st, nullptr);
    std::string n = upper(name);
    sqlite3_bind_text(st, 1, n.c_str(), -1, SQLITE_TRANSIENT);
    bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

std::int64_t Connection::nextval(std::string_view name)
{
    std::string n = upper(name);
    // An update and a read of the row: an UPDATE ... RETURNING would build a scratch table on every
    // call, several times the cost, and a generator draws hundreds of thousands of values.
    auto run = [this, &n](const char* sql, bool row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
            throw SqlError(sqlite3_errmsg(db_));
        sqlite3_bind_text(st, 1, n.c_str(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
        if (rc != (row ? SQLITE_ROW : SQLITE_DONE)) {
            std::string msg = sqlite3_errmsg(db_);
            sqlite3_finalize(st);
            throw SqlError(msg);
        }
        const std::int64_t v = row ? sqlite3_column_int64(st, 0) : sqlite3_changes(db_);
        sqlite3_finalize(st);
        return v;
    };
    if (run("UPDATE KELVO_ENGINE_SEQUENCES SET LAST_VALUE = LAST_VALUE + INCREMENT_BY, STARTED = 1 WHERE NAME = ?1",
            false) == 0)
        throw SqlError("ORA-02289: sequence does not exist: " + n);
    const std::int64_t v = run("SELECT LAST_VALUE FROM KELVO_ENGINE_SEQUENCES WHERE NAME = ?1", true);
    currval_[n] = v;
    return v;
}

std::int64_t Connection::currval(std::string_view name) const
{
    auto it = currval_.find(upper(name));
    if (it == currval_.end())
        throw SqlError("ORA-08002: sequence " + upper(name) + ".CURRVAL is not yet defined in this session");
    return it->second;
}

std::vector<Connection::TempObject> Connection::tempObjects() const
{
    std::vector<TempObject> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT type, name, tbl_name, sql FROM sqlite_temp_master "
                                "WHERE type IN ('table', 'index') AND sql IS NOT NULL ORDER BY rowid",
                           -1, &st, nullptr) != SQLITE_OK)
        throw SqlError(sqlite3_errmsg(db_));
    auto text = [&](int i) {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return std::string(p ? p : "");
    };
    while (sqlite3_step(st) == SQLITE_ROW)
        out.push_back({text(0), text(1), text(2), text(3)});
    sqlite3_finalize(st);
    return out;
}

// Records the per-session tables and indexes that the last statement created on this connection,
// so that every connection opening the file later creates its own. SQLite keeps their text as
// "CREATE TABLE name ..." / "CREATE [UNIQUE] INDEX name ...", whatever spacing the statement had.
void Connection::recordSessionObjects(const std::vector<TempObject>& before)
{
    for (const TempObject& o : tempObjects()) {
        bool known = std::any_of(before.begin(), before.end(), [&](const TempObject& b) { return b.name == o.name; });
        if (known)
            continue;
        sqlite3_stmt* st = nullptr;
        std::string ddl;
        if (o.type == "table") {
            ddl = "CREATE TEMP TABLE IF NOT EXISTS " + o.sql.substr(std::string("CREATE TABLE ").size());
            sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO KELVO_ENGINE_TEMP_TABLES (NAME, DDL) VALUES (?1, ?2)", -1,
                               &st, nullptr);
        } else {
            const std::string head = o.sql.rfind("CREATE UNIQUE INDEX ", 0) == 0 ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
            ddl = head + "IF NOT EXISTS " + o.sql.substr(head.size());
            sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO KELVO_ENGINE_TEMP_INDEXES (NAME, DDL, TABLE_NAME) "
                                    "VALUES (?1, ?2, ?3)",
                               -1, &st, nullptr);
            sqlite3_bind_text(st, 3, o.table.c_str(), -1, SQLITE_TRANSIENT);
        }
        sqlite3_bind_text(st, 1, o.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, ddl.c_str(), -1, SQLITE_TRANSIENT);
        int rc = sqlite3_step(st);
        std::string msg = sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw SqlError("The working table " + o.name + " cannot be recorded: " + msg, o.sql, {}, rc);
    }
}

// A per-session table or index dropped here is dropped for every connection, as Oracle drops a
// global temporary table's definition.
void Connection::forgetSessionObjects(const std::vector<TempObject>& before)
{
    const std::vector<TempObject> after = tempObjects();
    for (const TempObject& o : before) {
        bool kept = std::any_of(after.begin(), after.end(), [&](const TempObject& a) { return a.name == o.name; });
        if (kept)
            continue;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, o.type == "table" ? "DELETE FROM KELVO_ENGINE_TEMP_TABLES WHERE NAME = ?1"
                                                  : "DELETE FROM KELVO_ENGINE_TEMP_INDEXES WHERE NAME = ?1",
                           -1, &st, nullptr);
        sqlite3_bind_text(st, 1, o.name.c_str(), -1, SQLITE_TRANSIENT);
        int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw SqlError(sqlite3_errmsg(db_), o.sql, {}, rc);
        if (o.type != "table")
            continue;
        sqlite3_prepare_v2(db_, "DELETE FROM KELVO_ENGINE_TEMP_INDEXES WHERE TABLE_NAME = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, o.name.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw SqlError(sqlite3_errmsg(db_), o.sql, {}, rc);
    }
}

void Connection::createTemporaryTable(const std::string& adaptedDdl)
{
    // The table and its record go together: on a failure neither stays.
    const bool own = sqlite3_get_autocommit(db_) != 0;
    if (own)
        executeNative("BEGIN IMMEDIATE");
    try {
        std::vector<TempObject> before = tempObjects();
        executeNative(adaptedDdl);
        recordSessionObjects(before);
        if (own)
            executeNative("COMMIT");
    } catch (...) {
        if (own && sqlite3_get_autocommit(db_) == 0)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

bool Connection::createMissingSessionTables()
{
    const std::size_t before = tempObjects().size();
    createSessionTables();
    return tempObjects().size() != before;
}

void Connection::createSessionTables()
{
    std::vector<std::string> ddls;
    for (const char* sql : {"SELECT DDL FROM KELVO_ENGINE_TEMP_TABLES ORDER BY NAME",
                            "SELECT DDL FROM KELVO_ENGINE_TEMP_INDEXES ORDER BY NAME"}) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
            continue;
        while (sqlite3_step(st) == SQLITE_ROW)
            ddls.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    for (const auto& ddl : ddls)
        executeNative(ddl);
}

} // namespace db
