#include "SqlArithmetic.h"

#include "db/SqlError.h"

#include <string_view>
#include <unordered_set>

namespace db {

namespace {

using Kind = SqlToken::Kind;
constexpr std::size_t npos = static_cast<std::size_t>(-1);

// Words that never stand for a value: Oracle's reserved words (less NULL, SYSDATE, USER, UID,
// ROWID, ROWNUM and LEVEL, which are values) and the keywords of the clauses around
// expressions. A + or - after one of them is a sign (WHERE -A > 0, THEN -1), and an expression
// ends before one of them.
const std::unordered_set<std::string_view>& keywords()
{
    static const std::unordered_set<std::string_view> words{
        "ACCESS", "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUDIT", "BETWEEN", "BY", "CHAR", "CHECK",
        "CLUSTER", "COLUMN", "COMMENT", "COMPRESS", "CONNECT", "CREATE", "CURRENT", "DATE", "DECIMAL", "DEFAULT",
        "DELETE", "DESC", "DISTINCT", "DROP", "ELSE", "EXCLUSIVE", "EXISTS", "FILE", "FLOAT", "FOR", "FROM",
        "GRANT", "GROUP", "HAVING", "IDENTIFIED", "IMMEDIATE", "IN", "INCREMENT", "INDEX", "INITIAL", "INSERT",
        "INTEGER", "INTERSECT", "INTO", "IS", "LIKE", "LOCK", "LONG", "MAXEXTENTS", "MINUS", "MLSLABEL", "MODE",
        "MODIFY", "NOAUDIT", "NOCOMPRESS", "NOT", "NOWAIT", "NUMBER", "OF", "OFFLINE", "ON", "ONLINE", "OPTION",
        "OR", "ORDER", "PCTFREE", "PRIOR", "PRIVILEGES", "PUBLIC", "RAW", "RENAME", "RESOURCE", "REVOKE", "ROW",
        "ROWS", "SELECT", "SESSION", "SET", "SHARE", "SIZE", "SMALLINT", "START", "SUCCESSFUL", "SYNONYM", "TABLE",
        "THEN", "TO", "TRIGGER", "UNION", "UNIQUE", "UPDATE", "VALIDATE", "VALUES", "VARCHAR", "VARCHAR2", "VIEW",
        "WHENEVER", "WHERE", "WITH",
        // not reserved, but clause words all the same
        "BEGIN", "BOTH", "CASE", "CROSS", "DECLARE", "END", "ESCAPE", "EXCEPT", "EXCEPTION", "FETCH", "FULL",
        "INNER", "INTERVAL", "JOIN", "KEEP", "LEADING", "LEFT", "LIMIT", "NATURAL", "NULLS", "OFFSET", "OUTER",
        "OVER", "PARTITION", "RETURN", "RETURNING", "RIGHT", "TIMESTAMP", "TRAILING", "USING", "WHEN",
    };
    return words;
}

} // namespace

SqlArithmetic::SqlArithmetic(std::string_view sql, const std::vector<SqlToken>& tokens,
                             const std::vector<std::string>& upper, const std::vector<std::size_t>& match,
                             bool functions)
    : sql_(sql), tokens_(tokens), upper_(upper), match_(match), functions_(functions)
{
}

ArithmeticEdits SqlArithmetic::run()
{
    const std::size_t n = tokens_.size();
    edits_.before.assign(n, {});
    edits_.after.assign(n, {});
    edits_.separator.assign(n, 0);
    edits_.valueEnd.assign(n, npos);
    matchCase();
    level(0, n);
    return std::move(edits_);
}

// CASE ... END pairs, nested ones included; a CASE without its END is left to SQLite to report.
void SqlArithmetic::matchCase()
{
    caseEnd_.assign(tokens_.size(), npos);
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
        if (tokens_[i].kind != Kind::Identifier)
            continue;
        if (upper_[i] == "CASE") {
            open.push_back(i);
        } else if (upper_[i] == "END" && !open.empty()) {
            caseEnd_[open.back()] = i;
            open.pop_back();
        }
    }
}

// The tokens of one parenthesis level (or of one CASE): every expression in it, with the
// keywords, commas and comparisons between them left as they are.
void SqlArithmetic::level(std::size_t begin, std::size_t end)
{
    std::size_t i = begin;
    while (i < end) {
        const std::size_t next = expression(i, end);
        i = next == npos ? i + 1 : next;
    }
}

// term ((+ | - | ||) term)*; returns the index after it, npos when no value starts at i.
std::size_t SqlArithmetic::expression(std::size_t i, std::size_t end)
{
    Term first;
    std::size_t next = term(i, end, first);
    if (next == npos)
        return npos;
    if (next >= end || !isAdditive(next)) {
        edits_.valueEnd[i] = next;
        return next;
    }
    std::vector<Term> terms{first};
    std::vector<std::size_t> operators;
    while (next < end && isAdditive(next)) {
        Term t;
        const std::size_t after = term(next + 1, end, t);
        if (after == npos)
            break; // "A +" and then no value: SQLite reports the statement as it stands
        operators.push_back(next);
        terms.push_back(t);
        next = after;
    }
    write(terms, operators);
    edits_.valueEnd[i] = next;
    return next;
}

// factor ((* | /) factor)*
std::size_t SqlArithmetic::term(std::size_t i, std::size_t end, Term& t)
{
    std::size_t next = factor(i, end);
    if (next == npos)
        return npos;
    t.first = i;
    for (;;) {
        if (next < end && tokens_[next].kind == Kind::Identifier && upper_[next] == "MOD"
            && !isOperator(next + 1, "(") && factor(next + 1, end) != npos)
            refuse(next, "The operator MOD is PL/SQL; in SQL write the function MOD(a, b)");
        if (!(next < end && (isOperator(next, "*") || isOperator(next, "/"))))
            break;
        const std::size_t after = factor(next + 1, end);
        if (after == npos)
            break;
        next = after;
    }
    t.last = next - 1;
    return next;
}

// A value with its unary signs.
std::size_t SqlArithmetic::factor(std::size_t i, std::size_t end)
{
    while (i < end && (isOperator(i, "-") || isOperator(i, "+")))
        ++i;
    return primary(i, end);
}

// A literal, parameter, name (a.b.c), function call, parenthesised expression or subquery,
// CASE ... END or DATE 'x'; returns the index after it, npos when none starts at i. The levels
// inside parentheses and CASE are rewritten on the way.
std::size_t SqlArithmetic::primary(std::size_t i, std::size_t end)
{
    if (i >= end)
        return npos;
    const SqlToken& t = tokens_[i];
    switch (t.kind) {
    case Kind::Number:
    case Kind::String:
    case Kind::Parameter:
        return i + 1;
    case Kind::Operator: {
        if (!t.isOperator("("))
            return npos;
        const std::size_t close = match_[i];
        if (close >= end)
            return npos;
        level(i + 1, close);
        return close + 1;
    }
    case Kind::Identifier: {
        const std::string& w = upper_[i];
        const bool stringNext = i + 1 < end && tokens_[i + 1].kind == Kind::String;
        if (w == "INTERVAL" && stringNext)
            refuse(i, "INTERVAL literals are not supported: add days as a number (D + 1, D + 1/24) or months "
                      "with ADD_MONTHS");
        if (w == "DATE" && stringNext)
            return i + 2;
        if (w == "N" && stringNext && t.end() == tokens_[i + 1].offset)
            return i + 2;
        if (w == "CASE") {
            const std::size_t close = caseEnd_[i];
            if (close == npos || close >= end)
                return npos;
            level(i + 1, close);
            return close + 1;
        }
        if (keywords().count(w) != 0)
            return npos;
        break;
    }
    case Kind::QuotedIdentifier:
        break;
    default:
        return npos;
    }
    std::size_t last = i;
    while (last + 2 < end && isOperator(last + 1, ".")
           && (tokens_[last + 2].kind == Kind::Identifier || tokens_[last + 2].kind == Kind::QuotedIdentifier))
        last += 2;
    if (!(isOperator(last + 1, "(") && match_[last + 1] < end))
        return last + 1;
    std::size_t close = match_[last + 1];
    level(last + 2, close);
    // OVER (...), KEEP (...) and WITHIN GROUP (...) belong to the call before them.
    for (;;) {
        std::size_t open = close + 1;
        if (isWord(open, "WITHIN") && isWord(open + 1, "GROUP"))
            open += 2;
        else if (isWord(open, "OVER") || isWord(open, "KEEP"))
            open += 1;
        else
            break;
        if (!isOperator(open, "(") || match_[open] >= end)
            break;
        close = match_[open];
        level(open + 1, close);
    }
    return close + 1;
}

// t0 op1 t1 op2 t2 ... from left to right: + and - wrap what stands before them and the next
// term in a call; a run of || is one call of KELVO_CONCAT over its operands, since SQLite's ||
// gives NULL for 'a' || NULL where Oracle gives 'a'. Written as arguments, the operands need no
// parentheses against SQLite binding || tighter than * and /.
void SqlArithmetic::write(const std::vector<Term>& terms, const std::vector<std::size_t>& operators)
{
    std::string opening; // the calls that open before the first term, the outermost first
    bool concatenated = false; // a || stands before the current operator
    for (std::size_t k = 0; k < operators.size(); ++k) {
        const std::size_t op = operators[k];
        const Term& right = terms[k + 1];
        const bool concatenation = tokens_[op].isOperator("||");
        if (concatenation) {
            concatenated = true;
            // The server's || (the engine schema's) is Oracle's concatenation, and its * and / bind
            // tighter than ||: it stays as written.
            if (!functions_)
                continue;
            if (k == 0 || !tokens_[operators[k - 1]].isOperator("||"))
                opening.insert(0, "KELVO_CONCAT(");
            edits_.separator[op] = 1;
            if (k + 1 == operators.size() || !tokens_[operators[k + 1]].isOperator("||"))
                edits_.after[right.last] += ')';
            continue;
        }
        if (!functions_) {
            // The backend's + and - do the date arithmetic themselves, but bind tighter than ||:
            // a left side that holds a || goes in parentheses, so that 'a' || 1 + 2 stays
            // ('a' || 1) + 2.
            if (concatenated) {
                opening.insert(0, "(");
                edits_.after[terms[k].last] += ')';
            }
            continue;
        }
        opening.insert(0, tokens_[op].isOperator("+") ? "KELVO_ADD(" : "KELVO_SUB(");
        edits_.separator[op] = 1;
        edits_.after[right.last] += ')';
    }
    edits_.before[terms[0].first].insert(0, opening);
}

bool SqlArithmetic::isOperator(std::size_t i, std::string_view op) const
{
    return i < tokens_.size() && tokens_[i].isOperator(op);
}

bool SqlArithmetic::isWord(std::size_t i, std::string_view upperWord) const
{
    return i < tokens_.size() && tokens_[i].kind == Kind::Identifier && upper_[i] == upperWord;
}

bool SqlArithmetic::isAdditive(std::size_t i) const
{
    return isOperator(i, "+") || isOperator(i, "-") || isOperator(i, "||");
}

void SqlArithmetic::refuse(std::size_t i, const std::string& message) const
{
    throw SqlError(message + " (" + SqlTokenizer::position(sql_, tokens_[i].offset) + ")", std::string(sql_));
}

} // namespace db
