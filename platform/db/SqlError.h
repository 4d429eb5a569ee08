#pragma once
// The error of every database operation: a message the user can act on, with the statement and
// the backend's own text kept for the error form and the log.

#include <stdexcept>
#include <string>

namespace db {

class SqlError : public std::runtime_error {
public:
    explicit SqlError(const std::string& message, std::string statement = {}, std::string detail = {},
                      int code = 0)
        : std::runtime_error(compose(message, statement)), cause_(message),
          statement_(std::move(statement)), detail_(std::move(detail)), code_(code)
    {
    }

    const std::string& cause() const { return cause_; }         // the message without the statement
    const std::string& statement() const { return statement_; } // the module's own SQL text
    const std::string& detail() const { return detail_; }       // backend text, bound values
    int code() const { return code_; }                          // SQLite result code, 0 if none

private:
    static std::string compose(const std::string& message, const std::string& statement)
    {
        if (statement.empty())
            return message;
        return message + "\nSQL: " + statement;
    }

    std::string cause_;
    std::string statement_;
    std::string detail_;
    int code_;
};

} // namespace db
