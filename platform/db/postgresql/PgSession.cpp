#include "db/postgresql/PgSession.h"

#include "db/HeldReads.h"

#include "db/SqlError.h"

namespace db::postgresql {
namespace {

std::string firstLine(std::string text)
{
    if (auto nl = text.find('\n'); nl != std::string::npos)
        text.resize(nl);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// libpq's connection failures read "connection to server ... failed: FATAL:  reason"; the reason
// is what a user can act on.
std::string connectionReason(const PGconn* conn)
{
    std::string text = firstLine(PQerrorMessage(conn));
    if (auto failed = text.find(" failed: "); failed != std::string::npos && text.rfind("connection to server", 0) == 0) {
        // 'connection to server on socket "/run/x/.s.PGSQL.5432" failed: No such file or directory':
        // no server is reached there; a reason the server gave (FATAL: ...) comes alone.
        std::string reason = text.substr(failed + 9);
        const bool fromServer = reason.rfind("FATAL:", 0) == 0 || reason.rfind("ERROR:", 0) == 0;
        if (!fromServer)
            return "no server answers " + text.substr(21, failed - 21) + " (" + reason + ")";
        text = std::move(reason);
    }
    for (const char* level : {"FATAL:  ", "ERROR:  "})
        if (text.rfind(level, 0) == 0)
            text.erase(0, std::string(level).size());
    return text;
}

struct Conninfo {
    PQconninfoOption* options = nullptr;
    ~Conninfo() { PQconninfoFree(options); }
    const char* value(std::string_view keyword) const
    {
        for (auto* o = options; o && o->keyword; ++o)
            if (keyword == o->keyword)
                return o->val;
        return nullptr;
    }
};

} // namespace

SqlError::Category categoryOf(std::string_view sqlstate)
{
    using C = SqlError::Category;
    if (sqlstate.size() != 5)
        return C::Other;
    const std::string_view cls = sqlstate.substr(0, 2);
    if (cls == "23")
        return C::Constraint; // integrity constraint violation
    if (sqlstate == "55P03" || sqlstate == "40P01" || sqlstate == "40001")
        return C::Busy; // lock not available, deadlock, serialization failure: another session's lock
    if (sqlstate == "57014" || sqlstate == "25P02" || cls == "40")
        return C::Aborted; // cancelled, in a failed transaction, rolled back
    if (sqlstate == "42P01" || sqlstate == "42703" || sqlstate == "42883" || sqlstate == "42704"
        || sqlstate == "3F000" || sqlstate == "42P02")
        return C::NoSuchObject;
    if (sqlstate == "42601" || sqlstate == "42602" || sqlstate == "42000")
        return C::Syntax;
    return C::Other;
}

bool isServerUrl(std::string_view name)
{
    return name.rfind("postgresql://", 0) == 0 || name.rfind("postgres://", 0) == 0;
}

std::string displayUrl(std::string_view url)
{
    std::string out(url);
    const std::size_t scheme = out.find("://");
    if (scheme != std::string::npos) {
        const std::size_t start = scheme + 3;
        const std::size_t end = std::min(out.find_first_of("/?", start), out.size());
        const std::size_t at = out.rfind('@', end);
        if (at != std::string::npos && at >= start) {
            const std::size_t colon = out.find(':', start);
            if (colon != std::string::npos && colon < at)
                out.replace(colon + 1, at - colon - 1, "***");
        }
    }
    for (std::size_t p = out.find("password="); p != std::string::npos; p = out.find("password=", p + 1)) {
        const std::size_t value = p + 9;
        const std::size_t end = std::min(out.find_first_of("& ", value), out.size());
        out.replace(value, end - value, "***");
    }
    return out;
}

std::unique_ptr<PgSession> PgSession::connect(const std::string& url, const std::string& password)
{
    const std::string where = "The server database " + displayUrl(url);
    Conninfo parsed;
    char* parseError = nullptr;
    parsed.options = PQconninfoParse(url.c_str(), &parseError);
    if (!parsed.options) {
        std::string why = parseError ? firstLine(parseError) : "it is no valid address";
        PQfreemem(parseError);
        throw SqlError(where + " cannot be opened: " + why);
    }
    if (const char* p = parsed.value("password"); p && *p)
        throw SqlError(where + " cannot be opened: the address holds a password. Give the server's password in "
                               "the setting (KELVO_DB_PASSWORD_FILE, or the file kelvo/db-password in the user's "
                               "configuration folder), never in the address.");

    // Later keywords win over the address's: the password and the encoding are the engine's;
    // the time-out before it is a default the address may change.
    const char* keywords[] = {"connect_timeout", "dbname", "client_encoding", "application_name", "password", nullptr};
    const char* values[] = {"10", url.c_str(), "UTF8", "kelvo", password.empty() ? nullptr : password.c_str(), nullptr};
    if (password.empty())
        keywords[4] = nullptr;
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    if (!conn)
        throw SqlError(where + " cannot be opened: out of memory");
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string why = connectionReason(conn);
        const bool noPassword = PQconnectionNeedsPassword(conn) && password.empty();
        PQfinish(conn);
        if (noPassword)
            throw SqlError(where + " asks for a password, and the setting gives none (KELVO_DB_PASSWORD_FILE, or "
                                   "the file kelvo/db-password in the user's configuration folder)");
        if (why.find("password authentication failed") != std::string::npos)
            throw SqlError(where + " refused the password of the setting: " + why);
        throw SqlError(where + " cannot be opened: " + why);
    }
    std::unique_ptr<PgSession> session(new PgSession(conn, displayUrl(url)));
    if (PQserverVersion(conn) < 150000)
        throw SqlError(where + " runs PostgreSQL " + std::to_string(PQserverVersion(conn) / 10000)
                       + "; the program needs version 15 or later");
    // Dates and numbers in the forms the driver reads; the zone of timestamps is no part of an
    // Oracle DATE. The engine's schema stands before pg_catalog, so that its operators (Oracle's
    // date arithmetic, || with NULL as empty text) win over the built-in ones.
    session->exec("SET DateStyle = 'ISO, YMD'; SET IntervalStyle = 'postgres'; SET TimeZone = 'UTC'; "
                  "SET extra_float_digits = 1; SET client_min_messages = 'warning'; "
                  "SET standard_conforming_strings = on; SET bytea_output = 'hex'; "
                  "SET search_path = kelvo_engine, pg_catalog, public");
    return session;
}

PgSession::~PgSession()
{
    db::releaseRead(this);
    PQfinish(conn_);
}

int sqlstateCode(std::string_view sqlstate)
{
    if (sqlstate.size() != 5)
        return 0;
    int code = 0;
    for (char c : sqlstate) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'Z')
            digit = c - 'A' + 10;
        else
            return 0;
        code = code * 36 + digit;
    }
    return code;
}

ServerError PgSession::errorOf(const PGresult* result, const PGconn* conn)
{
    ServerError e;
    if (!result) {
        e.message = firstLine(PQerrorMessage(conn));
        return e;
    }
    auto field = [&](int code) {
        const char* v = PQresultErrorField(result, code);
        return std::string(v ? v : "");
    };
    e.sqlstate = field(PG_DIAG_SQLSTATE);
    e.message = field(PG_DIAG_MESSAGE_PRIMARY);
    if (e.message.empty())
        e.message = firstLine(PQresultErrorMessage(result));
    e.detail = field(PG_DIAG_MESSAGE_DETAIL);
    const std::string hint = field(PG_DIAG_MESSAGE_HINT);
    if (!hint.empty())
        e.detail += (e.detail.empty() ? "" : " ") + ("HINT: " + hint);
    if (e.message.empty() && PQstatus(conn) != CONNECTION_OK)
        e.message = "the connection to the server was lost: " + firstLine(PQerrorMessage(conn));
    return e;
}

void PgSession::raise(const PGresult* result, std::string_view statement, std::string_view serverText) const
{
    ServerError e = errorOf(result, conn_);
    if (e.message.empty())
        e.message = "the server reported an error without a message";
    if (PQstatus(conn_) != CONNECTION_OK && e.sqlstate.empty())
        e.message = "the connection to the server database " + url_ + " was lost: " + e.message;
    // A value beyond a NUMERIC(p,s) column's precision is named as Oracle names it, as the
    // embedded file names it.
    if (e.sqlstate == "22003" && e.message == "numeric field overflow")
        e.message = "ORA-01438: value larger than specified precision allowed for this column";
    // The engine's code is a number: the SQLSTATE's five characters (0-9, A-Z) read in base 36,
    // written in the detail beside the SQLSTATE itself.
    const int code = sqlstateCode(e.sqlstate);
    std::string detail = "PostgreSQL SQLSTATE " + (e.sqlstate.empty() ? std::string("none") : e.sqlstate);
    if (code != 0)
        detail += " (code " + std::to_string(code) + ")";
    if (!e.detail.empty())
        detail += "; " + e.detail;
    if (!serverText.empty())
        detail += "; PostgreSQL text: " + std::string(serverText);
    throw SqlError(e.message, std::string(statement.empty() ? serverText : statement), detail, code,
                   categoryOf(e.sqlstate));
}

bool PgSession::succeeded(const PgResult& result)
{
    if (!result)
        return false;
    const ExecStatusType status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
}

PgResult PgSession::check(PgResult result, std::string_view sql, std::string_view statement) const
{
    if (succeeded(result))
        return result;
    raise(result.get(), statement, sql);
}

PgResult PgSession::exec(std::string_view sql, std::string_view statement)
{
    endHeldRead();
    const std::string text(sql);
    return check(PgResult(PQexec(conn_, text.c_str())), sql, statement);
}

namespace {

struct ParamArrays {
    std::vector<unsigned> types;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;

    explicit ParamArrays(const std::vector<PgParam>& params)
    {
        for (const PgParam& p : params) {
            types.push_back(p.type);
            values.push_back(p.null ? nullptr : p.text.c_str());
            lengths.push_back(static_cast<int>(p.text.size()));
            formats.push_back(p.binary ? 1 : 0);
        }
    }
};

} // namespace

PgResult PgSession::execParams(std::string_view sql, const std::vector<PgParam>& params, std::string_view statement)
{
    endHeldRead();
    const std::string text(sql);
    ParamArrays a(params);
    return check(PgResult(PQexecParams(conn_, text.c_str(), static_cast<int>(params.size()), a.types.data(),
                                       a.values.data(), a.lengths.data(), a.formats.data(), 0)),
                 sql, statement);
}

PgResult PgSession::execPrepared(const std::string& name, const std::vector<PgParam>& params, std::string_view statement)
{
    endHeldRead();
    ParamArrays a(params);
    return check(PgResult(PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()), a.values.data(),
                                         a.lengths.data(), a.formats.data(), 0)),
                 statement, statement);
}

std::vector<PgResult> PgSession::pipeline(const std::vector<Command>& commands)
{
    auto lost = [&](const char* what) {
        throw SqlError("the connection to the server database " + url_ + " failed while " + what + ": "
                       + firstLine(PQerrorMessage(conn_)));
    };
    endHeldRead();
    if (!PQenterPipelineMode(conn_))
        lost("starting a batch of commands");
    std::vector<ParamArrays> arrays;
    arrays.reserve(commands.size());
    bool sent = true;
    for (const Command& c : commands) {
        const ParamArrays& a = arrays.emplace_back(c.params);
        const int n = static_cast<int>(c.params.size());
        if (c.prepared.empty())
            sent = PQsendQueryParams(conn_, c.sql.c_str(), n, a.types.data(), a.values.data(), a.lengths.data(),
                                     a.formats.data(), 0);
        else if (!c.sql.empty())
            sent = PQsendPrepare(conn_, c.prepared.c_str(), c.sql.c_str(), n, a.types.data());
        else
            sent = PQsendQueryPrepared(conn_, c.prepared.c_str(), n, a.values.data(), a.lengths.data(),
                                       a.formats.data(), 0);
        if (!sent)
            break;
    }
    if (!sent || !PQpipelineSync(conn_)) {
        PQexitPipelineMode(conn_);
        lost("sending a batch of commands");
    }
    std::vector<PgResult> results;
    results.reserve(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        PgResult r(PQgetResult(conn_));
        if (!r)
            lost("reading the results of a batch of commands");
        // Each command's results end with a null one.
        while (PGresult* extra = PQgetResult(conn_))
            PQclear(extra);
        results.push_back(std::move(r));
    }
    PgResult sync(PQgetResult(conn_));
    if (!sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC)
        lost("ending a batch of commands");
    PQexitPipelineMode(conn_);
    return results;
}

void PgSession::execDropped(const std::string& sql) noexcept
{
    PQclear(PQexec(conn_, sql.c_str()));
}

void PgSession::deallocate(const std::string& name) noexcept
{
    if (ok())
        execDropped("DEALLOCATE " + name);
}

bool PgSession::inTransaction() const
{
    if (!heldCursor_.empty())
        return false;
    const PGTransactionStatusType s = PQtransactionStatus(conn_);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

void PgSession::holdReadFor(const std::string& cursor, std::string statement)
{
    heldCursor_ = cursor;
    heldStatement_ = std::move(statement);
    db::holdRead(this, [this] { endHeldRead(); });
}

void PgSession::endHeldRead() noexcept
{
    if (heldCursor_.empty())
        return;
    const std::string cursor = std::exchange(heldCursor_, {});
    db::releaseRead(this);
    PgResult r(PQexec(conn_, "COMMIT"));
    if (succeeded(r))
        return;
    // The server computes and keeps the rest of the cursor's rows at the COMMIT: a row that fails
    // there fails the cursor, which says so when it is read next.
    try {
        raise(r.get(), heldStatement_, "COMMIT");
    } catch (const SqlError& e) {
        failedCursor_ = cursor;
        heldFailure_ = e;
    }
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE)
        execDropped("ROLLBACK");
}

PgResult PgSession::fetchHeld(const std::string& sql, std::string_view statement)
{
    PgResult r(PQexec(conn_, sql.c_str()));
    if (succeeded(r))
        return r;
    heldCursor_.clear();
    db::releaseRead(this);
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE)
        execDropped("ROLLBACK");
    raise(r.get(), statement, sql);
}

void PgSession::closeHeld() noexcept
{
    if (heldCursor_.empty())
        return;
    const std::string sql = "CLOSE " + std::exchange(heldCursor_, {}) + "; COMMIT";
    db::releaseRead(this);
    if (ok())
        execDropped(sql);
}

std::optional<SqlError> PgSession::takeHeldFailure(const std::string& cursor)
{
    if (!heldFailure_ || failedCursor_ != cursor)
        return std::nullopt;
    failedCursor_.clear();
    return std::exchange(heldFailure_, std::nullopt);
}

} // namespace db::postgresql
