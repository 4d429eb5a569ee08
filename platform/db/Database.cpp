/*
 * Keeps the databases of a library in one list, where datasets look them up by name, and holds for
 * each the connection that its transaction calls pass on to. A connection comes in through
 * adoptHandle() or open(), and while it is there the parameters cannot change. Clients are held as
 * plain pointers in clients_; close() closes them first and releases the connection after that.
 */
#include "db/Database.h"

#include "base/Text.h"
#include "db/SqlError.h"

#include <algorithm>
#include <map>

namespace db {
namespace {

// The databases of this library by name. Each module library keeps its own list.
std::vector<Database*>& registry()
{
    // Built on the first call, so a static Database in another source file finds it ready. It is
    // also destroyed after such a database, whose destructor still needs it.
    static std::vector<Database*> list;
    return list;
}

Database*& defaultOne()
{
    static Database* database = nullptr;
    return database;
}

} // namespace

Database::Database(std::string databaseName, std::string engineSession)
    : name_(std::move(databaseName)), engineSession_(std::move(engineSession))
{
    registry().push_back(this);
}

Database::~Database()
{
    // An exception that left the destructor would end the program, so a client's failure to close
    // is swallowed and the database still leaves the list.
    try {
        closeDataSets();
    } catch (...) {
    }
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    if (defaultOne() == this)
        defaultOne() = nullptr;
}

void Database::setParams(std::vector<std::string> lines)
{
    if (connected())
        throw SqlError("The parameters of database " + name_ + " cannot change while it is connected");
    params_ = std::move(lines);
}

void Database::setParamsText(std::string_view text)
{
    // "A=1\r\n\r\nB=2" gives the lines "A=1", "" and "B=2". The blank one has no '=' and the
    // lookups pass over it.
    std::vector<std::string> lines;
    std::string current;
    for (char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The last line needs no LF at its end; a text that does end in LF gets no extra empty line.
    if (!current.empty())
        lines.push_back(current);
    setParams(std::move(lines));
}

std::string Database::param(std::string_view name) const
{
    for (const auto& line : params_) {
        auto eq = line.find('=');
        // The first '=' splits the line, so "PATH=a=b" has the value "a=b".
        if (eq != std::string::npos && base::text::equalsIgnoreCase(std::string_view(line).substr(0, eq), name))
            return line.substr(eq + 1);
    }
    return {};
}

bool Database::hasParam(std::string_view name) const
{
    // Tells a line such as "PATH=" from a missing one; param() returns an empty text for both.
    for (const auto& line : params_) {
        auto eq = line.find('=');
        if (eq != std::string::npos && base::text::equalsIgnoreCase(std::string_view(line).substr(0, eq), name))
            return true;
    }
    return false;
}

void Database::adoptHandle(std::shared_ptr<Connection> connection)
{
    // Both checks come before the move, so a refused handle leaves the present connection in
    // place.
    if (!connection)
        throw SqlError("Database " + name_ + ": no handle to adopt");
    if (!base::text::equalsIgnoreCase(connection->engineSession(), engineSession_))
        throw SqlError("Database " + name_ + ": the handle belongs to the engine session '"
                       + connection->engineSession() + "', not to '" + engineSession_ + "'");
    connection_ = std::move(connection);
}

void Database::detachHandle()
{
    // Unlike close(), this leaves the attached clients as they are.
    connection_.reset();
}

void Database::open()
{
    // An adopted or earlier connection is kept, and afterConnect does not run a second time.
    if (connected())
        return;
    std::string path = param("PATH");
    if (path.empty())
        throw SqlError("Database " + name_ + ": no PATH parameter to connect with");
    ConnectionOptions options;
    options.engineSession = engineSession_;
    if (hasParam("USER NAME"))
        options.user = upper(param("USER NAME"));
    connection_ = connector ? connector(path, options) : Connection::open(path, options);
    // connection_ is already set here, so the event can work through this database. If it raises,
    // the reset keeps connected() from reporting a session that was only half prepared.
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            connection_.reset();
            throw;
        }
    }
}

void Database::close()
{
    closeDataSets();
    connection_.reset();
}

void Database::closeDataSets()
{
    // A client may detach itself while closing.
    auto clients = clients_;
    // Closing one client may detach another that the copy still lists. Looking it up in clients_
    // again skips it, as its object may be gone by then.
    for (auto* c : clients)
        if (std::find(clients_.begin(), clients_.end(), c) != clients_.end())
            c->closeForDatabase();
}

Connection& Database::connection() const
{
    if (!connection_)
        throw SqlError("Database " + name_ + " is not connected");
    return *connection_;
}

void Database::startTransaction()
{
    connection().startTransaction();
}

void Database::commit()
{
    connection().commit();
}

void Database::rollback()
{
    connection().rollback();
}

bool Database::inTransaction() const
{
    return connection_ && connection_->inTransaction();
}

void Database::attach(DatabaseClient* client)
{
    // A client attached twice has one entry, so it is closed once and one detach() removes it.
    if (std::find(clients_.begin(), clients_.end(), client) == clients_.end())
        clients_.push_back(client);
}

void Database::detach(DatabaseClient* client)
{
    clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

Database* Database::find(std::string_view name)
{
    // Names need not be unique: the database registered first wins.
    for (auto* d : registry())
        if (base::text::equalsIgnoreCase(d->name_, name))
            return d;
    return nullptr;
}

Database& Database::byName(std::string_view name)
{
    if (name.empty()) {
        if (auto* d = defaultDatabase())
            return *d;
        throw SqlError("A dataset names no database, and no database is the default");
    }
    if (auto* d = find(name))
        return *d;
    throw SqlError("Unknown database: " + std::string(name));
}

void Database::makeDefault()
{
    defaultOne() = this;
}

Database* Database::defaultDatabase()
{
    return defaultOne();
}

} // namespace db
