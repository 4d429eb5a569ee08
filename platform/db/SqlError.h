#pragma once
// The error of every database operation: a message the user can act on, with the statement and
// the backend's own text kept for the error form and the log, and a category that says what
// kind of failure it was whatever the backend.

#include <stdexcept>
#include <string>

namespace db {

class SqlError : public std::runtime_error {
public:
    enum class Category {
        Other,
        Constraint,   // a key, NOT NULL or check constraint refused the change
        Busy,         // another session holds the lock for longer than the wait
        Aborted,      // the statement was ended under way (a rollback on its connection)
        NoSuchObject, // an unknown table, column, function or sequence
        Syntax,       // a text the backend or the adapter cannot read
        Stale,        // the stored row is no longer the one a dataset's record was read from
    };

    explicit SqlError(const std::string& message, std::string statement = {}, std::string detail = {},
                      int code = 0, Category category = Category::Other)
        : std::runtime_error(compose(message, statement)), cause_(message),
          statement_(std::move(statement)), detail_(std::move(detail)), code_(code), category_(category)
    {
    }

    const std::string& cause() const { return cause_; }         // the message without the statement
    const std::string& statement() const { return statement_; } // the module's own SQL text
    const std::string& detail() const { return detail_; }       // backend code and text, bound values
    int code() const { return code_; }                          // the backend's own code, 0 if none
    Category category() const { return category_; }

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
    Category category_;
};

} // namespace db
