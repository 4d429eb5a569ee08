#pragma once
// The database component of the module: a name through which queries find it (matched without
// regard to case; the datasets that name none find the one made the default), a parameter list, and a connection that it either adopts from
// the host by handle (no connect event runs) or opens itself from its parameters (the
// after-connect event runs). Transactions are started, committed and rolled back here.

#include "db/Connection.h"
#include "db/Transaction.h" // db::TransactionGuard, the guard's earlier name

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// Something attached to a database that must close when the database closes (datasets).
class DatabaseClient {
public:
    virtual ~DatabaseClient() = default;
    virtual void closeForDatabase() = 0;
};

class Database {
public:
    explicit Database(std::string databaseName, std::string engineSession = "Default");
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& databaseName() const { return name_; }
    const std::string& engineSession() const { return engineSession_; }

    // The parameter list, one "NAME=value" line each. It cannot change while a handle is attached.
    const std::vector<std::string>& params() const { return params_; }
    void setParams(std::vector<std::string> lines);
    void setParamsText(std::string_view text); // lines separated by CR LF or LF
    // The value of the first line whose name matches (without regard to case); empty when absent.
    std::string param(std::string_view name) const;
    bool hasParam(std::string_view name) const;

    // Takes over an open connection. A connection of another engine session is refused.
    void adoptHandle(std::shared_ptr<Connection> connection);
    void detachHandle();
    // Opens a connection of its own from the parameter "PATH" (a database file) and "USER NAME",
    // then runs afterConnect; on failure of the event the connection is dropped again.
    void open();
    // Closes every attached dataset, then releases the connection (an adopted one stays open for
    // its owner).
    void close();
    void closeDataSets();

    bool connected() const { return connection_ != nullptr; }
    Connection& connection() const; // raises when not connected
    std::shared_ptr<Connection> connectionPtr() const { return connection_; }

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    std::function<void(Database&)> afterConnect;
    // How open() makes its connection; Connection::open when unset. The stand-in server sets it so
    // that a connection opened by a module has the stored packages, as a real server's session has.
    std::function<std::shared_ptr<Connection>(const std::string& path, const ConnectionOptions& options)> connector;

    void attach(DatabaseClient* client);
    void detach(DatabaseClient* client);

    // The database of that name, or nullptr.
    static Database* find(std::string_view name);
    // The database of that name; raises an error naming it when there is none. An empty name is
    // the default database.
    static Database& byName(std::string_view name);

    // Makes this the database of the datasets that name none (the module's data module does it
    // for its own). It stays so until another is made the default or this one ends.
    void makeDefault();
    static Database* defaultDatabase();

private:
    std::string name_;
    std::string engineSession_;
    std::vector<std::string> params_;
    std::shared_ptr<Connection> connection_;
    std::vector<DatabaseClient*> clients_;
};

} // namespace db
