/*
 * Adapts the engine's driver interface to a PostgreSQL server session. Preparing a statement first
 * rewrites the names of working tables to this session's own, then wraps a PgStatement whose text
 * cells are turned into integers, reals, text or bytes on demand or a row at a time. Before a
 * statement first runs, is checked or a script is executed, the attached connection's user, clock
 * and number and date formats are passed to the session. Transactions, sequences and working table
 * definitions are handed on to the server session, which holds the shared state.
 */
#include "db/postgresql/PgDriver.h"

#include "db/Connection.h"
#include "db/SqlDialect.h"
#include "db/SqlError.h"
#include "db/postgresql/PgStatement.h"
#include "db/postgresql/PgValues.h"

#include "base/Text.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace db::postgresql {
namespace {

// The highest $n of a text in PostgreSQL's dialect (strings, quoted names and comments skipped).
int parameterCount(std::string_view sql)
{
    int highest = 0;
    const std::size_t n = sql.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            const std::size_t close = sql.find(c, i + 1);
            if (close == std::string_view::npos)
                break;
            i = close; // a doubled quote reads as two strings, which changes nothing here
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            // Leaves the index on the line break, and the loop's increment moves past it.
            i = sql.find('\n', i);
            if (i == std::string_view::npos)
                break;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            i = sql.find("*/", i + 2);
            if (i == std::string_view::npos)
                break;
            // Steps onto the closing slash; without it that slash could be taken for the start of
            // another comment.
            ++i;
        } else if (c == '$' && i + 1 < n && sql[i + 1] >= '0' && sql[i + 1] <= '9') {
            int v = 0;
            // For "$12" this reads 12 and stops after the last digit. A number too large for an
            // int is skipped without changing the highest.
            auto [end, ec] = std::from_chars(sql.data() + i + 1, sql.data() + n, v);
            if (ec == std::errc())
                highest = std::max(highest, v);
            // One back, because the loop's increment adds it again.
            i = static_cast<std::size_t>(end - sql.data()) - 1;
        }
    }
    return highest;
}

// A NUMERIC's text as a whole number: true, with its value, when it has no decimal point or
// exponent and fits 64 bits. The server writes numbers plainly ("-12", "3.50"): up to 18 digits
// are read here at once, a longer text by from_chars, which knows the limit.
bool readWhole(std::string_view t, std::int64_t& value)
{
    const char* p = t.data();
    const char* const end = p + t.size();
    // The sign is only skipped here; the long path below starts again from the beginning of the
    // text so that from_chars sees it. A lone "-" is refused.
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    if (p == end)
        return false;
    // Eighteen digits are at most 999999999999999999, which fits 64 bits, so the loop below needs
    // no overflow test.
    if (end - p > 18) {
        auto [stop, ec] = std::from_chars(t.data(), end, value);
        return ec == std::errc() && stop == end;
    }
    std::int64_t v = 0;
    for (; p != end; ++p) {
        // Unsigned arithmetic makes characters below '0', such as the decimal point, wrap to a
        // huge number, so the single comparison rejects them along with letters.
        const unsigned digit = static_cast<unsigned>(*p) - '0';
        if (digit > 9)
            return false;
        v = v * 10 + digit;
    }
    value = negative ? -v : v;
    return true;
}

// One prepared statement: a PgStatement, its cells read from their text form into the engine's
// storage kinds.
class PgNativeStatement final : public NativeStatement {
public:
    // `named`: the objects the text names, when the adapter wrote it.
    PgNativeStatement(PgDriver& backend, const std::string& sql, int parameters,
                      std::optional<std::vector<std::string>> named, const std::string& statement)
        : backend_(backend), sql_(sql), named_(std::move(named)),
          st_(backend.session(), backend.withSessionTables(sql, named_ ? &*named_ : nullptr), parameters, statement)
    {
    }

    void bind(int index, const Value& value) override
    {
        st_.bind(index, value);
        // Forgets the decoded blob, as every call that may change the current row does.
        decoded_ = -1;
    }
    void clearBindings() override { st_.clearBindings(); }

    bool step(const std::string&) override
    {
        decoded_ = -1;
        // The first step after construction or a reset executes the statement; the following ones
        // move to the next row. The session state is synchronised only before that execution, not
        // for each row.
        if (!running_) {
            backend_.sync();
            running_ = true;
            return madeOnFirstUse([this] { return st_.execute(); });
        }
        return st_.next();
    }
    void reset() noexcept override
    {
        // Makes the next step execute again. The bindings have their own call to clear them.
        running_ = false;
        decoded_ = -1;
        st_.reset();
    }

    void check() override
    {
        backend_.sync();
        st_.check();
    }

    bool readOnly() const override { return st_.isQuery(); }
    int changes() const override { return st_.changes(); }

    int columnCount() const override
    {
        // Asking for the columns can fail on a working table not yet made in this session, just as
        // executing can, so it gets the same retry.
        return madeOnFirstUse([this] { return st_.columnCount(); });
    }
    std::string columnName(int i) const override { return st_.columnName(i); }
    std::string columnDeclType(int i) const override { return st_.columnDeclType(i); }

    Storage storage(int i) const override
    {
        if (st_.isNull(i))
            return Storage::Null;
        switch (st_.columnOid(i)) {
        case oid::Int2:
        case oid::Int4:
        case oid::Int8:
        case oid::Oid:
        case oid::Bool: return Storage::Integer;
        case oid::Float4:
        case oid::Float8: return Storage::Float;
        // Decided per cell, not per column: "12" is an integer, while "3.50" and also "3.00" are
        // floats because of their decimal point. Rows of one column can therefore differ in
        // storage.
        case oid::Numeric: return isWhole(st_.text(i)) ? Storage::Integer : Storage::Float;
        case oid::Bytea: return Storage::Blob;
        default: return Storage::Text;
        }
    }
    std::int64_t integerAt(int i) const override
    {
        const std::string_view t = st_.text(i);
        // The server writes a boolean as "t" or "f", which from_chars would not read as a number.
        if (st_.columnOid(i) == oid::Bool)
            return t == "t" ? 1 : 0;
        std::int64_t v = 0;
        // Parsing stops at the first character that is not a digit, so a NUMERIC "3.50" gives 3; a
        // text with no leading number leaves 0.
        std::from_chars(t.data(), t.data() + t.size(), v);
        return v;
    }
    double realAt(int i) const override
    {
        const std::string_view t = st_.text(i);
        if (st_.columnOid(i) == oid::Bool)
            return t == "t" ? 1 : 0;
        double v = 0;
        std::from_chars(t.data(), t.data() + t.size(), v);
        return v;
    }
    std::string_view textAt(int i) const override
    {
        std::string_view t = st_.text(i);
        // An Oracle DATE holds whole seconds: a TIMESTAMP's fraction is dropped.
        const unsigned type = st_.columnOid(i);
        // Nineteen characters cover "2024-01-31 10:20:30"; what follows, a fraction or a zone
        // offset, is cut. readRow applies the same rule.
        if ((type == oid::Timestamp || type == oid::Timestamptz) && t.size() > 19)
            t = t.substr(0, 19);
        return t;
    }
    std::string_view blobAt(int i) const override
    {
        // One buffer serves all columns: asking twice for the same cell decodes once, but asking
        // for another column overwrites the bytes behind a view returned earlier. Text that cannot
        // be decoded gives an empty blob.
        if (decoded_ != i) {
            bytes_ = decodeBytea(st_.text(i)).value_or(std::string());
            decoded_ = i;
        }
        return bytes_;
    }

    // The row in one pass over its cells: each cell's text is read from the result once and parsed
    // once (the calls above read it again for each question).
    void readRow(RowSink& sink) const override
    {
        // The column types choose the same storage as storage() does, so a row reads alike
        // whichever way it is fetched; a change to one switch must be made in the other.
        const int n = st_.columnCount();
        const PgResult& batch = st_.batch();
        const int row = st_.rowInBatch();
        for (int c = 0; c < n; ++c) {
            if (batch.isNull(row, c)) {
                sink.null(c);
                continue;
            }
            const std::string_view t = batch.text(row, c);
            const char* const end = t.data() + t.size();
            switch (st_.columnOid(c)) {
            case oid::Int2:
            case oid::Int4:
            case oid::Int8:
            case oid::Oid: {
                std::int64_t v = 0;
                std::from_chars(t.data(), end, v);
                sink.integer(c, v);
                break;
            }
            case oid::Bool: sink.integer(c, t == "t" ? 1 : 0); break;
            case oid::Float4:
            case oid::Float8: {
                double v = 0;
                std::from_chars(t.data(), end, v);
                sink.real(c, v);
                break;
            }
            case oid::Numeric: {
                std::int64_t whole = 0;
                // One parse both decides the kind and gives the number; only a text with a decimal
                // point or too many digits is parsed again as a double.
                if (readWhole(t, whole)) {
                    sink.integer(c, whole);
                } else {
                    double v = 0;
                    std::from_chars(t.data(), end, v);
                    sink.real(c, v);
                }
                break;
            }
            // The sink gets a view of the shared buffer, which the row's next blob column
            // overwrites, so it must use or copy the bytes during the call.
            case oid::Bytea: sink.blob(c, blobAt(c)); break;
            case oid::Timestamp:
            case oid::Timestamptz: sink.text(c, t.size() > 19 ? t.substr(0, 19) : t); break;
            default: sink.text(c, t); break;
            }
        }
    }

private:
    // A NUMERIC text without a decimal point or exponent that fits 64 bits.
    static bool isWhole(std::string_view t)
    {
        std::int64_t v = 0;
        return readWhole(t, v);
    }

    // Runs `run`; where the server knows no table of the text and a working table that another
    // session defined after this one opened is made here (as every session opened later makes
    // it), the text names it as this session's table and runs again.
    template <class Run>
    decltype(std::declval<Run>()()) madeOnFirstUse(Run run) const
    {
        try {
            return run();
        } catch (const SqlError& e) {
            // SQLSTATE 42P01 is PostgreSQL's undefined table error, matched at the start of the
            // detail. Any other error, or a session with no table left to make, passes the
            // original error on.
            if (e.detail().rfind("PostgreSQL SQLSTATE 42P01", 0) != 0 || !backend_.createMissingSessionTables())
                throw;
            // Rewritten from the adapter's text, because the statement's own text may already
            // carry replaced names.
            std::string named = backend_.withSessionTables(sql_, named_ ? &*named_ : nullptr);
            // An unchanged text would meet the same error again, so the first error is kept.
            if (named == st_.sql())
                throw;
            st_.replaceText(std::move(named));
            // Runs outside the try block, so a second failure reaches the caller and there is no
            // endless retry.
            return run();
        }
    }

    PgDriver& backend_;
    std::string sql_; // as the adapter wrote it, before the working tables' names
    std::optional<std::vector<std::string>> named_;
    // Declared after named_, which its initialiser reads: members are built in declaration order.
    // Mutable because even a const question such as the column count may replace its text and run
    // it again.
    mutable PgStatement st_;
    bool running_ = false;
    mutable std::string bytes_;
    // The column whose bytes are in the buffer, or -1 for none.
    mutable int decoded_ = -1;
};

} // namespace

std::unique_ptr<PgDriver> PgDriver::open(const std::string& url, const std::string& password,
                                           const std::vector<std::string>& schemas, int programSchemaVersion,
                                           bool requireSchemas)
{
    return std::unique_ptr<PgDriver>(
        new PgDriver(PgServerSession::open(url, password, schemas, programSchemaVersion, requireSchemas)));
}

PgDriver::~PgDriver() = default;

void PgDriver::attach(Connection& connection)
{
    // Only the pointer is kept, so the connection must outlive its use here. Until one is
    // attached, sync does nothing.
    connection_ = &connection;
}

void PgDriver::sync()
{
    if (!connection_)
        return;
    SessionState state;
    state.user = connection_->user();
    state.clockOffsetMs = connection_->clockOffsetMs();
    const sqlfuncs::Nls& nls = connection_->nls();
    state.decimal = nls.decimal;
    state.group = nls.group;
    state.dateFormat = nls.dateFormat;
    // Passed by address, not copied: the state points into the connection's own values.
    state.values = &connection_->sessionValues();
    server_->syncSession(state);
}

std::string PgDriver::withSessionTables(const std::string& sql, const std::vector<std::string>* named) const
{
    const std::set<std::string>& tables = server_->sessionTables();
    if (tables.empty())
        return sql;
    // When the adapter listed the objects, a text naming no working table or index of one is
    // returned without a scan. Without a list the whole text is scanned.
    if (named && std::none_of(named->begin(), named->end(), [&](const std::string& name) {
            return tables.count(name) || server_->sessionIndexes().count(name);
        }))
        return sql;
    auto namePart = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$'
            || c == '#';
    };
    std::string out;
    out.reserve(sql.size());
    const std::size_t n = sql.size();
    std::size_t i = 0;
    // Each turn copies or replaces one piece of the text, from i up to end. Strings, quoted names
    // and comments are copied whole, so a table name inside them stays as written; an unclosed one
    // runs to the end of the text.
    while (i < n) {
        const char c = sql[i];
        std::size_t end = i + 1;
        if (c == '\'' || c == '"') {
            end = sql.find(c, i + 1);
            end = end == std::string::npos ? n : end + 1;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            end = sql.find('\n', i);
            end = end == std::string::npos ? n : end;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            end = sql.find("*/", i + 2);
            end = end == std::string::npos ? n : end + 2;
        } else if (namePart(c) && !(c >= '0' && c <= '9') && (i == 0 || (!namePart(sql[i - 1]) && sql[i - 1] != '.'))) {
            // A name SCHEMA.TABLE (a column may follow): the first two parts.
            end = i;
            while (end < n && namePart(sql[end]))
                ++end;
            if (end + 1 < n && sql[end] == '.' && namePart(sql[end + 1])) {
                std::size_t second = end + 1;
                while (second < n && namePart(sql[second]))
                    ++second;
                // The lookup uses upper case, so app.tmp finds APP.TMP; a name that is not found
                // is copied in its original case.
                const std::string name = base::text::upper(std::string_view(sql).substr(i, second - i));
                if (tables.count(name)) {
                    out += PgServerSession::sessionTableName(name);
                    i = second;
                    continue;
                }
                // An index of a working table lives in the session's pg_temp, under its own name.
                if (auto index = server_->sessionIndexes().find(name); index != server_->sessionIndexes().end()) {
                    out += index->second;
                    i = second;
                    continue;
                }
            }
        }
        out.append(sql, i, end - i);
        i = end;
    }
    return out;
}

std::unique_ptr<NativeStatement> PgDriver::prepare(const std::string& sql, const std::string& statement)
{
    // Plain SQL comes without a list of objects or parameters, so the parameters are counted from
    // the text and the names are searched for throughout it.
    return std::make_unique<PgNativeStatement>(*this, sql, parameterCount(sql), std::nullopt, statement);
}

std::unique_ptr<NativeStatement> PgDriver::prepare(const AdaptedSql& adapted, const std::string& statement)
{
    return std::make_unique<PgNativeStatement>(*this, adapted.sql, static_cast<int>(adapted.paramNames.size()),
                                               adapted.objectNames, statement);
}

const SqlDialect& PgDriver::dialect() const
{
    return postgresqlDialect();
}

void PgDriver::exec(const std::string& sql)
{
    // A script can depend on the user or the formats just as a prepared statement can, so the
    // state is sent first.
    sync();
    server_->runScript(sql);
}

void PgDriver::begin()
{
    server_->begin();
}

void PgDriver::commit()
{
    server_->commit();
}

void PgDriver::rollback()
{
    server_->rollback();
}

void PgDriver::savepoint(const std::string& name)
{
    server_->session().exec("SAVEPOINT " + name);
}

void PgDriver::releaseSavepoint(const std::string& name)
{
    server_->releaseSavepoint(name);
}

void PgDriver::rollbackToSavepoint(const std::string& name)
{
    server_->rollbackToSavepoint(name);
    // PostgreSQL keeps a savepoint after rolling back to it, so it is released here; the name is
    // gone afterwards and a further rollback needs a new savepoint.
    server_->releaseSavepoint(name);
}

void PgDriver::createSequence(const SequenceDef& definition)
{
    server_->createSequence(definition);
}

bool PgDriver::sequenceExists(std::string_view name)
{
    return server_->sequenceExists(name);
}

void PgDriver::dropSequence(std::string_view name)
{
    server_->dropSequence(name);
}

std::int64_t PgDriver::nextval(std::string_view name)
{
    return server_->nextval(name);
}

void PgDriver::createTemporaryTable(std::string_view qualifiedName, const std::string& adaptedDdl)
{
    server_->defineSessionTable(qualifiedName, adaptedDdl);
}

bool PgDriver::createMissingSessionTables()
{
    return server_->createMissingSessionTables();
}

void PgDriver::runDefinition(const std::function<void()>& run)
{
    // The snapshot must be taken before the run, since what the definition created is worked out
    // against it. If the run throws, nothing is recorded.
    const auto before = server_->sessionObjects();
    run();
    server_->recordSessionObjects(before);
}

// Installing and removing routines and the in-place check need no work on this driver, so these
// calls succeed without touching the server.
void PgDriver::installRoutine(const RoutineDef&) {}

void PgDriver::uninstallRoutine(const std::string&, RoutineKind) {}

void PgDriver::checkInPlace(const std::string&) const {}

void PgDriver::copyFrom(Driver&)
{
    throw SqlError("Um banco de dados do servidor é copiado pelo servidor (CREATE DATABASE ... TEMPLATE), não por uma sessão.");
}

} // namespace db::postgresql
