/*
 * Runs a dataset over one prepared statement: open binds the parameters, steps onto the first row
 * and stores it in a record cache, and later rows are read when a move, a search or a count needs
 * them. Edits collect in buffer_; post sends them through the update object at once or, with
 * cached updates on, leaves them in the cache until applyUpdates. While rows remain to be read,
 * the query stands in a list shared by the program, so that settleCursors can read them before a
 * write on the same connection. Attached data sources hear of changes through notify.
 */
#include "db/Query.h"

#include "base/Decimal.h"
#include "base/Text.h"
#include "db/BlockRunner.h"
#include "db/DataSource.h"
#include "db/SqlError.h"
#include "db/UpdateSql.h"
#include "sqlfuncs/Utf8.h"
#include "db/RecordCache.h"
#include "Cursors.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace db {
namespace {

// The declared length of a text column: VARCHAR2(40) gives 40.
int declaredSize(const std::string& decl)
{
    // rfind(x, 0) == 0 is a test for a prefix, so "VARCHAR" also covers VARCHAR2. Other types, and
    // a text type without a parenthesis, give 0. The digit loop stops at the first other
    // character: "VARCHAR2(40 CHAR)" still gives 40.
    if (decl.rfind("VARCHAR", 0) != 0 && decl.rfind("CHAR", 0) != 0 && decl.rfind("NVARCHAR", 0) != 0
        && decl.rfind("NCHAR", 0) != 0)
        return 0;
    auto open = decl.find('(');
    if (open == std::string::npos)
        return 0;
    int n = 0;
    for (std::size_t i = open + 1; i < decl.size() && decl[i] >= '0' && decl[i] <= '9'; ++i)
        n = n * 10 + (decl[i] - '0');
    return n;
}

// Whether a record's value matches a locate key, compared as the field's kind.
bool matches(const Value& v, const Value& key, FieldType type, const LocateOptions& options)
{
    // A Null key and an empty string both look for records whose field is Null, and match no
    // others.
    if (key.isNull() || (key.kind() == Kind::String && key.stringRef().empty()))
        return v.isNull();
    if (v.isNull())
        return false;
    try {
        switch (type) {
        case FieldType::Integer:
        case FieldType::Float:
            // A key of another kind, such as a date, can't match a numeric field, so it's turned
            // away before any conversion.
            if (!key.isNumber() && key.kind() != Kind::String && key.kind() != Kind::Bool)
                return false;
            return base::decimal::normalize(v.toDouble()) == base::decimal::normalize(key.toDouble());
        case FieldType::DateTime:
            return v.toDateTime() == key.toDateTime();
        default: break;
        }
        std::string a = v.toString();
        std::string b = key.toString();
        if (options.caseInsensitive) {
            a = sqlfuncs::utf8::upper(a);
            b = sqlfuncs::utf8::upper(b);
        }
        // Compares only the first b.size() characters: the key "SIL" matches "SILVA", while a
        // value shorter than the key doesn't match. Any change of case was made to both sides
        // above.
        if (options.partialKey)
            return a.compare(0, b.size(), b) == 0;
        return a == b;
    } catch (const SqlError&) {
        return false; // a key that does not convert to the field's kind matches nothing
    }
}

// The queries whose cursor still has rows to read, with their connections (see Cursors.h). The
// list is shared by the threads of the program, each working on connections of its own.
struct PendingCursors {
    std::mutex mutex;
    std::vector<std::pair<const Connection*, Query*>> list;
};

PendingCursors& pendingCursors()
{
    static auto* cursors = new PendingCursors; // never destroyed: static datasets close at exit
    return *cursors;
}

void rememberCursor(const Connection* connection, Query* q)
{
    PendingCursors& p = pendingCursors();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.list.emplace_back(connection, q);
}

// Does nothing when the query isn't in the list, so the destructor can call it without asking
// whether a cursor is pending.
void forgetCursor(Query* q)
{
    PendingCursors& p = pendingCursors();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.list.erase(std::remove_if(p.list.begin(), p.list.end(), [q](const auto& e) { return e.second == q; }),
                 p.list.end());
}

} // namespace

// Reads every pending query of this connection to its end. The pointers are copied under the lock
// and the rows read after it is released, because fetchAll ends in forgetCursor, which locks the
// same mutex. An error while reading goes to the caller, so the write it was preparing doesn't
// start.
void settleCursors(const Connection* connection)
{
    std::vector<Query*> open;
    {
        PendingCursors& p = pendingCursors();
        std::lock_guard<std::mutex> lock(p.mutex);
        for (const auto& [c, q] : p.list)
            if (c == connection)
                open.push_back(q);
    }
    for (Query* q : open)
        if (!q->fetchedAll_)
            q->fetchAll();
}

Query::Query(std::string name) : name_(std::move(name)), cache_(std::make_unique<RecordCache>())
{
    params_.setOwner(label());
}

Query::~Query()
{
    // Taken off the list first, so settleCursors can't reach a query that is being destroyed. The
    // destructor doesn't go through close, so beforeClose and afterClose don't fire.
    forgetCursor(this);
    // Walks a copy of the list, since a source may detach itself while it handles the event. Its
    // link to the dataset is cut before the event goes out, so it no longer points to this query
    // when it reacts.
    for (auto* s : std::vector<DataSource*>(sources_)) {
        s->dataSet_ = nullptr;
        s->deliver(DataEvent{DataEvent::Kind::Closed});
    }
    if (masterSource_)
        masterSource_->removeDetail(this);
    if (attached_)
        attached_->detach(this);
}

std::string Query::label() const
{
    return name_.empty() ? std::string("Query") : "Query " + name_;
}

void Query::setName(std::string name)
{
    name_ = std::move(name);
    params_.setOwner(label());
}

void Query::fail(const std::string& message) const
{
    throw SqlError(label() + ": " + message, sqlText());
}

// ---------------------------------------------------------------------------------------------
// SQL text and parameters

std::string Query::sqlText() const
{
    std::string text;
    std::size_t size = 0;
    for (const auto& line : sql_)
        size += line.size() + 1;
    text.reserve(size);
    for (std::size_t i = 0; i < sql_.size(); ++i) {
        if (i)
            text += '\n';
        text += sql_[i];
    }
    return text;
}

// Every change of the text passes here. The order matters: the cursor is closed while its
// statement still exists, then the statement is dropped, then the parameters are matched to the
// new text. Each added line scans the whole text again, so a long text is cheaper to set with one
// setSql call.
void Query::sqlChanged()
{
    close();
    unprepare();
    params_.rebuild(sqlText());
}

void Query::setSql(std::string_view text)
{
    sql_ = base::text::splitLines(text);
    sqlChanged();
}

void Query::setSqlLines(std::vector<std::string> lines)
{
    sql_ = std::move(lines);
    sqlChanged();
}

void Query::addLine(std::string_view line)
{
    sql_.emplace_back(line);
    sqlChanged();
}

void Query::insertLine(int index, std::string_view line)
{
    // An index equal to the number of lines is allowed and adds the line at the end; setLine and
    // removeLine need an existing line.
    if (index < 0 || index > static_cast<int>(sql_.size()))
        fail("no SQL line " + std::to_string(index) + " to insert before");
    sql_.insert(sql_.begin() + index, std::string(line));
    sqlChanged();
}

void Query::setLine(int index, std::string_view line)
{
    if (index < 0 || index >= static_cast<int>(sql_.size()))
        fail("no SQL line " + std::to_string(index));
    sql_[static_cast<std::size_t>(index)] = std::string(line);
    sqlChanged();
}

void Query::removeLine(int index)
{
    if (index < 0 || index >= static_cast<int>(sql_.size()))
        fail("no SQL line " + std::to_string(index));
    sql_.erase(sql_.begin() + index);
    sqlChanged();
}

// An empty text has no parameters, so all their values are lost here. Adding the same lines again
// gives unbound parameters, whereas one setSql call from the old text to the new keeps the values
// of shared names.
void Query::clearSql()
{
    sql_.clear();
    sqlChanged();
}

Param& Query::paramByName(std::string_view name)
{
    return params_.byName(name, sqlText());
}

void Query::setDatabaseName(std::string name)
{
    if (name == databaseName_)
        return;
    // The query stays attached to its former database until connectionForUse next runs and moves
    // it to the one now named.
    close();
    unprepare();
    databaseName_ = std::move(name);
}

// ---------------------------------------------------------------------------------------------
// Running

Database& Query::database() const
{
    return Database::byName(databaseName_);
}

// Opens the database if needed, attaches the query to it and returns its connection. It's called
// before each use of the connection, because the database may have been changed or reconnected
// since the last one.
std::shared_ptr<Connection> Query::connectionForUse()
{
    Database& db = database();
    if (!db.connected())
        db.open();
    if (attached_ != &db) {
        if (attached_)
            attached_->detach(this);
        db.attach(this);
        attached_ = &db;
    }
    auto c = db.connectionPtr();
    if (c != connection_) {
        // A statement belongs to the connection it was prepared on. It's dropped before
        // connection_ is replaced, since that pointer may be what keeps the old connection alive.
        statement_.reset();
        preparedSql_.clear();
        connection_ = c;
    }
    return c;
}

void Query::prepare()
{
    std::string text = sqlText();
    if (sqlLeadingWord(text).empty())
        fail("the SQL text is empty");
    auto conn = connectionForUse();
    if (isAnonymousBlock(text))
        return; // a block is parsed by the block runner when it runs
    // The same text on the same connection keeps its statement, so closing and opening again with
    // other values, as a detail does for each master record, prepares nothing anew.
    if (statement_ && preparedSql_ == text)
        return;
    statement_.reset();
    try {
        statement_ = std::make_unique<Statement>(*conn, text);
    } catch (const SqlError& e) {
        // Thrown again with the query's name in front of the cause; the code and category are
        // passed on, so callers can still tell the kinds of error apart.
        throw SqlError(label() + ": " + e.cause(), e.statement(), e.detail(), e.code(), e.category());
    }
    // Noted only after the statement was made; after a failure preparedSql_ still holds the
    // earlier text, but statement_ is null, so the next call prepares again.
    preparedSql_ = std::move(text);
}

void Query::unprepare()
{
    if (active())
        close();
    statement_.reset();
    preparedSql_.clear();
}

void Query::checkParamsBound() const
{
    if (const Param* p = params_.firstUnbound())
        fail("parameter :" + p->name() + " has no value");
}

void Query::bindParams(Statement& st)
{
    for (int i = 0; i < params_.count(); ++i)
        st.bind(params_[i].name(), params_[i].value());
}

void Query::fillParamsFromMaster()
{
    // Each parameter named like a field of the open master takes that field's value, replacing one
    // set by hand. Other parameters keep theirs, and while the master is closed nothing is
    // touched. A Null from the master counts as a value, so the check for unbound parameters
    // passes.
    if (!masterSource_)
        return;
    Query* master = masterSource_->dataSet();
    if (!master || !master->active())
        return;
    for (int i = 0; i < params_.count(); ++i)
        if (Field* f = master->findField(params_[i].name()))
            params_[i].setValue(f->value());
}

void Query::open()
{
    if (active())
        return;
    if (sqlLeadingWord(sqlText()).empty())
        fail("the SQL text is empty");
    // Fired before the parameters are filled and the text is read for the run, so a handler may
    // still change the SQL or set values.
    fire(beforeOpen);
    fillParamsFromMaster();
    const std::string text = sqlText();
    if (isAnonymousBlock(text))
        fail("an anonymous block returns no rows; run it with execSQL");
    // Comes after the master's values were filled in, so a detail needs values only for the
    // parameters its master doesn't supply.
    checkParamsBound();
    prepare();
    Statement& st = *statement_;
    // The values are bound before the columns are read: a server types the parameters by them.
    int columns = 0;
    try {
        bindParams(st);
        columns = st.columnCount();
    } catch (const SqlError& e) {
        throw SqlError(label() + ": " + e.cause(), e.statement(), e.detail(), e.code(), e.category());
    }
    if (columns == 0)
        fail("the statement returns no rows; run it with execSQL");

    std::vector<ColumnType> types(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c)
        types[static_cast<std::size_t>(c)] = st.columnType(c);
    // The cache takes its column types before the first row goes in. A type may still be Unknown
    // here; columnType settles it later.
    cache_->reset(std::move(types));
    bool any = false;
    try {
        any = st.execute();
    } catch (const SqlError& e) {
        st.reset();
        cache_->clear();
        throw SqlError(label() + ": " + e.cause(), e.statement(), e.detail(), e.code(), e.category());
    }
    // With no row there's nothing left to fetch, and the query doesn't enter the list of pending
    // cursors.
    fetchedAll_ = !any;
    auto conn = connection_;
    // Keeps the serial of the transaction the rows were read in, or 0 outside one. fetchOne
    // compares it with the last one rolled back, to learn that rows already read may be gone.
    openedInTransaction_ = conn && conn->inTransaction() ? conn->transactionSerial() : 0;
    if (any) {
        // execute already stands on the first row, so it's stored without another step. The cache
        // then holds one record, and the rest are read on demand.
        cache_->append(st.native());
        rememberCursor(connection_.get(), this);
    } else {
        st.reset();
    }
    // The fields must exist before the state turns to Browse and the sources hear Opened, as their
    // handlers may read them at once.
    buildFields();
    state_ = DataSetState::Browse;
    cur_ = cache_->size() == 0 ? -1 : 0;
    // Both ends are marked as the moves expect: a result with rows opens with bof_ true and eof_
    // false, an empty one with both true.
    bof_ = true;
    eof_ = cur_ < 0;
    modified_ = false;
    notify(DataEvent{DataEvent::Kind::Opened});
    fire(afterOpen);
    if (!isEmpty())
        fire(afterScroll);
}

void Query::close()
{
    if (!active())
        return;
    // Fired while the dataset is still open, so a handler can read or post the current record.
    // After it, an edit in progress is dropped without being posted.
    fire(beforeClose);
    state_ = DataSetState::Inactive;
    buffer_.clear();
    modified_ = false;
    cache_->clear();
    cur_ = -1;
    bof_ = eof_ = true;
    // Tested before fetchedAll_ is set below: a query whose rows were all read has already left
    // the list.
    if (!fetchedAll_)
        forgetCursor(this);
    fetchedAll_ = true;
    // Only reset, not destroyed, so the next open can use the prepared statement again.
    if (statement_)
        statement_->reset();
    resetBlobFlags();
    notify(DataEvent{DataEvent::Kind::Closed});
    fire(afterClose);
}

// Used when the database lets go of the query. close alone would keep the statement and the shared
// pointer to the connection; here both go, the statement first.
void Query::closeForDatabase()
{
    close();
    statement_.reset();
    preparedSql_.clear();
    connection_.reset();
    if (attached_) {
        // attached_ is cleared before detach is called, so during that call the query no longer
        // counts itself as attached.
        Database* db = attached_;
        attached_ = nullptr;
        db->detach(this);
    }
}

int Query::execSQL()
{
    if (active())
        fail("the dataset is open; close it before running its SQL as a statement");
    const std::string text = sqlText();
    if (sqlLeadingWord(text).empty())
        fail("the SQL text is empty");
    auto conn = connectionForUse();
    checkParamsBound();
    // Comes before the statement runs: queries on this connection that still have rows to read get
    // them as they were before the write.
    settleCursors(conn.get());
    if (isAnonymousBlock(text)) {
        std::map<std::string, Value> out;
        runBlock(*conn, text, params_.namedValues(), &out);
        // Values the block gives back go into the parameters of the same name; names that aren't
        // parameters of the text are passed over. rowsAffected_ is 0 after a block, whatever the
        // block wrote.
        for (auto& [name, value] : out)
            if (Param* p = params_.find(name))
                p->setValue(value);
        rowsAffected_ = 0;
        return 0;
    }
    prepare();
    Statement& st = *statement_;
    try {
        bindParams(st);
        // A statement that returns rows is stepped to its end and the rows are dropped, so it has
        // run completely before its changes are counted.
        if (st.execute())
            while (st.next()) {
            }
    } catch (const SqlError& e) {
        st.reset();
        throw SqlError(label() + ": " + e.cause(), e.statement(), e.detail(), e.code(), e.category());
    }
    // The count is read before reset, while the statement still stands at the end of its run.
    rowsAffected_ = st.changes();
    st.reset();
    return rowsAffected_;
}

// ---------------------------------------------------------------------------------------------
// Fetching

bool Query::fetchOne()
{
    // False means that no row was added, for good: each path that ends the reading sets
    // fetchedAll_, takes the query off the pending list and resets the statement, so later calls
    // return here without touching it.
    if (fetchedAll_)
        return false;
    Statement& st = *statement_;
    bool row = false;
    try {
        if (openedInTransaction_ && connection_->lastRolledBackSerial() == openedInTransaction_) {
            // Opened inside a transaction that was rolled back since: what was read may be gone.
            openedInTransaction_ = 0;
            row = reopenAbortedCursor();
        } else {
            row = st.next();
        }
    } catch (const SqlError& e) {
        // Any other error ends the reading. The records already in the cache stay, and a later
        // move finds no further rows instead of stepping the failed statement again.
        if (e.category() != SqlError::Category::Aborted) {
            fetchedAll_ = true;
            forgetCursor(this);
            st.reset();
            throw;
        }
        // A rollback on the connection aborted the cursor: run it again, and go on only when the
        // rows read so far come back as they were.
        row = reopenAbortedCursor();
    }
    if (!row) {
        fetchedAll_ = true;
        forgetCursor(this);
        st.reset(); // releases the read snapshot
        return false;
    }
    cache_->append(st.native());
    return true;
}

// Runs the statement again with the values still bound and compares its rows, in order, with those
// fetched before. With 3 rows fetched it checks rows 1 to 3, and the step after the third leaves
// the statement on row 4, which fetchOne then stores. The result is false when no row follows.
bool Query::reopenAbortedCursor()
{
    Statement& st = *statement_;
    const RecordCache& cache = *cache_;
    bool row = false;
    try {
        row = st.execute();
        for (std::uint32_t i = 0; i < cache.fetchedRows(); ++i) {
            // A new run with fewer rows counts as a difference too: row is false, so same starts
            // false. The comparison uses the values as fetched, so the user's own edits in the
            // cache don't count as a change.
            bool same = row;
            for (int c = 0; same && c < cache.columns(); ++c)
                same = st.value(c, cache.types()[static_cast<std::size_t>(c)]) == cache.fetchedValue(i, c);
            if (!same) {
                fetchedAll_ = true;
                forgetCursor(this);
                st.reset();
                fail("a rollback on the connection ended the reading of its rows, and the rows read so far are no "
                     "longer the same (row " + std::to_string(i + 1) + "); close the dataset and open it again");
            }
            row = st.next();
        }
    } catch (const SqlError&) {
        fetchedAll_ = true;
        forgetCursor(this);
        st.reset();
        throw;
    }
    return row;
}

void Query::fetchAll()
{
    while (fetchOne()) {
    }
}

// Reads until the record at this index, counted from 0, is in the cache. With 2 records stored,
// ensure(4) fetches three more; false means the result ended before it.
bool Query::ensure(std::size_t index)
{
    while (cache_->size() <= index)
        if (!fetchOne())
            return false;
    return true;
}

FieldType Query::columnType(int col)
{
    checkActive();
    // A reference into the cache's list of types, so the loop sees a type that a newly stored row
    // has settled. A column with nothing but Nulls makes it read the whole result, and then counts
    // as String.
    auto& t = cache_->types()[static_cast<std::size_t>(col)];
    while (t == ColumnType::Unknown && fetchOne()) {
    }
    if (t == ColumnType::Unknown && fetchedAll_)
        t = ColumnType::String;
    return t;
}

void Query::buildFields()
{
    Statement& st = *statement_;
    std::vector<Field*> next;
    upperNames_.clear();
    for (int c = 0; c < st.columnCount(); ++c) {
        std::string name = st.columnName(c);
        // A repeated column name gets a suffix, so every field has a name of its own.
        std::string unique = name;
        // Three columns named TOTAL become TOTAL, TOTAL_1 and TOTAL_2. Names are compared without
        // regard to case, and each candidate is tested against the names already given out.
        for (int n = 1;; ++n) {
            bool taken = std::any_of(next.begin(), next.end(), [&](Field* f) { return base::text::equalsIgnoreCase(f->name_, unique); });
            if (!taken)
                break;
            unique = name + "_" + std::to_string(n);
        }
        Field* f = nullptr;
        // A field of the same name from an earlier open is used again, so pointers the program
        // holds, and settings such as required_ or onChange, outlive a close and a new open. The
        // second test keeps one object from serving two columns.
        for (auto& existing : allFields_)
            if (base::text::equalsIgnoreCase(existing->name_, unique)
                && std::find(next.begin(), next.end(), existing.get()) == next.end()) {
                f = existing.get();
                break;
            }
        if (!f) {
            allFields_.push_back(std::make_unique<Field>(*this, unique, -1));
            f = allFields_.back().get();
        }
        f->name_ = unique;
        f->index_ = c;
        f->size_ = declaredSize(st.columnDeclType(c));
        next.push_back(f);
        upperNames_.push_back(upper(unique));
    }
    // Fields the new result lacks aren't destroyed, as the program may still point to them; the
    // index -1 marks them as without a column.
    for (auto& old : allFields_)
        if (std::find(next.begin(), next.end(), old.get()) == next.end())
            old->index_ = -1;
    fields_ = std::move(next);
}

// ---------------------------------------------------------------------------------------------
// Navigation

void Query::checkActive() const
{
    if (state_ == DataSetState::Inactive)
        fail("the dataset is not open");
}

// Gives the first record after `from` that isn't hidden, reading rows as needed, or -1 at the end.
// nextVisible(-1) therefore starts at index 0. When nothing is hidden, the test for each record is
// skipped.
long Query::nextVisible(long from)
{
    for (auto i = static_cast<std::size_t>(from + 1);; ++i) {
        if (!ensure(i))
            return -1;
        if (cache_->hiddenCount() == 0 || !cache_->hidden(i))
            return static_cast<long>(i);
    }
}

long Query::firstVisible()
{
    return nextVisible(-1);
}

long Query::lastVisible()
{
    // The last record is known only once every row has been read, so a jump to the end of a large
    // result loads all of it.
    fetchAll();
    return cache_->priorVisible(static_cast<long>(cache_->size()));
}

bool Query::isEmpty() const
{
    // Answered from the position, so no rows are read. A closed dataset counts as empty too, since
    // close sets cur_ to -1.
    return cur_ < 0;
}

// The end of every move: the new position and its ends, the controls told, afterScroll.
void Query::arrive(long index, bool bof, bool eof)
{
    cur_ = index;
    bof_ = bof;
    eof_ = eof;
    resetBlobFlags();
    notify(DataEvent{DataEvent::Kind::Scrolled});
    fire(afterScroll);
}

void Query::moveTo(long index)
{
    fire(beforeScroll);
    arrive(index, false, false);
}

void Query::first()
{
    checkActive();
    checkBrowseMode();
    fire(beforeScroll);
    const long f = firstVisible();
    // bof_ is true on the first record itself, and eof_ is true as well only when there's no
    // record.
    arrive(f, true, f < 0);
}

void Query::last()
{
    checkActive();
    checkBrowseMode();
    fire(beforeScroll);
    const long l = lastVisible();
    // Standing on the last record already counts as eof_, so a following next() returns at once.
    arrive(l, l < 0, true);
}

void Query::next()
{
    checkActive();
    checkBrowseMode();
    if (eof_)
        return;
    fire(beforeScroll);
    const long n = cur_ < 0 ? -1 : nextVisible(cur_);
    // Past the last record the position stays where it is and only eof_ changes. beforeScroll has
    // fired by then, but the sources get no Scrolled event and afterScroll doesn't fire.
    if (n < 0) {
        eof_ = true;
        return;
    }
    arrive(n, false, false);
}

void Query::prior()
{
    checkActive();
    checkBrowseMode();
    if (bof_)
        return;
    fire(beforeScroll);
    // Going back needs no fetching, since every row before the current one is already in the
    // cache.
    const long p = cur_ < 0 ? -1 : cache_->priorVisible(cur_);
    if (p < 0) {
        bof_ = true;
        return;
    }
    arrive(p, false, false);
}

// Moves up to `distance` records and returns how many it really moved, negative when going back.
// On record 8 of 10, moveBy(5) moves 2, stands on record 10, sets eof_ and returns 2.
int Query::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    if (distance == 0 || cur_ < 0 || (distance > 0 && eof_) || (distance < 0 && bof_))
        return 0;
    fire(beforeScroll);
    int moved = 0;
    long at = cur_;
    while (moved != distance) {
        const long n = distance > 0 ? nextVisible(at) : cache_->priorVisible(at);
        if (n < 0)
            break;
        at = n;
        moved += distance > 0 ? 1 : -1;
    }
    const bool eof = distance > 0 && moved != distance;
    const bool bof = distance < 0 && moved != distance;
    // If there was nowhere to go, only the end marks change; the sources aren't told and
    // afterScroll doesn't fire.
    if (at != cur_) {
        arrive(at, bof, eof);
    } else {
        eof_ = eof;
        bof_ = bof;
    }
    return moved;
}

int Query::recordCount()
{
    checkActive();
    // An exact count needs every row, so this loads the rest of the result. Hidden records aren't
    // counted.
    fetchAll();
    return static_cast<int>(cache_->visibleCount());
}

int Query::recNo() const
{
    return cur_ < 0 ? 0 : cache_->positionOf(static_cast<std::size_t>(cur_));
}

void Query::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    long at = -1;
    // Counts visible records from the front: 1 is the first. For 0 or a negative number the loop
    // doesn't run, at stays -1 and the call fails below. The position changes only once the record
    // was found.
    for (int n = 0; n < recNo; ++n) {
        at = nextVisible(at);
        if (at < 0)
            fail("no record number " + std::to_string(recNo));
    }
    if (at < 0)
        fail("no record number " + std::to_string(recNo));
    moveTo(at);
}

bool Query::locate(std::string_view fieldNames, const std::vector<Value>& values, LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    std::vector<Field*> keys;
    std::string_view rest = fieldNames;
    // Splits the names at semicolons, trims blanks and skips empty pieces: "EMPRESA; NUM_DOC;"
    // gives two fields, which then need two values.
    while (!rest.empty()) {
        auto semi = rest.find(';');
        std::string name(base::text::trim(rest.substr(0, semi)));
        if (!name.empty())
            keys.push_back(&fieldByName(name));
        rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    }
    if (keys.size() != values.size())
        fail("locate on " + std::to_string(keys.size()) + " fields was given " + std::to_string(values.size())
             + " values");
    std::vector<FieldType> kinds;
    for (auto* f : keys)
        kinds.push_back(f->dataType());
    // Searches from the first visible record, not from the current one, and reads further rows
    // only until one matches. When none does, the whole result has been read and the position is
    // unchanged.
    for (long i = firstVisible(); i >= 0; i = nextVisible(i)) {
        bool all = true;
        for (std::size_t k = 0; k < keys.size() && all; ++k)
            all = matches(cache_->current(static_cast<std::size_t>(i), keys[k]->index_), values[k], kinds[k], options);
        if (all) {
            moveTo(i);
            return true;
        }
    }
    return false;
}

bool Query::locate(std::string_view fieldName, const Value& value, LocateOptions options)
{
    return locate(fieldName, std::vector<Value>{value}, options);
}

Bookmark Query::bookmark() const
{
    if (cur_ < 0)
        return {};
    return cache_->bookmark(static_cast<std::size_t>(cur_));
}

long Query::findBookmark(const Bookmark& b) const
{
    // A closed dataset has no valid bookmarks, so bookmarkValid answers false instead of raising
    // an error.
    if (!active())
        return -1;
    return cache_->find(b);
}

bool Query::bookmarkValid(const Bookmark& b) const
{
    return findBookmark(b) >= 0;
}

void Query::gotoBookmark(const Bookmark& b)
{
    checkActive();
    // Ends any edit before the bookmark is looked up, because dropping an unposted insert shifts
    // the indexes of the records after it.
    checkBrowseMode();
    const long i = findBookmark(b);
    if (i < 0)
        fail("the bookmarked record is no longer in the dataset");
    moveTo(i);
}

// ---------------------------------------------------------------------------------------------
// Fields

Field& Query::field(int index) const
{
    if (index < 0 || index >= fieldCount())
        fail("no field number " + std::to_string(index));
    return *fields_[static_cast<std::size_t>(index)];
}

Field* Query::findField(std::string_view name) const
{
    for (auto* f : fields_)
        if (base::text::equalsIgnoreCase(f->name_, name))
            return f;
    return nullptr;
}

Field& Query::fieldByName(std::string_view name) const
{
    if (Field* f = findField(name))
        return *f;
    fail("field '" + std::string(name) + "' not found");
}

Value Query::fieldValue(int col) const
{
    // In Browse the value comes from the cache; while editing or inserting it comes from buffer_,
    // so fields show changes that haven't been posted yet.
    if (state_ == DataSetState::Browse) {
        if (cur_ < 0)
            return {};
        return cache_->current(static_cast<std::size_t>(cur_), col);
    }
    if (state_ == DataSetState::Inactive)
        fail("the dataset is not open");
    return buffer_[static_cast<std::size_t>(col)];
}

bool Query::fieldIsNull(int col) const
{
    // Asks the cache directly, which avoids making a Value just to test it for Null.
    if (state_ == DataSetState::Browse && cur_ >= 0)
        return cache_->currentIsNull(static_cast<std::size_t>(cur_), col);
    return fieldValue(col).isNull();
}

Value Query::oldFieldValue(int col) const
{
    checkActive();
    // A record being inserted has no earlier values, so each is Null. Otherwise this gives the
    // stored value, of the kind post passes to the update object as the old one.
    if (state_ == DataSetState::Insert || cur_ < 0)
        return {};
    return cache_->stored(static_cast<std::size_t>(cur_), col);
}

void Query::setFieldValue(Field& f, Value v)
{
    checkActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        fail("the dataset is not in edit or insert mode (writing field " + f.name_ + ")");
    if (f.readOnly_)
        fail("field " + f.name_ + " cannot be modified");
    buffer_[static_cast<std::size_t>(f.index_)] = std::move(v);
    // Set even when the new value equals the old one; whether anything really differs is decided
    // in post. It comes before onChange, so the handler already sees a changed record.
    modified_ = true;
    if (cache_->types()[static_cast<std::size_t>(f.index_)] == ColumnType::Blob)
        f.modified_ = blobModified_ = true;
    if (f.onChange)
        f.onChange(f);
    // The event carries the field. masterChanged ignores a RecordChanged with a field, so writing
    // in a master doesn't open its details again until the record is posted.
    notify(DataEvent{DataEvent::Kind::RecordChanged, &f});
}

void Query::resetBlobFlags()
{
    if (!blobModified_)
        return;
    blobModified_ = false;
    for (auto* f : fields_)
        f->modified_ = false;
}

// ---------------------------------------------------------------------------------------------
// Editing

bool Query::canModify() const
{
    return !readOnly_ && updateObject_ != nullptr;
}

// Both conditions are tested before a write. edit and startInsert look at readOnly_ alone, so
// without an update object the error comes only at post.
void Query::checkWritable(const char* action) const
{
    if (readOnly_)
        fail(std::string("the dataset is read-only (") + action + ")");
    if (!updateObject_)
        fail(std::string("the dataset is read-only: it has no update object to ") + action + " through");
}

// Called before each move and search. A changed record is posted and an untouched one cancelled,
// so a new record nobody wrote to disappears when the user moves away. If the post fails, its
// error also stops the move.
void Query::checkBrowseMode()
{
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    if (modified_)
        post();
    else
        cancel();
}

void Query::edit()
{
    checkActive();
    if (isEditing())
        return;
    // With no record to edit, editing starts a new one.
    if (cur_ < 0) {
        insert();
        return;
    }
    if (readOnly_)
        fail("the dataset is read-only");
    fire(beforeEdit);
    // The edit works on a copy; the cache keeps the old values until post, so cancel only has to
    // clear the buffer.
    buffer_ = cache_->currentValues(static_cast<std::size_t>(cur_));
    state_ = DataSetState::Edit;
    modified_ = false;
    notify(DataEvent{DataEvent::Kind::StateChanged});
    fire(afterEdit);
}

void Query::startInsert(bool atEnd)
{
    checkActive();
    checkBrowseMode();
    if (readOnly_)
        fail("the dataset is read-only");
    fire(beforeInsert);
    fire(beforeScroll);
    // All rows are read before an append, so the new record stands after the last row of the
    // result and not in the middle of it.
    if (atEnd)
        fetchAll();
    // An insert takes the index of the current record, which moves down by one: with cur_ at 3 the
    // new record gets index 3 and the old one index 4.
    const std::size_t pos = (atEnd || cur_ < 0) ? cache_->size() : static_cast<std::size_t>(cur_);
    cache_->insertRecord(pos);
    cur_ = static_cast<long>(pos);
    buffer_.assign(cache_->types().size(), Value());
    // The state is already Insert when onNewRecord fires, so its handler can give fields their
    // first values.
    state_ = DataSetState::Insert;
    bof_ = eof_ = false;
    resetBlobFlags();
    try {
        fire(onNewRecord);
    } catch (...) {
        // If the handler fails, the placeholder is removed again, so no unfinished record stays in
        // the dataset.
        dropInsertedPlaceholder();
        throw;
    }
    // Values set by onNewRecord don't count as the user's changes: moving away from such a record
    // cancels it instead of posting it.
    modified_ = false;
    notify(DataEvent{DataEvent::Kind::DataSetChanged});
    fire(afterInsert);
    fire(afterScroll);
}

void Query::insert()
{
    startInsert(false);
}

void Query::append()
{
    startInsert(true);
}

void Query::dropInsertedPlaceholder()
{
    // cur_ is the placeholder's index. After the erase, the record that followed it has that same
    // index, so the search for the new position begins there.
    const auto pos = static_cast<std::size_t>(cur_);
    cache_->erase(pos);
    buffer_.clear();
    state_ = DataSetState::Browse;
    modified_ = false;
    // Back to the record the insert stood before, or the last one after an append.
    long at = (pos < cache_->size() && !cache_->hidden(pos)) ? static_cast<long>(pos) : nextVisible(static_cast<long>(pos) - 1);
    if (at < 0)
        at = cache_->priorVisible(static_cast<long>(pos));
    cur_ = at;
    bof_ = eof_ = cur_ < 0;
}

void Query::post()
{
    checkActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    checkWritable("post");
    // Runs before the check of required fields, so a handler can still fill them. An error up to
    // the write leaves the state and the buffer as they were, and the user can correct the record
    // and post again.
    fire(beforePost);
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i]->required_ && buffer_[i].isNull())
            fail("field " + fields_[i]->name_ + " must have a value");
    const bool inserting = state_ == DataSetState::Insert;
    if (!cachedUpdates_)
        settleCursors(connectionForUse().get()); // before holding a reference into the records
    const auto at = static_cast<std::size_t>(cur_);
    if (!cachedUpdates_) {
        // An edit that changed nothing sends no statement to the database, but still ends the edit
        // in the usual way.
        const bool changed = inserting || buffer_ != cache_->currentValues(at);
        if (changed)
            writeThrough(inserting ? UpdateKind::Insert : UpdateKind::Modify, buffer_,
                         inserting ? std::vector<Value>(cache_->types().size()) : cache_->storedValues(at));
        // The buffer moves into the cache only after the write succeeded. The steps below apply to
        // both ways of posting.
        cache_->setStored(at, std::move(buffer_));
    } else if (inserting) {
        cache_->markInserted(at, std::move(buffer_));
    } else {
        cache_->markModified(at, std::move(buffer_));
    }
    buffer_.clear();
    state_ = DataSetState::Browse;
    modified_ = false;
    resetBlobFlags();
    notify(DataEvent{DataEvent::Kind::StateChanged});
    notify(DataEvent{DataEvent::Kind::RecordChanged});
    fire(afterPost);
}

void Query::cancel()
{
    checkActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    fire(beforeCancel);
    const bool inserting = state_ == DataSetState::Insert;
    // Cancelling an insert takes its record out of the list, so the sources also get
    // DataSetChanged; after an edit only the record's values return.
    if (inserting) {
        dropInsertedPlaceholder();
    } else {
        buffer_.clear();
        state_ = DataSetState::Browse;
        modified_ = false;
    }
    resetBlobFlags();
    if (inserting)
        notify(DataEvent{DataEvent::Kind::DataSetChanged});
    notify(DataEvent{DataEvent::Kind::StateChanged});
    notify(DataEvent{DataEvent::Kind::RecordChanged});
    fire(afterCancel);
}

void Query::deleteRecord()
{
    checkActive();
    // A record not yet posted exists only in the cache, so deleting it is the same as cancelling
    // the insert.
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    if (cur_ < 0)
        fail("cannot delete: the dataset is empty");
    checkWritable("delete");
    fire(beforeDelete);
    fire(beforeScroll);
    if (!cachedUpdates_)
        settleCursors(connectionForUse().get()); // before holding a reference into the records
    const auto pos = static_cast<std::size_t>(cur_);
    bool erased = false;
    if (!cachedUpdates_) {
        auto stored = cache_->storedValues(pos);
        // The database comes first: if the delete fails, the error leaves the record in the cache.
        writeThrough(UpdateKind::Delete, stored, stored);
        cache_->erase(pos);
        erased = true;
    } else {
        // True when the record left the cache altogether, false when it stays there hidden until
        // the updates are committed or cancelled.
        erased = cache_->markDeleted(pos);
    }
    buffer_.clear();
    state_ = DataSetState::Browse;
    modified_ = false;
    resetBlobFlags();
    // nextVisible looks from the index after its argument. Take pos 4: if the record was erased,
    // its successor now has index 4, so the search starts from 3; if it's only hidden, it starts
    // from 4.
    long at = nextVisible(erased ? static_cast<long>(pos) - 1 : static_cast<long>(pos));
    bof_ = false;
    eof_ = false;
    // Without a following record the position falls back to the one before, and eof_ is set, so a
    // loop that deletes until eof() ends.
    if (at < 0) {
        at = cache_->priorVisible(static_cast<long>(pos));
        eof_ = true;
    }
    cur_ = at;
    if (cur_ < 0)
        bof_ = true;
    notify(DataEvent{DataEvent::Kind::DataSetChanged});
    fire(afterDelete);
    fire(afterScroll);
}

void Query::writeThrough(UpdateKind kind, const std::vector<Value>& values, const std::vector<Value>& old)
{
    auto conn = connectionForUse();
    settleCursors(conn.get());
    // upperNames_, values and old all follow the column order of the result; the same index means
    // the same field in each.
    updateObject_->apply(kind, *conn, upperNames_, values, old);
}

// ---------------------------------------------------------------------------------------------
// Cached updates

void Query::setCachedUpdates(bool v)
{
    if (v == cachedUpdates_)
        return;
    // Switching off would leave pending records that no later call could send, since applyUpdates
    // needs the mode on.
    if (!v && active() && updatesPending())
        fail("cached updates cannot be switched off while updates are pending");
    cachedUpdates_ = v;
}

bool Query::updatesPending() const
{
    return cache_->updatesPending();
}

UpdateStatus Query::updateStatus() const
{
    // A record being inserted isn't marked in the cache until it's posted, so its status comes
    // from the state.
    if (state_ == DataSetState::Insert)
        return UpdateStatus::Inserted;
    if (cur_ < 0)
        return UpdateStatus::Unmodified;
    return cache_->status(static_cast<std::size_t>(cur_));
}

void Query::applyUpdates()
{
    checkActive();
    checkBrowseMode();
    if (!cachedUpdates_)
        fail("applyUpdates needs cached updates on");
    if (!cache_->updatesPending())
        return;
    checkWritable("apply updates");
    auto conn = connectionForUse();
    settleCursors(conn.get());
    // Sends each pending change in turn but leaves it marked as pending; commitUpdates clears the
    // marks. No transaction is started here: if the third of five changes fails, the first two
    // have already been sent, and the caller decides whether to roll back before trying again.
    cache_->forEachPending([&](UpdateKind kind, const std::vector<Value>& values, const std::vector<Value>& old) {
        updateObject_->apply(kind, *conn, upperNames_, values, old);
    });
}

void Query::commitUpdates()
{
    checkActive();
    if (cache_->plain())
        return;
    // The second argument names the record of an unfinished insert, which hasn't been posted and
    // so mustn't be taken as committed; -1 means there is none. The position is taken from the
    // result, as indexes can shift.
    cur_ = cache_->commit(cur_, state_ == DataSetState::Insert ? cur_ : -1);
    notify(DataEvent{DataEvent::Kind::DataSetChanged});
}

void Query::cancelUpdates()
{
    checkActive();
    // Ends an edit or insert first, so its placeholder is gone before the cache goes back to the
    // stored records.
    cancel();
    if (cache_->plain())
        return;
    cur_ = cache_->cancel(cur_);
    if (cur_ < 0)
        cur_ = firstVisible();
    bof_ = eof_ = cur_ < 0;
    notify(DataEvent{DataEvent::Kind::DataSetChanged});
}

void Query::refreshCurrentRecord(const std::vector<Value>& values)
{
    checkActive();
    if (state_ != DataSetState::Browse)
        fail("the current record can be refreshed only in browse mode");
    if (cur_ < 0)
        fail("there is no current record to refresh");
    if (values.size() != cache_->types().size())
        fail("a refresh needs one value per field");
    const auto at = static_cast<std::size_t>(cur_);
    const UpdateStatus status = cache_->status(at);
    if (status == UpdateStatus::Inserted || status == UpdateStatus::Deleted)
        fail("a record inserted or deleted in the cache cannot be refreshed");
    // Replaces the stored values without writing to the database or firing the edit events. Values
    // must come in column order, one for each field.
    cache_->setStored(at, values);
    notify(DataEvent{DataEvent::Kind::RecordChanged});
}

void Query::revertRecord()
{
    checkActive();
    cancel();
    if (cur_ < 0)
        return;
    const auto pos = static_cast<std::size_t>(cur_);
    switch (cache_->revert(pos)) {
    case RecordCache::Reverted::Nothing: return;
    case RecordCache::Reverted::Removed: {
        // The record was taken out, so the one after it now has index pos; when there is none, the
        // position goes to the one before.
        long at = nextVisible(static_cast<long>(pos) - 1);
        if (at < 0)
            at = cache_->priorVisible(static_cast<long>(pos));
        cur_ = at;
        bof_ = eof_ = cur_ < 0;
        notify(DataEvent{DataEvent::Kind::DataSetChanged});
        return;
    }
    case RecordCache::Reverted::Restored: notify(DataEvent{DataEvent::Kind::RecordChanged}); return;
    }
}

// ---------------------------------------------------------------------------------------------
// Data sources and master-detail

void Query::setDataSource(DataSource* source)
{
    if (source == masterSource_)
        return;
    if (source && source->dataSet() == this)
        fail("a dataset cannot be its own master");
    // The old source must forget this query before the new one takes it, or changes in the former
    // master would still open the detail again. The detail isn't opened here; it takes the new
    // master's values at its next open.
    if (masterSource_)
        masterSource_->removeDetail(this);
    masterSource_ = source;
    if (masterSource_)
        masterSource_->addDetail(this);
}

void Query::attachSource(DataSource* s)
{
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end())
        sources_.push_back(s);
}

void Query::detachSource(DataSource* s)
{
    sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

void Query::notify(const DataEvent& e)
{
    if (sources_.empty())
        return;
    // While controls are disabled, events aren't queued, only noted as one flag; enableControls
    // then sends a single event for all of them.
    if (disableCount_ > 0) {
        pendingNotify_ = true;
        return;
    }
    // A handler may detach sources while the event goes round, so the loop runs over a copy and
    // passes over any that have left the real list.
    for (auto* s : std::vector<DataSource*>(sources_))
        if (std::find(sources_.begin(), sources_.end(), s) != sources_.end())
            s->deliver(e);
}

void Query::disableControls()
{
    // Calls may be nested. Only the outermost one notes whether the dataset was open, for the
    // comparison in enableControls.
    if (disableCount_++ == 0) {
        pendingNotify_ = false;
        activeAtDisable_ = active();
    }
}

void Query::enableControls()
{
    // Only the call matching the first disableControls goes on; one call too many is ignored.
    if (disableCount_ == 0 || --disableCount_ > 0)
        return;
    // Tells the sources the net effect. A dataset opened meanwhile gives Opened; one closed and
    // opened again was active at both ends, so it gives DataSetChanged.
    if (activeAtDisable_ != active())
        notify(DataEvent{active() ? DataEvent::Kind::Opened : DataEvent::Kind::Closed});
    else if (pendingNotify_ && active())
        notify(DataEvent{DataEvent::Kind::DataSetChanged});
    pendingNotify_ = false;
}

void Query::masterChanged(const DataEvent& e)
{
    using K = DataEvent::Kind;
    // A RecordChanged without a field means the whole record changed, as after a post or cancel,
    // and the detail must follow. A change of a single field leaves it as it is.
    const bool reopen = e.kind == K::Scrolled || e.kind == K::DataSetChanged || e.kind == K::Opened
        || (e.kind == K::RecordChanged && e.field == nullptr);
    // A closed detail stays closed. refreshing_ stops a second refresh from starting inside the
    // first, when the events of closing and opening lead back here.
    if (!reopen || !active() || refreshing_)
        return;
    refreshing_ = true;
    try {
        // Posts or cancels an edit in the detail first, because close would drop it. The open that
        // follows takes its parameters from the master's new record.
        checkBrowseMode();
        close();
        open();
    } catch (...) {
        // The flag must also be cleared after an error, or the detail would never again follow its
        // master.
        refreshing_ = false;
        throw;
    }
    refreshing_ = false;
}

} // namespace db
