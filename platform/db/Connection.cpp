#include "Connection.h"

#include "SqlError.h"
#include "SqliteValues.h"
#include "BlockRunner.h"
#include "Statement.h"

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
CREATE TABLE IF NOT EXISTS DUAL (DUMMY VARCHAR2(1));
INSERT INTO DUAL (DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM DUAL);
)";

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
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw SqlError("The database '" + path + "' cannot be opened: " + msg, {}, {}, rc);
    }
    std::shared_ptr<Connection> conn(new Connection(db, path, std::move(options)));
    sqlite3_busy_timeout(db, conn->options_.busyTimeoutMs);
    if (path != ":memory:" && !path.empty()) {
        char* err = nullptr;
        if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "unknown error";
            sqlite3_free(err);
            throw SqlError("The database '" + path + "' cannot be opened: " + msg);
        }
    }
    conn->executeNative("PRAGMA synchronous=NORMAL");
    conn->executeNative(kEngineTables);
    conn->registerEngineFunctions();
    conn->createSessionTables();
    return conn;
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

void Connection::installRoutines()
{
    for (const auto& [name, def] : routines_.all()) {
        if (std::find(installedRoutines_.begin(), installedRoutines_.end(), name) != installedRoutines_.end())
            continue;
        std::string sqlName = sqliteRoutineName(name);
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
        installedRoutines_.push_back(name);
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
    Statement st(*this, oracleSql);
    for (const auto& [name, value] : params)
        if (st.hasParam(name))
            st.bind(name, value);
    while (st.execute() && st.next()) {
    }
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

void Connection::startTransaction()
{
    if (inTransaction())
        throw SqlError("A transaction is already active");
    executeNative("BEGIN IMMEDIATE");
}

void Connection::commit()
{
    if (!inTransaction())
        return;
    executeNative("COMMIT");
}

void Connection::rollback()
{
    if (!inTransaction())
        return;
    executeNative("ROLLBACK");
}

bool Connection::inTransaction() const
{
    return sqlite3_get_autocommit(db_) == 0;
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
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_,
                                "UPDATE KELVO_ENGINE_SEQUENCES SET LAST_VALUE = LAST_VALUE + INCREMENT_BY, STARTED = 1 "
                                "WHERE NAME = ?1 RETURNING LAST_VALUE",
                                -1, &st, nullptr);
    if (rc != SQLITE_OK)
        throw SqlError(sqlite3_errmsg(db_));
    sqlite3_bind_text(st, 1, n.c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        std::string msg = rc == SQLITE_DONE ? "ORA-02289: sequence does not exist: " + n : sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        throw SqlError(msg);
    }
    std::int64_t v = sqlite3_column_int64(st, 0);
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    sqlite3_finalize(st);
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

void Connection::createTemporaryTable(const std::string& adaptedDdl)
{
    // Stored so that every connection that opens the file later creates its own copy.
    std::string ddl = adaptedDdl;
    const std::string plain = "CREATE TEMP TABLE ";
    auto at = upper(ddl).find(plain);
    if (at != std::string::npos && upper(ddl).find("IF NOT EXISTS") == std::string::npos)
        ddl.insert(at + plain.size(), "IF NOT EXISTS ");
    auto nameStart = ddl.find('"');
    auto nameEnd = nameStart == std::string::npos ? std::string::npos : ddl.find('"', nameStart + 1);
    std::string name = nameEnd == std::string::npos ? ddl : ddl.substr(nameStart + 1, nameEnd - nameStart - 1);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO KELVO_ENGINE_TEMP_TABLES (NAME, DDL) VALUES (?1, ?2)", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, ddl.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw SqlError(sqlite3_errmsg(db_), adaptedDdl, {}, rc);
    executeNative(ddl);
}

void Connection::createSessionTables()
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT DDL FROM KELVO_ENGINE_TEMP_TABLES ORDER BY NAME", -1, &st, nullptr) != SQLITE_OK)
        return;
    std::vector<std::string> ddls;
    while (sqlite3_step(st) == SQLITE_ROW)
        ddls.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const auto& ddl : ddls)
        executeNative(ddl);
}

} // namespace db
