#include "db/Script.h"

#include "base/Text.h"
#include "db/SqlError.h"
#include "SqlTokenizer.h"

namespace db {
namespace {

using base::text::trim;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Whether the token is a '/' alone on its line, which ends the statement or block before it.
bool isSlashLine(std::string_view script, const SqlToken& t)
{
    if (!t.isOperator("/"))
        return false;
    const std::size_t before = script.rfind('\n', t.offset);
    const std::size_t from = before == std::string_view::npos ? 0 : before + 1;
    const std::size_t after = script.find('\n', t.end());
    const std::size_t to = after == std::string_view::npos ? script.size() : after;
    return trim(script.substr(from, to - from)) == "/";
}

// Where the line of a ';' ending at `from` ends when nothing but blanks and comments that close
// on that line follow it there (the ';' is then the last code of its line), or npos. The gap up to `next`,
// the following token's offset, holds only blanks and comments.
std::size_t endOfLineAfter(std::string_view script, std::size_t from, std::size_t next)
{
    std::size_t i = from;
    while (i < next) {
        if (script[i] == '\n')
            return i;
        if (isBlank(script[i])) {
            ++i;
        } else if (script.compare(i, 2, "--") == 0) {
            const std::size_t nl = script.find('\n', i);
            return nl == std::string_view::npos ? script.size() : nl;
        } else if (script.compare(i, 2, "/*") == 0) {
            // A comment that goes on to the next line leaves the line's end inside it.
            const std::size_t close = script.find("*/", i + 2);
            if (close == std::string_view::npos || script.substr(i, close - i).find('\n') != std::string_view::npos)
                return std::string_view::npos;
            i = close + 2;
        } else {
            return std::string_view::npos;
        }
    }
    return next == script.size() ? script.size() : std::string_view::npos;
}

} // namespace

std::vector<ScriptStatement> splitScript(std::string_view script)
{
    std::vector<SqlToken> tokens;
    try {
        tokens = SqlTokenizer::tokenize(script);
    } catch (const SqlError& e) {
        throw SqlError("The script cannot be split into statements: " + e.cause());
    }

    std::vector<ScriptStatement> out;
    std::size_t start = 0;      // where the current statement's text begins
    std::size_t first = 0;      // its first token, when it has one
    bool haveFirst = false;
    bool block = false;
    int line = 1;               // line of `lineAt`
    std::size_t lineAt = 0;
    auto lineOf = [&](std::size_t offset) {
        for (; lineAt < offset; ++lineAt)
            line += script[lineAt] == '\n' ? 1 : 0;
        return line;
    };
    auto flush = [&](std::size_t end) {
        if (haveFirst && end > start)
            out.push_back({std::string(trim(script.substr(start, end - start))), lineOf(tokens[first].offset)});
        haveFirst = false;
        block = false;
    };

    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const SqlToken& t = tokens[k];
        if (isSlashLine(script, t)) {
            const std::size_t before = script.rfind('\n', t.offset);
            flush(before == std::string_view::npos ? 0 : before);
            const std::size_t after = script.find('\n', t.end());
            start = after == std::string_view::npos ? script.size() : after + 1;
            continue;
        }
        if (!haveFirst) {
            haveFirst = true;
            first = k;
            block = t.kind == SqlToken::Kind::Identifier
                && (base::text::equalsIgnoreCase(t.text, "BEGIN") || base::text::equalsIgnoreCase(t.text, "DECLARE"));
        }
        if (block || !t.isOperator(";"))
            continue;
        const std::size_t next = k + 1 < tokens.size() ? tokens[k + 1].offset : script.size();
        const std::size_t lineEnd = endOfLineAfter(script, t.end(), next);
        if (lineEnd == std::string_view::npos)
            continue;
        // The statement ends at its semicolon; a comment after it on the line is dropped.
        flush(t.offset);
        start = lineEnd == script.size() ? lineEnd : lineEnd + 1;
    }
    flush(script.size());
    return out;
}

} // namespace db
