/*
 * Runs Oracle-style SQL on a backend driver, with the session state that goes with it. In
 * execute(), blocks, sequence statements and temporary tables branch off to their own handling;
 * any other text goes through adapt() and its cache to a Statement. Entry points that write or
 * open a transaction settle the half-read cursors before they touch the driver. Steps that may
 * change tables or routines clear the adapted texts, since those were built from the catalog
 * answers given here. One flag separates a statement's own transaction from the caller's, and a
 * serial number tells the caller's transactions apart.
 */
#include "db/Connection.h"

#include "base/Text.h"
#include "db/BlockRunner.h"
#include "db/Params.h"
#include "db/Query.h"
#include "db/SqlDialect.h"
#include "db/SqlError.h"
#include "db/Statement.h"
#include "db/sqlite/Sqlite.h"
#include "Cursors.h"
#include "SqlTokenizer.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>

namespace db {

std::string upper(std::string_view text)
{
    return base::text::upper(text);
}

std::string newerDatabaseMessage(std::string_view database, int version, int known)
{
    return "O banco de dados " + std::string(database) + " foi feito por uma versão mais nova deste programa (versão "
           + std::to_string(version) + " do esquema; este programa conhece até a versão " + std::to_string(known)
           + "). Abra-o com o programa mais novo.";
}

namespace {

// The first two words of a statement, upper case ("CREATE INDEX", "DROP TABLE").
std::string firstWords(std::string_view sql)
{
    std::string out;
    int words = 0;
    for (const SqlToken& t : SqlTokenizer::tokenize(sql)) {
        // Stops at the second word or at the first token that is no identifier, so CREATE UNIQUE
        // INDEX X gives "CREATE UNIQUE" and callers must compare with that.
        if (t.kind != SqlToken::Kind::Identifier || words == 2)
            break;
        out += (words++ ? " " : "") + upper(t.text);
    }
    return out;
}

} // namespace

std::shared_ptr<Connection> Connection::open(const std::string& path, ConnectionOptions options)
{
    // The driver takes its settings before the next line moves the options away; swapping the two
    // would read emptied ones.
    auto driver = sqlite::open(path, options.busyTimeoutMs, options.onBusyWait, options.createMissing);
    return open(std::move(driver), path, std::move(options));
}

std::shared_ptr<Connection> Connection::open(std::unique_ptr<Driver> driver, std::string name, ConnectionOptions options)
{
    // The constructor is private, so make_shared cannot reach it. The driver is attached only once
    // a shared_ptr owns the connection, because shared_from_this() does not work inside the
    // constructor.
    std::shared_ptr<Connection> conn(new Connection(std::move(driver), std::move(name), std::move(options)));
    conn->driver_->attach(*conn);
    return conn;
}

Connection::Connection(std::unique_ptr<Driver> driver, std::string path, ConnectionOptions options)
    : driver_(std::move(driver)), path_(std::move(path)), options_(std::move(options))
{
    // Reads the member, not the parameter, which has been moved from by now. Names are stored in
    // upper case because isSchema() looks them up that way.
    for (const std::string& schema : options_.schemas)
        schemas_.insert(upper(schema));
}

Connection::~Connection() = default;

base::DateTime Connection::sysdate() const
{
    auto now = base::DateTime::now().addMsecs(clockOffsetMs_);
    // Drops the milliseconds after the offset is added: 10:15:30.750 becomes 10:15:30.000.
    return now.addMsecs(-now.msec());
}

Value Connection::sessionValue(std::string_view key) const
{
    // An unknown key gives a default Value, not an error.
    auto it = session_.find(upper(key));
    return it == session_.end() ? Value() : it->second;
}

void Connection::setSessionValue(std::string_view key, Value value)
{
    session_[upper(key)] = std::move(value);
}

void Connection::installRoutines()
{
    // Compares revisions, so a repeated call touches only routines that are new or were registered
    // again since the last one.
    for (const auto& [name, def] : routines_.all()) {
        auto installed = installedRoutines_.find(name);
        if (installed != installedRoutines_.end() && installed->second.revision == def.revision)
            continue;
        // Registered anew: the SQL function of the earlier registration goes first (a function
        // that became a pipelined one, or a pipelined one with other columns, must not stay).
        if (installed != installedRoutines_.end()) {
            // Uses the kind recorded at installation, since the new definition may be of another
            // kind.
            driver_->uninstallRoutine(name, installed->second.kind);
            installedRoutines_.erase(installed);
        }
        driver_->installRoutine(def);
        // Recorded only after the driver accepted it: if the installation raises, the name stays
        // unrecorded and the next call tries it again.
        installedRoutines_[name] = Installed{def.revision, def.kind};
    }
    // Adapted texts may rest on what routineKind() answered before, so they are built again on
    // next use.
    adaptCache_.clear();
}

bool Connection::isSchema(std::string_view name) const
{
    return schemas_.count(upper(name)) > 0;
}

RoutineKind Connection::routineKind(std::string_view qualifiedName) const
{
    return routines_.kind(qualifiedName);
}

namespace {

// NUMBER(p) and NUMBER(p,s) as a column declares it (blanks allowed inside the parentheses);
// nothing for any other type, NUMBER alone included.
std::optional<std::pair<int, int>> numberBounds(std::string_view declared)
{
    // Parses what follows the six letters with the blanks removed: "NUMBER(10, 2)" leaves "(10,2)"
    // and gives 10 and 2, while "NUMBER(5)" gives 5 with scale 0. Plain NUMBER leaves nothing and
    // is refused at the parenthesis test.
    if (declared.rfind("NUMBER", 0) != 0)
        return std::nullopt;
    std::string digits;
    for (char c : declared.substr(6)) {
        if (c != ' ')
            digits += c;
    }
    int precision = 0;
    int scale = 0;
    const char* p = digits.data();
    const char* end = digits.data() + digits.size();
    if (p == end || *p++ != '(')
        return std::nullopt;
    auto read = std::from_chars(p, end, precision);
    if (read.ec != std::errc() || precision <= 0)
        return std::nullopt;
    p = read.ptr;
    if (p != end && *p == ',') {
        // A minus sign is accepted here, so NUMBER(5,-2) gives scale -2; only the precision must
        // be positive.
        read = std::from_chars(p + 1, end, scale);
        if (read.ec != std::errc())
            return std::nullopt;
        p = read.ptr;
    }
    // The closing parenthesis must be the last character; trailing text means the type is not
    // recognised.
    if (p == end || *p != ')' || p + 1 != end)
        return std::nullopt;
    return std::make_pair(precision, scale);
}

} // namespace

std::vector<ColumnScale> Connection::tableColumns(std::string_view table) const
{
    const std::string name = table.find('.') == std::string_view::npos ? upper(table) : driver_->dialect().objectName(table);
    std::unique_ptr<NativeStatement> st;
    try {
        // The query is prepared but never stepped: only its column names and declared types are
        // wanted, so no row is read.
        st = driver_->prepare("SELECT * FROM " + name, {});
    } catch (const SqlError&) {
        return {}; // an unknown table: the statement itself reports it
    }
    std::vector<ColumnScale> columns;
    for (int i = 0; i < st->columnCount(); ++i) {
        ColumnScale column{upper(st->columnName(i))};
        // A column without bounds is still listed, with the precision and scale ColumnScale starts
        // with.
        if (const auto bounds = numberBounds(st->columnDeclType(i))) {
            column.precision = bounds->first;
            column.scale = bounds->second;
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

AdaptedSql Connection::adapt(std::string_view oracleSql)
{
    std::string key(oracleSql);
    // The key is the exact text, so the same statement in other case or spacing is adapted and
    // stored separately.
    auto it = adaptCache_.find(key);
    if (it != adaptCache_.end())
        return it->second;
    const std::string first = firstWords(oracleSql);
    if (first.rfind("CREATE ", 0) == 0 || first.rfind("ALTER ", 0) == 0 || first.rfind("DROP ", 0) == 0)
        adaptCache_.clear();
    AdaptedSql adapted = adaptSql(oracleSql, *this, driver_->dialect());
    // Keeps programs that build many different texts from growing the cache without end. It is
    // emptied whole, not entry by entry, and never holds more than 4097.
    if (adaptCache_.size() > 4096)
        adaptCache_.clear();
    adaptCache_.emplace(std::move(key), adapted);
    return adapted;
}

int Connection::execute(std::string_view oracleSql, const std::vector<std::pair<std::string, Value>>& params)
{
    // A write must not show through cursors that datasets still read lazily on this connection.
    settleCursors(this);
    if (isAnonymousBlock(oracleSql)) {
        // As for a statement: a value for a name the block lacks is a mistake of the caller.
        std::set<std::string, std::less<>> names;
        for (const std::string& name : Params::namesIn(oracleSql))
            names.insert(upper(name));
        for (const auto& [name, value] : params) {
            // Brings ":id", "id" and "ID" to the same key, "ID". A lone ":" is left as it is.
            const std::string key = upper(name.size() > 1 && name.front() == ':' ? name.substr(1) : name);
            if (names.count(key) == 0)
                throw SqlError("The anonymous block has no parameter :" + key, std::string(oracleSql));
        }
        runBlock(*this, oracleSql, params);
        return 0;
    }
    // Sequence statements are recognised on the original text, before adapt() would see them.
    if (auto seq = parseCreateSequence(oracleSql)) {
        if (sequenceExists(seq->name))
            throw SqlError("ORA-00955: name is already used by an existing object: " + seq->name, std::string(oracleSql));
        createSequence(*seq);
        return 0;
    }
    if (auto name = parseDropSequence(oracleSql)) {
        dropSequence(*name, oracleSql);
        return 0;
    }
    const AdaptedSql adapted = adapt(oracleSql);
    if (adapted.temporaryTable) {
        createTemporaryTable(adapted);
        return 0;
    }
    const std::string first = firstWords(adapted.sql);
    // CREATE UNIQUE stands for CREATE UNIQUE INDEX, as only two words are compared. A CREATE TABLE
    // is not in this group and runs directly.
    const bool definition = first == "CREATE INDEX" || first == "CREATE UNIQUE" || first.rfind("DROP ", 0) == 0;
    Statement st(*this, oracleSql);
    for (const auto& [name, value] : params)
        st.bind(name, value); // a name the text lacks raises, naming it
    auto run = [&] {
        // Rows are fetched and dropped so that the statement runs to its end before its changes
        // are counted.
        if (st.execute())
            while (st.next()) {
            }
    };
    if (definition)
        driver_->runDefinition(run);
    else
        run();
    return st.changes();
}

void Connection::executeNative(const std::string& sql)
{
    settleCursors(this);
    // A native script can change tables without passing through adapt(), so nothing cached is
    // kept.
    adaptCache_.clear();
    driver_->exec(sql);
}

void Connection::checkFileInPlace(const std::string& statement) const
{
    driver_->checkInPlace(statement);
}

void Connection::startTransaction()
{
    // A transaction that a statement opened for itself does not count here; it is taken over
    // further down.
    if (inTransaction())
        throw SqlError("A transaction is already active");
    checkFileInPlace("BEGIN IMMEDIATE");
    // A dataset's half-read cursor holds a read of its own on the SQLite file, and a read that
    // began before another session's commit cannot become the writer: BEGIN IMMEDIATE would fail
    // at once, without waiting the busy timeout. The cursors are read to their end first, every time.
    settleCursors(this);
    if (statementTransaction_ && driver_->inTransaction()) {
        // A running query holds the write lock for its sequence values: the caller's transaction
        // goes on from there, and the query leaves it alone.
        statementTransaction_ = false;
        // The driver's transaction just continues, but the serial moves, because for the caller a
        // new transaction starts here.
        ++transactionSerial_;
        return;
    }
    // The flag may still be set although the driver's transaction has ended; left so, it would
    // make inTransaction() deny the one begun next.
    statementTransaction_ = false;
    driver_->begin();
    // Moves only after begin() returned, so a refused start leaves the serial unchanged.
    ++transactionSerial_;
}

int Connection::lockRows(std::string_view oracleSelect, const std::vector<std::pair<std::string, Value>>& params)
{
    if (!inTransaction())
        throw SqlError("A lock of rows needs an open transaction: outside one it would end with the statement",
                       std::string(oracleSelect));
    settleCursors(this);
    const SqlDialect& dialect = driver_->dialect();
    if (!dialect.lockingCount) {
        Statement st(*this, oracleSelect);
        for (const auto& [name, value] : params)
            st.bind(name, value);
        int rows = 0;
        // execute() already stands on the first row when it returns true, so that row is counted
        // before next() is called.
        for (bool row = st.execute(); row; row = st.next())
            ++rows;
        return rows;
    }
    // The locking form of the adapted text, with the module's binds by name (as a statement's: the
    // empty text is NULL, a name the text lacks raises).
    const AdaptedSql adapted = adapt(oracleSelect);
    const std::string statement(oracleSelect);
    // One slot per parameter, in bind order; a slot still null at binding time means the caller
    // gave no value. The pointers refer into params, which outlives this call. When a name is
    // given twice, the last value wins.
    std::vector<const Value*> values(adapted.paramNames.size(), nullptr);
    for (const auto& [name, value] : params) {
        const std::string key = upper(name.size() > 1 && name.front() == ':' ? name.substr(1) : name);
        const auto at = std::find(adapted.paramNames.begin(), adapted.paramNames.end(), key);
        if (at == adapted.paramNames.end())
            throw SqlError("The statement has no parameter :" + key, statement);
        values[static_cast<std::size_t>(at - adapted.paramNames.begin())] = &value;
    }
    std::unique_ptr<NativeStatement> native = driver_->prepare(dialect.lockingCount(adapted.sql), statement);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!values[i])
            throw SqlError("No value for parameter :" + adapted.paramNames[i], statement);
        const Value& v = *values[i];
        native->bind(static_cast<int>(i), v.kind() == Kind::String && v.stringRef().empty() ? Value() : v);
    }
    // Set before the step, since stepping the query is what requests the locks.
    driver_->exec(dialect.lockWait(options_.busyTimeoutMs));
    if (!native->step(statement))
        return 0;
    return static_cast<int>(native->integerAt(0));
}

void Connection::beginStatementTransaction()
{
    settleCursors(this); // as startTransaction: the write lock must be waited for
    driver_->begin();
    // Set only after begin() succeeded. The serial is left alone, so transaction guards do not
    // notice this transaction.
    statementTransaction_ = true;
}

void Connection::endStatementTransaction()
{
    // The flag is also clear when startTransaction() took the transaction over; ending it is then
    // the caller's business.
    if (!statementTransaction_)
        return;
    // Cleared before the commit, so it does not stay set when the commit raises.
    statementTransaction_ = false;
    if (!driver_->inTransaction())
        return;
    try {
        driver_->commit();
    } catch (...) {
        // Not left open for a caller who never began it.
        try {
            // An error of the rollback is swallowed so that the caller receives the commit's
            // error, which the throw below passes on.
            driver_->rollback();
        } catch (...) {
        }
        throw;
    }
}

void Connection::commit()
{
    if (!inTransaction())
        return;
    // Checked before the driver commits: when this raises, the transaction is still open and can
    // be rolled back.
    checkFileInPlace("COMMIT");
    driver_->commit();
    ++transactionSerial_;
}

void Connection::rollback()
{
    if (!inTransaction())
        return;
    // Records the serial the transaction ran under, then moves on: if it began as 5,
    // lastRolledBack_ becomes 5 and the serial 6. This happens before the driver's call, so it
    // holds even if that raises.
    lastRolledBack_ = transactionSerial_++;
    driver_->rollback();
}

std::string Connection::setSavepoint()
{
    // The counter never goes back, so nested savepoints on a connection get different names.
    std::string name = "KELVO_TX_" + std::to_string(++savepoints_);
    driver_->savepoint(name);
    return name;
}

void Connection::releaseSavepoint(const std::string& name)
{
    driver_->releaseSavepoint(name);
}

void Connection::rollbackToSavepoint(const std::string& name)
{
    driver_->rollbackToSavepoint(name);
}

void Connection::copyDatabaseFrom(const Connection& source)
{
    driver_->copyFrom(*source.driver_);
    // Texts adapted to the former tables may not fit the copied ones.
    adaptCache_.clear();
}

bool Connection::inTransaction() const
{
    return driver_->inTransaction() && !statementTransaction_;
}

void Connection::createSequence(std::string_view name, std::int64_t start, std::int64_t increment)
{
    SequenceDef def;
    def.name = std::string(name);
    def.start = start;
    def.increment = increment;
    createSequence(def);
}

void Connection::createSequence(const SequenceDef& definition)
{
    // Whether the name is already taken is not tested here; execute() does that before it calls
    // this.
    checkFileInPlace("CREATE SEQUENCE " + definition.name);
    driver_->createSequence(definition);
}

void Connection::dropSequence(std::string_view name, std::string_view statement)
{
    if (!sequenceExists(name))
        throw SqlError("ORA-02289: sequence does not exist: " + upper(name), std::string(statement), {}, 0,
                       SqlError::Category::NoSuchObject);
    checkFileInPlace("DROP SEQUENCE " + upper(name));
    driver_->dropSequence(name);
    // Forgets the session's last value, so a sequence created again under this name has no CURRVAL
    // until its first NEXTVAL.
    currval_.erase(upper(name));
}

bool Connection::sequenceExists(std::string_view name) const
{
    return driver_->sequenceExists(name);
}

std::int64_t Connection::nextval(std::string_view name)
{
    const std::int64_t v = driver_->nextval(name);
    // currval() answers from this map and not from the database, so it gives this connection's
    // last number whatever other sessions have drawn.
    currval_[upper(name)] = v;
    return v;
}

std::int64_t Connection::currval(std::string_view name) const
{
    auto it = currval_.find(upper(name));
    if (it == currval_.end())
        throw SqlError("ORA-08002: sequence " + upper(name) + ".CURRVAL is not yet defined in this session");
    return it->second;
}

void Connection::createTemporaryTable(const AdaptedSql& adapted)
{
    driver_->createTemporaryTable(adapted.objectName, adapted.sql);
}

bool Connection::createMissingSessionTables()
{
    if (!driver_->createMissingSessionTables())
        return false;
    // A text adapted while a table was missing was built on the empty column list of
    // tableColumns(), so it must be adapted again.
    adaptCache_.clear();
    return true;
}

void Connection::createSessionTables()
{
    driver_->createMissingSessionTables();
}

} // namespace db
