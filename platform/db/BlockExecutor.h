#pragma once
// Runs a parsed anonymous block on a connection, with the server's rules: a failed statement
// changes nothing; EXCEPTION WHEN OTHERS handles an error of any statement of its block and the
// work done before the error stays; an error that leaves the block undoes the block's work since
// its start or its last COMMIT/ROLLBACK (the block is one statement for its caller). A block run
// outside a transaction commits its work at the end, as every statement outside one does.

#include "BlockProgram.h"
#include "db/SqlError.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace db {

class Connection;

class BlockExecutor {
public:
    // The error of one statement of the block, kept until a handler takes it or it leaves the block.
    struct Failure {
        std::string cause;
        std::string detail;
        int code = 0;
        std::size_t offset = 0; // the failed statement's place in the block text
        std::string statement;
        SqlError::Category category = SqlError::Category::Other;
    };

    // `values`: bind values by upper-case name; procedures' OUT arguments are written into it.
    BlockExecutor(Connection& connection, std::map<std::string, Value>& values);

    // Throws Failure when an error leaves the block.
    void run(const BlockBody& body);

    // The bind names that procedures received as arguments and may have written.
    const std::set<std::string>& written() const { return written_; }

private:
    void runBody(const BlockBody& body);
    void runStatements(const std::vector<BlockStatement>& statements);
    void runStatement(const BlockStatement& st);
    void call(const BlockStatement& st);
    void runSql(const BlockStatement& st);
    Value evaluate(const BlockExpr& e);

    void mark();
    void release();
    void undo();
    void keepTransaction();

    Connection& conn_;
    std::map<std::string, Value>& values_;
    std::set<std::string> written_;
    std::vector<Failure> handling_; // the errors whose handlers are running, innermost last
    bool ownsTransaction_ = false;
};

} // namespace db
