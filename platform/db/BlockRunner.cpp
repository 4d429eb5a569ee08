/*
 * Runs or checks an anonymous block given as text. runBlock brings the bind names to one form, has
 * BlockParser build the whole program, hands it to BlockExecutor and turns whatever error comes
 * out into an SqlError carrying the block text. checkBlock parses the same way but, instead of
 * executing, prepares each SQL statement and computed argument. isAnonymousBlock tells such a text
 * from ordinary SQL.
 */
#include "db/BlockRunner.h"

#include "base/Text.h"
#include "db/Connection.h"
#include "db/SqlError.h"
#include "db/Statement.h"
#include "BlockExecutor.h"
#include "BlockParser.h"
#include "SqlTokenizer.h"

#include <set>

namespace db {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// One line of the statement for a message, blanks folded.
std::string shortStatement(std::string_view statement)
{
    std::string out;
    bool blank = false;
    for (char c : statement) {
        if (isBlank(c)) {
            // Set only once something was written, so leading blanks vanish; a trailing run is
            // never followed by a character and vanishes too.
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    constexpr std::size_t kLimit = 120;
    if (out.size() > kLimit)
        out = out.substr(0, kLimit) + "...";
    return out;
}

// Counts from 1; an offset past the end gives the last line.
std::size_t lineOf(std::string_view text, std::size_t offset)
{
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        line += text[i] == '\n' ? 1 : 0;
    return line;
}

// Walks nested blocks and their handlers as well, so a bad statement is found even in a handler
// that might rarely run.
void prepareStatements(Connection& conn, std::string_view block, const std::vector<BlockStatement>& statements)
{
    auto prepare = [&](const std::string& sql, std::size_t offset) {
        try {
            // A server reads a statement other than a query at its first run; here it reads it now.
            Statement(conn, sql).check();
        } catch (const SqlError& e) {
            throw SqlError("The anonymous block cannot run: the statement at " + SqlTokenizer::position(block, offset)
                               + " of the block does not prepare: " + e.cause(),
                           std::string(block), e.detail(), e.code(), e.category());
        }
    };
    for (const BlockStatement& st : statements) {
        if (st.kind == BlockStatement::Kind::Sql)
            prepare(st.text, st.offset);
        // An argument has no offset of its own, so an error in its query is placed at the call.
        for (const BlockArgument& a : st.args)
            if (a.expr.kind == BlockExpr::Kind::Sql)
                prepare(a.expr.sql, st.offset);
        if (st.body) {
            prepareStatements(conn, block, st.body->statements);
            prepareStatements(conn, block, st.body->handler);
        }
    }
}

// Yields the form the parser uses for bind names, so ":id" and "Id" both become ID.
std::string paramKey(std::string_view name)
{
    if (!name.empty() && name.front() == ':')
        name.remove_prefix(1);
    return upper(name);
}

} // namespace

bool isAnonymousBlock(std::string_view sql)
{
    bool block = false;
    // The first token decides; returning false ends the scan before a later token can overwrite
    // the result. Text without tokens is not a block.
    SqlTokenizer::scan(sql, SqlScan::Lenient, [&](const SqlToken& t) {
        block = t.kind == SqlToken::Kind::Identifier
            && (base::text::equalsIgnoreCase(t.text, "BEGIN") || base::text::equalsIgnoreCase(t.text, "DECLARE"));
        return false;
    });
    return block;
}

void runBlock(Connection& conn, std::string_view block, const std::vector<std::pair<std::string, Value>>& params)
{
    runBlock(conn, block, params, nullptr);
}

void runBlock(Connection& conn, std::string_view block, const std::vector<std::pair<std::string, Value>>& params,
              std::map<std::string, Value>* outValues)
{
    std::map<std::string, Value> values;
    for (const auto& [name, value] : params)
        values[paramKey(name)] = value;
    std::set<std::string> names;
    for (const auto& entry : values)
        names.insert(entry.first);

    // Outside the try below, so parse errors keep their own wording.
    const BlockBody program = BlockParser(conn, block, &names).parse();

    BlockExecutor executor(conn, values);
    try {
        executor.run(program);
    } catch (const BlockExecutor::Failure& f) {
        throw SqlError(f.cause + " (line " + std::to_string(lineOf(block, f.offset))
                           + " of the anonymous block: " + shortStatement(f.statement) + ")",
                       std::string(block), f.detail, f.code, f.category);
    } catch (const SqlError& e) {
        // Beginning or ending the block's unit of work failed (a busy database, for one).
        throw SqlError("The anonymous block could not complete: " + e.cause(), std::string(block), e.detail(),
                       e.code(), e.category());
    }
    if (!outValues)
        return;
    // Reached only after a successful run: when the block fails, outValues is left as it was, and
    // binds not passed to procedures are never added.
    for (const std::string& name : executor.written())
        (*outValues)[name] = values[name];
}

void checkBlock(Connection& conn, std::string_view block)
{
    // No values exist yet, so the null name set lets any bind name through.
    const BlockBody program = BlockParser(conn, block, nullptr).parse();
    prepareStatements(conn, block, program.statements);
    prepareStatements(conn, block, program.handler);
}

} // namespace db
