#pragma once
// Parses an anonymous block of the subset the runner takes (see BlockRunner.h) into a BlockBody.
// Procedure names are resolved, DML is checked by the SQL adapter and every bind name is checked
// against the values given, all before anything runs, as the server compiles a block before it
// executes it. Anything outside the subset raises db::SqlError naming the construct and where
// it stands.

#include "BlockProgram.h"
#include "SqlTokenizer.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class Connection;

class BlockParser {
public:
    // `boundNames`: the names values were given for, upper case, without the colon; nullptr when
    // the block is only checked and its values come later.
    BlockParser(Connection& connection, std::string_view text, const std::set<std::string>* boundNames);

    BlockBody parse();

private:
    BlockBody parseBody(bool inHandler);
    std::vector<BlockStatement> parseStatements(bool inHandler);
    BlockStatement parseStatement(bool inHandler);
    BlockStatement parseSql(std::size_t start);
    BlockStatement parseCall(std::size_t start);
    BlockExpr parseExpr(std::size_t first, std::size_t last);
    void resolveArguments(BlockStatement& call, std::vector<std::pair<std::string, BlockExpr>> args,
                          std::size_t at);
    std::vector<std::string> paramsIn(std::size_t first, std::size_t last);
    void checkSql(const std::string& sql, std::size_t at);

    const SqlToken* peek(std::size_t ahead = 0) const;
    bool atWord(std::string_view word, std::size_t ahead = 0) const;
    bool atOperator(std::string_view op, std::size_t ahead = 0) const;
    void expectWord(std::string_view word, std::string_view after);
    void expectOperator(std::string_view op, std::string_view after);
    std::string slice(std::size_t first, std::size_t last) const; // source text of tokens [first, last)
    [[noreturn]] void fail(const std::string& message, std::size_t offset) const;
    [[noreturn]] void failHere(const std::string& message) const;

    Connection& conn_;
    std::string_view text_;
    const std::set<std::string>* bound_;
    std::vector<SqlToken> tokens_;
    std::size_t pos_ = 0;
};

} // namespace db
