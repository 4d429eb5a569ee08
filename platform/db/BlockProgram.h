#pragma once
// The parsed form of an anonymous block, as BlockParser builds it and BlockExecutor runs it. A
// block is parsed completely before any of it runs, so a block the runner cannot take runs nothing.

#include "db/Value.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace db {

struct RoutineDef;

// One argument value of a procedure call.
struct BlockExpr {
    enum class Kind {
        Bind,    // :NAME, also written back when the procedure changes the argument (OUT)
        Literal, // number, string, NULL, TRUE, FALSE
        Sysdate, // the server clock when the call runs
        User,    // the database user
        Sql,     // anything else, computed as SELECT <expr> FROM DUAL
    };
    Kind kind = Kind::Literal;
    std::string name;                // Bind: upper case, without the colon
    Value literal;                   // Literal
    std::string sql;                 // Sql: the query that computes it
    std::vector<std::string> params; // Sql: the bind names it uses, upper case
};

struct BlockArgument {
    std::size_t position = 0; // 0-based, after named notation was resolved
    BlockExpr expr;
};

struct BlockBody;

struct BlockStatement {
    enum class Kind { Call, Sql, Commit, Rollback, Null, Block, Raise };
    Kind kind = Kind::Null;
    std::size_t offset = 0; // where it starts in the block text
    std::string text;       // the statement as written (Sql: what is sent to the connection)
    std::vector<std::string> params; // Sql: the bind names it uses, upper case

    const RoutineDef* routine = nullptr; // Call
    std::vector<BlockArgument> args;     // Call
    std::size_t argCount = 0;            // Call: the length of the argument list passed

    std::unique_ptr<BlockBody> body; // Block
};

// BEGIN statements [EXCEPTION WHEN OTHERS THEN handler] END;
struct BlockBody {
    std::vector<BlockStatement> statements;
    bool hasHandler = false;
    std::vector<BlockStatement> handler;
};

} // namespace db
