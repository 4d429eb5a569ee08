/*
 * Runs the engine's Oracle-style features on a SQLite connection: sequences are rows of a table,
 * routines are SQL functions or virtual tables, and session tables are TEMP tables rebuilt from
 * definitions recorded in the file. `open` settles how the file is opened, its settings and the
 * engine's tables. `attach` must follow before functions or routines are registered, because they
 * carry the Connection pointer it stores. SQLite calls back with that pointer as user data, and
 * the sequence and routine callbacks turn exceptions into SQL errors. Statements that define TEMP
 * objects are bracketed by two listings of those objects, whose difference updates the shared
 * records.
 */
#include "SqliteDriver.h"

#include "db/Connection.h"
#include "db/Routines.h"
#include "db/SqlAdapter.h"
#include "db/SqlDialect.h"
#include "db/sqlite/Sqlite.h"
#include "db/sqlite/SqliteHandle.h"
#include "sqlfuncs/SqlFunctions.h"
#include "SqliteErrors.h"
#include "SqliteStatement.h"
#include "SqliteValues.h"
#include "StoredNumber.h"

#include <algorithm>
#include <unistd.h>

namespace db::sqlite {
namespace {

// The script can run again on a file that has part of this already. The last statement keeps DUAL
// at one row, since a second one would double the result of each SELECT ... FROM DUAL.
const char* kEngineTables = R"(
CREATE TABLE IF NOT EXISTS KELVO_ENGINE_SEQUENCES (
  NAME TEXT PRIMARY KEY, LAST_VALUE INTEGER NOT NULL, INCREMENT_BY INTEGER NOT NULL, STARTED INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS KELVO_ENGINE_TEMP_TABLES (NAME TEXT PRIMARY KEY, DDL TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS KELVO_ENGINE_TEMP_INDEXES (
  NAME TEXT PRIMARY KEY, TABLE_NAME TEXT NOT NULL, DDL TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS DUAL (DUMMY VARCHAR2(1));
INSERT INTO DUAL (DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM DUAL);
)";

// A statement of the driver's own, finalised when it goes out of scope.
class Stmt {
public:
    // A failed prepare leaves the statement pointer null, so nothing leaks although the destructor
    // does not run for a constructor that throws.
    Stmt(sqlite3* db, const char* sql) : db_(db)
    {
        const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
        if (rc != SQLITE_OK)
            raise(db, rc, sql);
    }
    ~Stmt() { sqlite3_finalize(stmt_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    void bind(int index, const std::string& text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, so a caller may pass a temporary such as
        // upper(name).
        const int rc = sqlite3_bind_text(stmt_, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        if (rc != SQLITE_OK)
            raise(db_, rc, sqlite3_sql(stmt_));
    }
    // A row (true) or the end (false); raises for a failure.
    bool step(const std::string& statement = {})
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        // The message is copied first, because it belongs to the connection and a later call may
        // replace it. The reset then ends the failed run before the exception leaves.
        const std::string message = sqlite3_errmsg(db_);
        sqlite3_reset(stmt_);
        throw errorOf(db_, rc, message, statement.empty() ? std::string(sqlite3_sql(stmt_)) : statement);
    }
    std::string text(int i) const
    {
        // The text is fetched before its length: fetching may convert the value, and the byte
        // count must be that of the converted text. A NULL gives an empty string.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))) : std::string();
    }
    void bind(int index, std::int64_t value)
    {
        const int rc = sqlite3_bind_int64(stmt_, index, value);
        if (rc != SQLITE_OK)
            raise(db_, rc, sqlite3_sql(stmt_));
    }
    sqlite3_int64 integer(int i) const { return sqlite3_column_int64(stmt_, i); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Only for functions registered with the Connection itself as user data; a routine's user data is
// a FunctionData.
Connection* self(sqlite3_context* ctx)
{
    return static_cast<Connection*>(sqlite3_user_data(ctx));
}

void sysdateFn(sqlite3_context* ctx, int, sqlite3_value**)
{
    const std::string iso = self(ctx)->sysdate().toIso();
    sqlite3_result_text(ctx, iso.c_str(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
}

void userFn(sqlite3_context* ctx, int, sqlite3_value**)
{
    const std::string& u = self(ctx)->user();
    sqlite3_result_text(ctx, u.c_str(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

// One body serves kelvo_nextval and kelvo_currval, chosen at compile time by `Next`.
template <bool Next>
void sequenceFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // An exception must not travel through SQLite's C frames, so it becomes the error of the SQL
    // statement that called the function.
    try {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        const std::string name(text ? text : "");
        sqlite3_result_int64(ctx, Next ? self(ctx)->nextval(name) : self(ctx)->currval(name));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// What a routine's callbacks need. installRoutine allocates one for each registration and SQLite
// frees it through the release callback. The connection and the definition are only pointed at, so
// both must outlive the registration.
struct FunctionData {
    Connection* conn;
    const RoutineDef* def;
};

void routineFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* data = static_cast<FunctionData*>(sqlite3_user_data(ctx));
    try {
        // Routines are registered for any number of arguments, so the count is checked here. A
        // negative maxArgs sets no upper limit; with minArgs 1 and maxArgs 3, a call with none or
        // with four is refused.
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
    // SQLite holds the address of this member and the callbacks cast it back to the whole struct,
    // so it must stay first. The same goes for PipeCursor.
    sqlite3_vtab base{};
    FunctionData data;
};

struct PipeCursor {
    sqlite3_vtab_cursor base{};
    // The routine's whole result, computed at once by pipeFilter; the cursor then only walks
    // through it.
    std::vector<std::vector<Value>> rows;
    size_t pos = 0;
    // The arguments of the current scan, kept for queries that read the hidden columns.
    std::vector<Value> args;
};

int pipeConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char** err)
{
    auto* data = static_cast<FunctionData*>(aux);
    // With columns A and B and maxArgs 2 this declares x("A", "B", kelvo_arg0 HIDDEN, kelvo_arg1
    // HIDDEN). The visible columns must come first: pipeBestIndex and pipeColumn tell an argument
    // by an index at or past their number.
    std::string ddl = "CREATE TABLE x(";
    bool first = true;
    for (const auto& c : data->def->columns) {
        ddl += (first ? "" : ", ") + std::string("\"") + c + "\"";
        first = false;
    }
    for (int i = 0; i < data->def->maxArgs; ++i)
        ddl += ", kelvo_arg" + std::to_string(i) + " HIDDEN";
    ddl += ")";
    const int rc = sqlite3_declare_vtab(db, ddl.c_str());
    if (rc != SQLITE_OK) {
        *err = sqlite3_mprintf("%s", sqlite3_errmsg(db));
        return rc;
    }
    auto* vt = new PipeVtab();
    // The two pointers are copied, so disconnecting a table leaves the module's own FunctionData
    // alone.
    vt->data = *data;
    *out = &vt->base;
    return SQLITE_OK;
}

int pipeDisconnect(sqlite3_vtab* vt)
{
    delete reinterpret_cast<PipeVtab*>(vt);
    return SQLITE_OK;
}

// Plans how arguments reach pipeFilter: an equality on a hidden column is passed as a value and
// leaves its bit in the mask. With two visible columns, equalities on columns 2 and 3 are
// arguments 0 and 1, and the mask is 3.
int pipeBestIndex(sqlite3_vtab* vt, sqlite3_index_info* info)
{
    auto* p = reinterpret_cast<PipeVtab*>(vt);
    const int ncols = static_cast<int>(p->data.def->columns.size());
    int mask = 0;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        // Conditions on visible columns, and comparisons other than equality, are left to SQLite
        // to test on the rows.
        if (c.iColumn < ncols || c.op != SQLITE_INDEX_CONSTRAINT_EQ)
            continue;
        // The argument depends on a table that this join order has not read yet. Refusing the plan
        // makes SQLite look for another order; accepting it would run the routine with that
        // argument missing.
        if (!c.usable)
            return SQLITE_CONSTRAINT;
        const int arg = c.iColumn - ncols;
        // argvIndex counts from 1, as 0 means that the value is not passed. `omit` tells SQLite
        // that it need not test the equality again on the rows returned.
        info->aConstraintUsage[i].argvIndex = arg + 1;
        info->aConstraintUsage[i].omit = 1;
        mask |= 1 << arg;
    }
    // SQLite hands this number unchanged to pipeFilter, which learns from it which arguments were
    // given.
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

// Starts a scan by running the routine. In a join SQLite may call it again on the same cursor for
// each outer row, so rows, arguments and position are all set anew.
int pipeFilter(sqlite3_vtab_cursor* cur, int idxNum, const char*, int, sqlite3_value** argv)
{
    auto* c = reinterpret_cast<PipeCursor*>(cur);
    auto* vt = reinterpret_cast<PipeVtab*>(cur->pVtab);
    const RoutineDef* def = vt->data.def;
    // Arguments arrive in the order of their hidden columns; the ones not given are NULL.
    std::vector<Value> args(static_cast<size_t>(def->maxArgs));
    int k = 0;
    int given = 0;
    for (int i = 0; i < def->maxArgs; ++i) {
        // argv holds only the values given, so `k` moves apart from `i`. With maxArgs 3 and mask
        // 3, argv[0] and argv[1] fill the first two places, the third stays NULL and `given` ends
        // at 2.
        if (idxNum & (1 << i)) {
            args[static_cast<size_t>(i)] = fromSqlite(argv[k++]);
            given = i + 1;
        }
    }
    // Trailing arguments that were not given are cut off, so the routine can see how many it got,
    // but never below minArgs. With minArgs 1, maxArgs 3 and two given, it receives two.
    args.resize(static_cast<size_t>(std::max(given, def->minArgs)));
    try {
        c->rows = def->pipelined(*vt->data.conn, args);
    } catch (const std::exception& e) {
        // SQLite releases zErrMsg with sqlite3_free, so the text must come from sqlite3_mprintf,
        // and an earlier one is freed before it is replaced.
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
    const auto ncols = reinterpret_cast<PipeVtab*>(cur->pVtab)->data.def->columns.size();
    if (static_cast<size_t>(col) < ncols) {
        // A row may be shorter than the declared columns; the missing cells read as NULL.
        if (static_cast<size_t>(col) < row.size())
            resultToSqlite(ctx, row[static_cast<size_t>(col)]);
        else
            sqlite3_result_null(ctx);
    } else {
        // Columns past the visible ones are the arguments. One that pipeFilter cut off reads as
        // NULL.
        const size_t arg = static_cast<size_t>(col) - ncols;
        if (arg < c->args.size())
            resultToSqlite(ctx, c->args[arg]);
        else
            sqlite3_result_null(ctx);
    }
    return SQLITE_OK;
}

// The row's place in the result, from 1. It identifies a row only within one scan, since the next
// scan runs the routine again.
int pipeRowid(sqlite3_vtab_cursor* cur, sqlite3_int64* rowid)
{
    *rowid = static_cast<sqlite3_int64>(reinterpret_cast<PipeCursor*>(cur)->pos + 1);
    return SQLITE_OK;
}

// Without xCreate the table exists under the module's own name and no CREATE VIRTUAL TABLE can
// make another. The callbacks left null include the one for updates, so the table can only be
// read.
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

// SQLite keeps the address it is given at registration, so the module must live as long as the
// program.
const sqlite3_module kPipeModule = makePipeModule();

} // namespace

// SQLite's own waiting (sqlite3_busy_timeout) with a call before each wait: waits of 1, 2, 5, 10,
// 15, 20, 25, 25, 25, 50, 50 and then 100 ms, until busyTimeoutMs have passed since the first.
int SqliteDriver::busyWait(void* p, int wait)
{
    auto* driver = static_cast<SqliteDriver*>(p);
    const auto now = std::chrono::steady_clock::now();
    // SQLite numbers the calls of one wait from 0, so the first call starts the clock for the
    // later ones.
    if (wait == 0)
        driver->busySince_ = now;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - driver->busySince_).count();
    // Returning 0 ends the wait and the statement fails as busy; returning 1 makes SQLite try the
    // lock again.
    if (waited >= driver->busyTimeoutMs_)
        return 0;
    try {
        driver->onBusyWait_(wait);
    } catch (...) {
        // A listener's failure must not turn into the database's.
    }
    static constexpr int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int steps = static_cast<int>(sizeof delays / sizeof delays[0]);
    // Calls beyond the end of the table keep its last delay, and no delay outlasts the time left:
    // with a timeout of 1000 ms and 950 passed, the wait is 50 ms instead of 100.
    const int delay = static_cast<int>(std::min<long long>(delays[std::min(wait, steps - 1)],
                                                            driver->busyTimeoutMs_ - waited));
    sqlite3_sleep(delay);
    return 1;
}

namespace {

// How a database file that this process may not write is opened: not at all differently (it may
// write it, or it is no file yet), read-only, or, in a folder where not even the shared-memory
// file of its log can be made, as a file nothing changes while it is read.
enum class ReadOnly { No, Yes, Immutable };

ReadOnly readOnlyFile(const std::string& path)
{
    // A file that does not exist yet counts as writable, so that opening it can create it or
    // report why not. A "file:" text is no plain path that access() could test.
    if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0 || ::access(path.c_str(), F_OK) != 0)
        return ReadOnly::No;
    // "a.db" lies in ".", "/a.db" in "/" and "/data/a.db" in "/data".
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    // SQLite puts its log and shared-memory files beside the database, so the folder's permission
    // counts too: a writable file in a folder that is not writable is opened for reading only.
    const bool folderWritable = ::access(folder.c_str(), W_OK) == 0;
    if (::access(path.c_str(), W_OK) == 0 && folderWritable)
        return ReadOnly::No;
    // Reading a database in WAL mode needs both side files: either they can be made in the folder,
    // or they are there and readable.
    if (folderWritable || (::access((path + "-shm").c_str(), R_OK) == 0 && ::access((path + "-wal").c_str(), R_OK) == 0))
        return ReadOnly::Yes;
    return ReadOnly::Immutable;
}

// Why a file cannot be opened as a database, as its user reads it; SQLite's own text stays in the
// error's detail.
std::string whyNotOpened(int rc)
{
    // The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff is 10, SQLITE_IOERR.
    switch (rc & 0xff) {
    case SQLITE_NOTADB: return "o arquivo não é um banco de dados";
    case SQLITE_CORRUPT: return "o arquivo está danificado";
    case SQLITE_CANTOPEN: return "o arquivo não pode ser aberto nem criado ali";
    case SQLITE_PERM:
    case SQLITE_AUTH: return "a permissão foi negada";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "outro programa o mantém bloqueado";
    case SQLITE_FULL: return "o disco está cheio";
    case SQLITE_IOERR: return "a leitura ou a gravação do arquivo falhou";
    case SQLITE_NOMEM: return "falta memória";
    default: return "o SQLite recusou o arquivo (código " + std::to_string(rc) + ")";
    }
}

// "file:" and the path with the characters a URI gives a meaning to written as %XX.
std::string immutableUri(const std::string& path)
{
    std::string uri = "file:";
    // As unsigned, the bytes of accented letters are 128 or more and pass through unchanged. As
    // signed chars they could be negative, fall under the test for control characters and index
    // `hex` below its start.
    for (const unsigned char c : path) {
        // "/data/a#1.db" becomes "file:/data/a%231.db?immutable=1". Left as it is, the # would
        // start a fragment and cut the path short.
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?immutable=1";
}

} // namespace

std::unique_ptr<SqliteDriver> SqliteDriver::open(const std::string& path, int busyTimeoutMs,
                                                 std::function<void(int)> onBusyWait, bool create)
{
    sqlite3* db = nullptr;
    const ReadOnly readOnly = readOnlyFile(path);
    const std::string name = readOnly == ReadOnly::Immutable ? immutableUri(path) : path;
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new, empty database.
    const int mode = readOnly == ReadOnly::No ? SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) : SQLITE_OPEN_READONLY;
    // SQLITE_OPEN_NOMUTEX leaves out the connection's own lock, so two threads must not use this
    // driver at the same time.
    const int rc = sqlite3_open_v2(name.c_str(), &db, mode | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually gives a handle even when opening fails. It holds the message, which must
        // be copied before the handle is closed; without one, the code's general text serves.
        const std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw SqlError("O banco de dados " + path + " não pôde ser aberto: " + whyNotOpened(rc) + ".", {},
                       nativeDetail(rc, msg), rc, categoryOf(rc, msg));
    }
    // From here the driver owns the handle, so an exception in the steps below closes it.
    std::unique_ptr<SqliteDriver> driver(new SqliteDriver(db, path));
    int set = SQLITE_OK;
    if (onBusyWait) {
        // A connection has one busy handler, so either this one or SQLite's built-in timeout is
        // set, not both. SQLite keeps the raw driver pointer, which stays good because the object
        // never moves and closes the handle itself.
        driver->busyTimeoutMs_ = busyTimeoutMs;
        driver->onBusyWait_ = std::move(onBusyWait);
        set = sqlite3_busy_handler(db, &SqliteDriver::busyWait, driver.get());
    } else {
        set = sqlite3_busy_timeout(db, busyTimeoutMs);
    }
    // A double-quoted name is always a name, as in Oracle: SQLite would otherwise read one that
    // matches no column as a string and sort or compare by a constant without a word.
    if (set == SQLITE_OK)
        set = sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    if (set == SQLITE_OK)
        set = sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    if (set != SQLITE_OK)
        raise(db, set, {}, {}, "O banco de dados " + path + " não pôde ser preparado: ");
    // A database in memory has no log file, and one opened for reading cannot change its journal
    // mode. Opening does not read the contents, so a writable file that is no database is found
    // out only here, and gets the same message as a failed opening.
    if (path != ":memory:" && !path.empty() && sqlite3_db_readonly(db, "main") == 0) {
        try {
            driver->exec("PRAGMA journal_mode=WAL");
        } catch (const SqlError& e) {
            throw SqlError("O banco de dados " + path + " não pôde ser aberto: " + whyNotOpened(e.code()) + ".", {},
                           e.detail(), e.code(), e.category());
        }
    }
    // In WAL mode this leaves out the disk sync at each commit: a power failure may lose the
    // latest commits but does not damage the file.
    driver->exec("PRAGMA synchronous=NORMAL");
    // A file is read through a memory map (up to 256 MB) rather than a system call per page: the
    // assessment scans a month's invoice lines several times per run, and with the default page
    // cache those reads cost more than the scans themselves.
    if (path != ":memory:" && !path.empty())
        driver->exec("PRAGMA mmap_size=268435456");
    // Only a file that lacks them is written: a writing statement here would make every program
    // that opens the file wait for (and fail after) another program's long write transaction.
    if (!driver->hasEngineTables())
        driver->exec(kEngineTables); // on a file that may only be read: "O banco de dados ... está somente para leitura."
    return driver;
}

std::unique_ptr<Driver> open(const std::string& path, int busyTimeoutMs, std::function<void(int)> onBusyWait,
                             bool create)
{
    return SqliteDriver::open(path, busyTimeoutMs, std::move(onBusyWait), create);
}

sqlite3* nativeHandle(Driver& driver)
{
    // A driver of another backend has no such handle, so the type is tested at run time. The
    // handle returned still belongs to the driver.
    auto* sqlite = dynamic_cast<SqliteDriver*>(&driver);
    if (!sqlite)
        throw SqlError(std::string("The database is no SQLite database but a ") + driver.backendName() + " one");
    return sqlite->handle();
}

SqliteDriver::~SqliteDriver()
{
    // Statements of datasets are finalised by their owners; close_v2 defers until they are.
    sqlite3_close_v2(db_);
}

const SqlDialect& SqliteDriver::dialect() const
{
    return sqliteDialect();
}

void SqliteDriver::attach(Connection& connection)
{
    // The pointer must be set first, as the registrations hand it to SQLite. The functions come
    // before the session tables, so that a recorded definition that calls one finds it.
    connection_ = &connection;
    registerEngineFunctions();
    createSessionTables();
}

bool SqliteDriver::hasEngineTables() const
{
    sqlite3_stmt* st = nullptr;
    // True only with all four tables and a row in DUAL. Because the second part names DUAL itself,
    // the statement cannot even be prepared where that table is missing, and this counts as an
    // answer of no.
    const char* sql = "SELECT (SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                      "('KELVO_ENGINE_SEQUENCES', 'KELVO_ENGINE_TEMP_TABLES', 'KELVO_ENGINE_TEMP_INDEXES', 'DUAL')) = 4 "
                      "AND EXISTS (SELECT 1 FROM DUAL)";
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false; // DUAL is missing
    }
    const bool present = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
    sqlite3_finalize(st);
    return present;
}

void SqliteDriver::registerEngineFunctions()
{
    struct Fn {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
        int flags;
    };
    // Only kelvo_number is declared deterministic, which lets SQLite reuse a result for the same
    // arguments. Doing so for the clock or for kelvo_nextval would repeat a value that has to
    // change.
    for (const Fn& f : {Fn{"kelvo_sysdate", 0, sysdateFn, 0}, Fn{"kelvo_user", 0, userFn, 0},
                        Fn{"kelvo_nextval", 1, sequenceFn<true>, 0}, Fn{"kelvo_currval", 1, sequenceFn<false>, 0},
                        Fn{"kelvo_number", 4, storedNumberFunction, SQLITE_DETERMINISTIC}}) {
        const int rc = sqlite3_create_function_v2(db_, f.name, f.args, SQLITE_UTF8 | f.flags, connection_, f.fn,
                                                  nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            raise(db_, rc, {}, {}, std::string("The engine function ") + f.name + " cannot be registered: ");
    }
    sqlfuncs::registerAll(db_, &connection_->nls());
}

std::unique_ptr<NativeStatement> SqliteDriver::prepare(const std::string& sql, const std::string& statement)
{
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        raise(db_, rc, statement, "SQLite text: " + sql);
    }
    // SQLite reports success without a statement for a text of nothing but blanks or comments.
    if (!stmt)
        throw SqlError("the statement is empty", statement, {}, 0, SqlError::Category::Syntax);
    return std::make_unique<SqliteStatement>(db_, stmt);
}

std::unique_ptr<NativeStatement> SqliteDriver::prepare(const AdaptedSql& adapted, const std::string& statement)
{
    auto native = prepare(adapted.sql, statement);
    // The cast holds because the other prepare makes nothing but SqliteStatement objects.
    if (!adapted.storedParams.empty())
        static_cast<SqliteStatement&>(*native).storeRounded(adapted.storedParams);
    return native;
}

void SqliteDriver::exec(const std::string& sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // The message is SQLite's own allocation, so it is copied and then freed before the throw.
        const std::string msg = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        throw errorOf(db_, rc, msg, sql);
    }
}

void SqliteDriver::rollbackToSavepoint(const std::string& name)
{
    // ROLLBACK TO undoes the changes but leaves the savepoint open. RELEASE removes it, so that
    // repeated use does not pile savepoints up, and ends the transaction if this savepoint was the
    // one that began it.
    exec("ROLLBACK TO " + name);
    exec("RELEASE " + name);
}

void SqliteDriver::run(const char* sql, const std::vector<std::string>& texts, const std::string& statement)
{
    Stmt st(db_, sql);
    // Parameters count from 1, so texts[0] is ?1.
    for (std::size_t i = 0; i < texts.size(); ++i)
        st.bind(static_cast<int>(i) + 1, texts[i]);
    while (st.step(statement)) {
    }
}

void SqliteDriver::createSequence(const SequenceDef& definition)
{
    // With an increment of 0 each draw would give the same value, so it is taken as 1.
    const std::int64_t increment = definition.increment == 0 ? 1 : definition.increment;
    Stmt st(db_, "INSERT INTO KELVO_ENGINE_SEQUENCES (NAME, LAST_VALUE, INCREMENT_BY, STARTED) VALUES (?1, ?2, ?3, 0)");
    // Names are stored in upper case and looked up the same way, so the caller's case makes no
    // difference.
    st.bind(1, upper(definition.name));
    // Stored one step before the start, because nextval adds before it reads: start 1 by 1 stores
    // 0 and first gives 1; start 100 by -10 stores 110 and first gives 100.
    st.bind(2, definition.start - increment);
    st.bind(3, increment);
    while (st.step()) {
    }
}

bool SqliteDriver::sequenceExists(std::string_view name)
{
    Stmt st(db_, "SELECT 1 FROM KELVO_ENGINE_SEQUENCES WHERE NAME = ?1");
    st.bind(1, upper(name));
    return st.step();
}

void SqliteDriver::dropSequence(std::string_view name)
{
    // A name that is not there deletes no row and raises nothing.
    Stmt st(db_, "DELETE FROM KELVO_ENGINE_SEQUENCES WHERE NAME = ?1");
    st.bind(1, upper(name));
    while (st.step()) {
    }
}

std::int64_t SqliteDriver::nextval(std::string_view name)
{
    const std::string n = upper(name);
    // An update and a read of the row: an UPDATE ... RETURNING would build a scratch table on every
    // call, several times the cost, and a generator draws hundreds of thousands of values.
    {
        // With LAST_VALUE 40 and INCREMENT_BY 5 the row goes to 45, and 45 is the value returned.
        // STARTED records that a value has been drawn.
        Stmt st(db_, "UPDATE KELVO_ENGINE_SEQUENCES SET LAST_VALUE = LAST_VALUE + INCREMENT_BY, STARTED = 1 "
                     "WHERE NAME = ?1");
        st.bind(1, n);
        st.step();
        // An UPDATE that matches no row is no error to SQLite, so the count of changed rows is
        // what reveals a missing sequence.
        if (sqlite3_changes(db_) == 0)
            throw SqlError("ORA-02289: sequence does not exist: " + n, {}, {}, 0, SqlError::Category::NoSuchObject);
    }
    Stmt st(db_, "SELECT LAST_VALUE FROM KELVO_ENGINE_SEQUENCES WHERE NAME = ?1");
    st.bind(1, n);
    if (!st.step())
        throw SqlError("ORA-02289: sequence does not exist: " + n, {}, {}, 0, SqlError::Category::NoSuchObject);
    return st.integer(0);
}

std::vector<SqliteDriver::TempObject> SqliteDriver::tempObjects() const
{
    std::vector<TempObject> out;
    // Indexes that SQLite makes by itself for a PRIMARY KEY or UNIQUE clause have no text. They
    // are left out, since creating their table brings them back.
    Stmt st(db_, "SELECT type, name, tbl_name, sql FROM sqlite_temp_master "
                 "WHERE type IN ('table', 'index') AND sql IS NOT NULL ORDER BY rowid");
    while (st.step())
        out.push_back({st.text(0), st.text(1), st.text(2), st.text(3)});
    return out;
}

// Records the per-session tables and indexes that the last statement created on this connection,
// so that every connection opening the file later creates its own. SQLite keeps their text as
// "CREATE TABLE name ..." / "CREATE [UNIQUE] INDEX name ...", whatever spacing the statement had.
void SqliteDriver::recordSessionObjects(const std::vector<TempObject>& before)
{
    for (const TempObject& o : tempObjects()) {
        const bool known =
            std::any_of(before.begin(), before.end(), [&](const TempObject& b) { return b.name == o.name; });
        if (known)
            continue;
        try {
            if (o.type == "table") {
                // "CREATE TABLE W (N INT)" is recorded as "CREATE TEMP TABLE IF NOT EXISTS W (N
                // INT)". Without TEMP the table would land in the file itself, and IF NOT EXISTS
                // lets createSessionTables run where some tables exist already.
                const std::string ddl = "CREATE TEMP TABLE IF NOT EXISTS " + o.sql.substr(std::string("CREATE TABLE ").size());
                run("INSERT OR REPLACE INTO KELVO_ENGINE_TEMP_TABLES (NAME, DDL) VALUES (?1, ?2)", {o.name, ddl});
            } else {
                // IF NOT EXISTS belongs after the word INDEX, so the head is split off with its
                // UNIQUE kept: "CREATE UNIQUE INDEX IF NOT EXISTS I ON W (N)". No TEMP is needed,
                // as an index goes where its table is.
                const std::string head =
                    o.sql.rfind("CREATE UNIQUE INDEX ", 0) == 0 ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
                const std::string ddl = head + "IF NOT EXISTS " + o.sql.substr(head.size());
                run("INSERT OR REPLACE INTO KELVO_ENGINE_TEMP_INDEXES (NAME, DDL, TABLE_NAME) VALUES (?1, ?2, ?3)",
                    {o.name, ddl, o.table});
            }
        } catch (const SqlError& e) {
            throw SqlError("The working table " + o.name + " cannot be recorded: " + e.cause(), o.sql, e.detail(),
                           e.code(), e.category());
        }
    }
}

// A per-session table or index dropped here is dropped for every connection, as Oracle drops a
// global temporary table's definition.
void SqliteDriver::forgetSessionObjects(const std::vector<TempObject>& before)
{
    const std::vector<TempObject> after = tempObjects();
    for (const TempObject& o : before) {
        const bool kept = std::any_of(after.begin(), after.end(), [&](const TempObject& a) { return a.name == o.name; });
        if (kept)
            continue;
        run(o.type == "table" ? "DELETE FROM KELVO_ENGINE_TEMP_TABLES WHERE NAME = ?1"
                              : "DELETE FROM KELVO_ENGINE_TEMP_INDEXES WHERE NAME = ?1",
            {o.name}, o.sql);
        // Dropping a table drops its indexes. Their records must go as well, or
        // createSessionTables would fail on an index whose table is no longer made.
        if (o.type == "table")
            run("DELETE FROM KELVO_ENGINE_TEMP_INDEXES WHERE TABLE_NAME = ?1", {o.name}, o.sql);
    }
}

void SqliteDriver::runDefinition(const std::function<void()>& run)
{
    // The listing must be taken before the statement runs, as both steps after it work from the
    // difference. If the statement throws, the records stay untouched.
    const std::vector<TempObject> before = tempObjects();
    run();
    recordSessionObjects(before);
    forgetSessionObjects(before);
}

void SqliteDriver::createTemporaryTable(std::string_view, const std::string& adaptedDdl)
{
    // The table and its record go together: on a failure neither stays.
    const bool own = sqlite3_get_autocommit(db_) != 0;
    // Only when no transaction is open does this method begin and end one; otherwise both are left
    // to the caller. IMMEDIATE takes the write lock at once, so any wait for another writer comes
    // before the work starts.
    if (own)
        exec("BEGIN IMMEDIATE");
    try {
        const std::vector<TempObject> before = tempObjects();
        exec(adaptedDdl);
        recordSessionObjects(before);
        if (own)
            exec("COMMIT");
    } catch (...) {
        // Some failures make SQLite roll back by itself, and a second ROLLBACK would then be an
        // error, hence the test. The plain sqlite3_exec call raises nothing, so the first
        // exception is the one that goes on.
        if (own && sqlite3_get_autocommit(db_) == 0)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

bool SqliteDriver::createMissingSessionTables()
{
    // The definitions say IF NOT EXISTS and so do not tell whether they made anything; the number
    // of objects before and after does.
    const std::size_t before = tempObjects().size();
    createSessionTables();
    return tempObjects().size() != before;
}

void SqliteDriver::createSessionTables()
{
    // The definitions are gathered first, so that no read of the record tables is still open while
    // they run. Tables come before indexes, since an index needs its table.
    std::vector<std::string> ddls;
    for (const char* sql : {"SELECT DDL FROM KELVO_ENGINE_TEMP_TABLES ORDER BY NAME",
                            "SELECT DDL FROM KELVO_ENGINE_TEMP_INDEXES ORDER BY NAME"}) {
        Stmt st(db_, sql);
        while (st.step())
            ddls.push_back(st.text(0));
    }
    for (const auto& ddl : ddls)
        exec(ddl);
}

void SqliteDriver::installRoutine(const RoutineDef& routine)
{
    const std::string sqlName = sqliteRoutineName(routine.name);
    // This holds the address of `routine`, not a copy, so the definition must stay in place while
    // it is registered. The connection must have been attached before.
    auto* data = new FunctionData{connection_, &routine};
    auto release = [](void* p) { delete static_cast<FunctionData*>(p); };
    int rc = SQLITE_OK;
    // Both take `data` over, also when they fail.
    if (routine.kind == RoutineKind::Function)
        rc = sqlite3_create_function_v2(db_, sqlName.c_str(), -1, SQLITE_UTF8, data, routineFn, nullptr, nullptr,
                                        release);
    else if (routine.kind == RoutineKind::Pipelined)
        rc = sqlite3_create_module_v2(db_, sqlName.c_str(), &kPipeModule, data, release);
    else
        delete data;
    if (rc != SQLITE_OK)
        raise(db_, rc, {}, {}, "The routine " + routine.name + " cannot be registered: ");
}

void SqliteDriver::uninstallRoutine(const std::string& qualifiedName, RoutineKind kind)
{
    const std::string sqlName = sqliteRoutineName(qualifiedName);
    int rc = SQLITE_OK;
    // Registering a name again with null callbacks removes it, and SQLite then calls the release
    // function given by installRoutine. The arguments that identify the function must match those
    // used there.
    if (kind == RoutineKind::Function)
        rc = sqlite3_create_function_v2(db_, sqlName.c_str(), -1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
    else if (kind == RoutineKind::Pipelined)
        rc = sqlite3_create_module_v2(db_, sqlName.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(db_, rc, {}, {}, "The routine " + qualifiedName + " cannot be replaced: ");
}

void SqliteDriver::checkInPlace(const std::string& statement) const
{
    int moved = 0;
    // A database that cannot answer, such as one in memory, counts as being in place. On Unix,
    // writes to a deleted file that is still open succeed and vanish when it is closed, which is
    // why the question is asked.
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || !moved)
        return;
    throw SqlError("O banco de dados " + path_ + " foi removido ou movido enquanto estava aberto; nada mais pode ser "
                   "gravado nele. Ponha o arquivo de volta e abra o banco de novo.",
                   statement, nativeDetail(SQLITE_READONLY_DBMOVED, "the database file has moved"),
                   SQLITE_READONLY_DBMOVED);
}

void SqliteDriver::copyFrom(Driver& source)
{
    auto* other = dynamic_cast<SqliteDriver*>(&source);
    if (!other)
        throw SqlError(std::string("The database cannot be copied from a ") + source.backendName() + " database");
    // The copy replaces the whole content of this connection's main database with the source's,
    // page by page.
    sqlite3_backup* backup = sqlite3_backup_init(db_, "main", other->db_, "main");
    if (!backup)
        raise(db_, sqlite3_errcode(db_), {}, {}, "The database cannot be copied: ");
    // -1 copies all pages in one step. The finish must follow even when the step failed, because
    // it frees the backup object.
    const int rc = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE || finish != SQLITE_OK) {
        // The step's own failure is reported first; the finish's code counts only when all pages
        // were copied.
        const int code = rc != SQLITE_DONE ? rc : finish;
        throw SqlError(std::string("The database cannot be copied: ") + sqlite3_errstr(code), {},
                       nativeDetail(code, sqlite3_errstr(code)), code, categoryOf(code, sqlite3_errstr(code)));
    }
    // TEMP tables are not part of the main database and are not copied, so those named in the
    // records that just arrived are created here.
    createSessionTables();
}

} // namespace db::sqlite
