/*
 * Runs every command of one libpq connection and turns its failures into SqlError. connect()
 * parses the address, opens the connection and sets the session up. Afterwards exec, execParams
 * and execPrepared pass their result through check(), which hands a failed one to raise();
 * pipeline() returns its results unchecked. The calls share one state, the held read: exec,
 * execParams, execPrepared and pipeline first end it with endHeldRead(), while fetchHeld,
 * closeHeld and execDropped call PQexec directly and leave that step out. A failure met while
 * ending a held read is stored until takeHeldFailure() is asked for that cursor.
 */
#include "db/postgresql/PgSession.h"

#include "db/HeldReads.h"

#include "db/SqlError.h"

namespace db::postgresql {
namespace {

// libpq ends its messages with a line break and may write several lines. Cutting at the first
// break and trimming spaces and carriage returns lets the text stand inside a one-line message.
std::string firstLine(std::string text)
{
    if (auto nl = text.find('\n'); nl != std::string::npos)
        text.resize(nl);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// What the system says of a failed call, in the user's words; another text stays as it was.
std::string systemReason(const std::string& text)
{
    static const std::pair<const char*, const char*> reasons[] = {
        {"No such file or directory", "o arquivo não existe"},
        {"Connection refused", "a conexão foi recusada"},
        {"Permission denied", "a permissão foi negada"},
        {"Connection timed out", "o tempo de espera acabou"},
        {"timeout expired", "o tempo de espera acabou"},
        {"Network is unreachable", "a rede não está ao alcance"},
        {"No route to host", "não há caminho até o servidor"},
    };
    // The whole text must match, so a longer message that merely contains one of these phrases
    // stays in English.
    for (const auto& [english, portuguese] : reasons)
        if (text == english)
            return portuguese;
    return text;
}

// A reason the server gave, in the user's words where it is one a user meets at the door (a wrong
// password, a database or login that is not there); another one is quoted as the server wrote it.
std::string serverReason(const std::string& text)
{
    // Takes the first quoted name after the known prefix, quotes included: from 'role "ana" does
    // not exist' it gives '"ana"'. Without a complete pair of quotes it gives an empty text, and
    // the message simply lacks the name.
    const auto quoted = [&](std::string_view before) {
        const std::size_t open = text.find('"', before.size());
        const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
        return close == std::string::npos ? std::string() : text.substr(open, close - open + 1);
    };
    if (text.rfind("password authentication failed for user ", 0) == 0)
        return "a senha do usuário " + quoted("password authentication failed for user ") + " não confere";
    if (text.rfind("database ", 0) == 0 && text.ends_with(" does not exist"))
        return "o banco " + quoted("database ") + " não existe no servidor";
    if (text.rfind("role ", 0) == 0 && text.ends_with(" does not exist"))
        return "o usuário " + quoted("role ") + " não existe no servidor";
    if (text.rfind("could not translate host name ", 0) == 0)
        return "o nome de servidor " + quoted("could not translate host name ") + " não foi encontrado";
    // The fallback keeps the server's wording, so a reason not listed above still reaches the
    // user.
    return "o servidor respondeu: " + text;
}

// libpq's connection failures read "connection to server ... failed: FATAL:  reason"; the reason
// is what a user can act on.
std::string connectionReason(const PGconn* conn)
{
    std::string text = firstLine(PQerrorMessage(conn));
    // Both the prefix and " failed: " are required. A message of another form, such as one about a
    // host name that could not be translated, skips this block and goes to serverReason() as it
    // is.
    if (auto failed = text.find(" failed: "); failed != std::string::npos && text.rfind("connection to server", 0) == 0) {
        // 'connection to server on socket "/run/x/.s.PGSQL.5432" failed: No such file or directory':
        // no server is reached there; a reason the server gave (FATAL: ...) comes alone.
        std::string reason = text.substr(failed + 9);
        const bool fromServer = reason.rfind("FATAL:", 0) == 0 || reason.rfind("ERROR:", 0) == 0;
        if (!fromServer) {
            // 21 is the length of "connection to server " and the 9 above that of " failed: ". So
            // 'connection to server at "srv", port 5432 failed: Connection refused' has the place
            // 'at "srv", port 5432' and ends as 'nenhum servidor responde em "srv", porta 5432 (a
            // conexão foi recusada)'.
            std::string place = text.substr(21, failed - 21); // 'on socket "..."', 'at "host" (::1), port 5432'
            if (place.rfind("on socket ", 0) == 0)
                place = "no socket " + place.substr(10);
            else if (place.rfind("at ", 0) == 0)
                place = "em " + place.substr(3);
            if (const auto port = place.find(", port "); port != std::string::npos)
                place.replace(port, 7, ", porta ");
            return "nenhum servidor responde " + place + " (" + systemReason(reason) + ")";
        }
        text = std::move(reason);
    }
    // The level has to go before serverReason(), which compares from the start of the text. The
    // two spaces after the colon belong to the prefix.
    for (const char* level : {"FATAL:  ", "ERROR:  "})
        if (text.rfind(level, 0) == 0)
            text.erase(0, std::string(level).size());
    return serverReason(text);
}

// Owns the option list of PQconninfoParse and frees it on every way out of connect(), the throwing
// ones included. The texts value() returns belong to that list and end with it.
struct Conninfo {
    PQconninfoOption* options = nullptr;
    ~Conninfo() { PQconninfoFree(options); }
    const char* value(std::string_view keyword) const
    {
        // The list ends with an entry whose keyword is null. A null result means either an unknown
        // keyword or one without a value.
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
    // These codes must be tested before class 40 below: 40P01 and 40001 belong to that class and
    // would otherwise come out as Aborted instead of Busy.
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
        // The user and password part ends at the first "/" or "?", so an @ in the path or the
        // query is not taken for its end. Within it the last @ and the first colon bound the
        // password: user:x@host/db becomes user:***@host/db. Without a colon before the @ nothing
        // is replaced.
        const std::size_t end = std::min(out.find_first_of("/?", start), out.size());
        const std::size_t at = out.rfind('@', end);
        if (at != std::string::npos && at >= start) {
            const std::size_t colon = out.find(':', start);
            if (colon != std::string::npos && colon < at)
                out.replace(colon + 1, at - colon - 1, "***");
        }
    }
    // Masks every occurrence, up to the next "&", space or the end of the text. The match is on
    // plain text, so a longer keyword ending in "password=", such as sslpassword=, is masked too.
    // Searching on from p + 1 passes the occurrence just handled, which keeps the loop finite.
    for (std::size_t p = out.find("password="); p != std::string::npos; p = out.find("password=", p + 1)) {
        const std::size_t value = p + 9;
        const std::size_t end = std::min(out.find_first_of("& ", value), out.size());
        out.replace(value, end - value, "***");
    }
    return out;
}

std::unique_ptr<PgSession> PgSession::connect(const std::string& url, const std::string& password)
{
    const std::string where = "O banco de dados " + displayUrl(url);
    Conninfo parsed;
    char* parseError = nullptr;
    parsed.options = PQconninfoParse(url.c_str(), &parseError);
    if (!parsed.options) {
        // libpq's own text ("invalid URI query parameter: \"hots\"") stays in the detail.
        const std::string why = parseError ? "libpq: " + firstLine(parseError) : std::string();
        PQfreemem(parseError);
        throw SqlError(where + " não pôde ser aberto: o endereço não é um endereço postgresql:// válido.", {}, why);
    }
    // The parser fills this option from user:password@ as well as from a password= parameter, so
    // one test covers both forms. An empty password is let through.
    if (const char* p = parsed.value("password"); p && *p)
        throw SqlError(where + " não pôde ser aberto: o endereço contém uma senha. Dê a senha do servidor na "
                               "configuração (KELVO_DB_PASSWORD_FILE, ou o arquivo kelvo/db-password na pasta de "
                               "configuração do usuário), nunca no endereço.");

    // Later keywords win over the address's: the password and the encoding are the engine's;
    // the time-out before it is a default the address may change.
    const char* keywords[] = {"connect_timeout", "dbname", "client_encoding", "application_name", "password", nullptr};
    const char* values[] = {"10", url.c_str(), "UTF8", "kelvo", password.empty() ? nullptr : password.c_str(), nullptr};
    // libpq reads the keywords up to the first null, so with no password given the list ends after
    // application_name. The connection can then still take a password from libpq's other sources,
    // such as PGPASSWORD or the password file.
    if (password.empty())
        keywords[4] = nullptr;
    // The last argument, 1, makes libpq expand the address given as dbname into its parts.
    // Position in the list decides: connect_timeout stands before it and yields to the address,
    // while client_encoding and what follows override it.
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    if (!conn)
        throw SqlError(where + " não pôde ser aberto: falta memória.");
    if (PQstatus(conn) != CONNECTION_OK) {
        // Everything the messages need is read before PQfinish(), which frees the connection and
        // its error text.
        const bool wrongPassword = std::string_view(PQerrorMessage(conn)).find("password authentication failed") != std::string_view::npos;
        const std::string why = connectionReason(conn);
        const bool noPassword = PQconnectionNeedsPassword(conn) && password.empty();
        PQfinish(conn);
        if (noPassword)
            throw SqlError(where + " pede uma senha, e a configuração não dá nenhuma (KELVO_DB_PASSWORD_FILE, ou o "
                                   "arquivo kelvo/db-password na pasta de configuração do usuário).");
        if (wrongPassword)
            throw SqlError(where + " recusou a senha da configuração: " + why + ".");
        throw SqlError(where + " não pôde ser aberto: " + why + ".");
    }
    // From here the session owns the connection, so a throw below, for an old server or a failed
    // SET, closes it through the destructor.
    std::unique_ptr<PgSession> session(new PgSession(conn, displayUrl(url)));
    // libpq gives the version as one number, major times 10000 plus minor: 150000 is 15.0, and
    // 140011 is shown as 14.
    if (PQserverVersion(conn) < 150000)
        throw SqlError("O servidor do banco de dados " + displayUrl(url) + " roda o PostgreSQL "
                       + std::to_string(PQserverVersion(conn) / 10000) + "; o programa precisa da versão 15 ou mais nova.");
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
    // The registration made by holdReadFor() holds a callback on this object, so it is withdrawn
    // before the object goes.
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
        // For example 23505 gives 2·36^4 + 3·36^3 + 5·36^2 + 0·36 + 5 = 3505685. The largest
        // value, ZZZZZ, is 60466175 and fits an int. Lower-case letters are not accepted and give
        // 0, as does a text of another length.
        code = code * 36 + digit;
    }
    return code;
}

ServerError PgSession::errorOf(const PGresult* result, const PGconn* conn)
{
    ServerError e;
    // Without a result there are no fields to read. The connection's message is all there is, and
    // the SQLSTATE stays empty.
    if (!result) {
        e.message = firstLine(PQerrorMessage(conn));
        return e;
    }
    // PQresultErrorField returns null for a field the server did not send, and its text lives only
    // as long as the result. Hence the copy, with an empty string for null.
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
        e.message = "a conexão com o servidor caiu: " + firstLine(PQerrorMessage(conn));
    return e;
}

void PgSession::raise(const PGresult* result, std::string_view statement, std::string_view serverText) const
{
    ServerError e = errorOf(result, conn_);
    if (e.message.empty())
        e.message = "o servidor informou um erro sem mensagem";
    // Only a failure without a SQLSTATE is reworded as a lost connection. When the server sent an
    // error of its own before the connection went, that message stays.
    if (PQstatus(conn_) != CONNECTION_OK && e.sqlstate.empty())
        e.message = "a conexão com o banco de dados " + url_ + " caiu: " + e.message;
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
    // The error names the module's statement when there is one and otherwise the text sent to the
    // server, which the detail carries as well.
    throw SqlError(e.message, std::string(statement.empty() ? serverText : statement), detail, code,
                   categoryOf(e.sqlstate));
}

bool PgSession::succeeded(const PgResult& result)
{
    // An empty query counts as success. A null result and any other status fail,
    // PGRES_PIPELINE_ABORTED among them, so check() also raises for a command skipped after an
    // earlier failure in a pipeline.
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
    // The held read has to end first: otherwise this command would run inside the transaction the
    // session opened for the cursor and would share its COMMIT or ROLLBACK.
    endHeldRead();
    const std::string text(sql);
    return check(PgResult(PQexec(conn_, text.c_str())), sql, statement);
}

namespace {

// Parallel arrays in the form libpq takes. The values point into the given parameters, which must
// therefore outlive this object and stay unchanged until the call is made. A null pointer is how
// libpq is told of an SQL NULL, which keeps it apart from an empty text.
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
    // No types are passed, since they were fixed when the statement was prepared. The server's
    // text is not known here either, so the module's statement stands in both places of an error.
    return check(PgResult(PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()), a.values.data(),
                                         a.lengths.data(), a.formats.data(), 0)),
                 statement, statement);
}

std::vector<PgResult> PgSession::pipeline(const std::vector<Command>& commands)
{
    auto lost = [&](const char* what) {
        throw SqlError("a conexão com o banco de dados " + url_ + " falhou ao " + what + ": "
                       + firstLine(PQerrorMessage(conn_)));
    };
    endHeldRead();
    if (!PQenterPipelineMode(conn_))
        lost("começar um lote de comandos");
    std::vector<ParamArrays> arrays;
    arrays.reserve(commands.size());
    bool sent = true;
    for (const Command& c : commands) {
        const ParamArrays& a = arrays.emplace_back(c.params);
        const int n = static_cast<int>(c.params.size());
        // Three kinds of command: without a name the text runs directly; with a name and a text it
        // is only prepared; with a name alone the prepared statement runs with these values.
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
    // The sync marks the end of the batch and sends what is still buffered. After a failed command
    // the server skips the rest up to this point, and outside a transaction block the commands
    // before it commit or roll back together.
    if (!sent || !PQpipelineSync(conn_)) {
        PQexitPipelineMode(conn_);
        lost("enviar um lote de comandos");
    }
    std::vector<PgResult> results;
    results.reserve(commands.size());
    // Results are read in the order of sending, one per command, so results[i] belongs to
    // commands[i]. A failed command's result is stored like the others and not raised.
    for (std::size_t i = 0; i < commands.size(); ++i) {
        PgResult r(PQgetResult(conn_));
        if (!r)
            lost("ler os resultados de um lote de comandos");
        // Each command's results end with a null one.
        while (PGresult* extra = PQgetResult(conn_))
            PQclear(extra);
        results.push_back(std::move(r));
    }
    // The sync point has a result of its own after those of the commands. It must be read before
    // pipeline mode can be left.
    PgResult sync(PQgetResult(conn_));
    if (!sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC)
        lost("terminar um lote de comandos");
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
    // The connection is inside a transaction during a held read, but that BEGIN was the session's
    // own. Reporting it would make callers treat it as one the program opened.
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
    // The name is cleared before anything else, so a second call returns at once. The COMMIT goes
    // straight to PQexec, because exec() would raise on failure and this function must not.
    const std::string cursor = std::exchange(heldCursor_, {});
    db::releaseRead(this);
    PgResult r(PQexec(conn_, "COMMIT"));
    if (succeeded(r))
        return;
    // The server computes and keeps the rest of the cursor's rows at the COMMIT: a row that fails
    // there fails the cursor, which says so when it is read next.
    try {
        // raise() is used here only to build the complete error, with its category, code and the
        // cursor's own statement. The catch keeps it for the cursor. There is one place for such a
        // failure, so a later one replaces it.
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
    // Unlike exec(), this does not end the held read, since the FETCH needs its transaction open.
    // On failure the name is cleared first, so that inTransaction() goes back to reporting the
    // connection's real state.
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
    // Closing the cursor before the COMMIT spares the server from computing and storing the rows
    // nobody will read, as it does for a WITH HOLD cursor still open at that point.
    const std::string sql = "CLOSE " + std::exchange(heldCursor_, {}) + "; COMMIT";
    db::releaseRead(this);
    if (ok())
        execDropped(sql);
}

std::optional<SqlError> PgSession::takeHeldFailure(const std::string& cursor)
{
    // A failure belonging to another cursor stays stored. Once handed over it is cleared, so the
    // same error is not reported twice.
    if (!heldFailure_ || failedCursor_ != cursor)
        return std::nullopt;
    failedCursor_.clear();
    return std::exchange(heldFailure_, std::nullopt);
}

} // namespace db::postgresql
