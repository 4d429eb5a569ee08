#pragma once
// Oracle's binary + and - written as calls of KELVO_ADD(a, b) and KELVO_SUB(a, b), the functions
// that platform/sqlfuncs registers with Oracle's date arithmetic (on a backend whose operators do
// the date arithmetic, as the server's engine schema defines them, only the grouping): SQLite's own + reads
// '2026-01-31 00:00:00' + 1 as 2026 + 1. Finding the operands takes Oracle's precedence (SQL
// Language Reference, "Operator Precedence"): unary + and -, then * and /, then binary +, - and
// || at one level, left to right, then the conditions. So a - b - c is
// KELVO_SUB(KELVO_SUB(a, b), c) and 'a' || 1 + 2 is ('a' || 1) + 2, as Oracle reads it.
//
// A run of || becomes KELVO_CONCAT(a, b, ...), Oracle's concatenation: NULL joins as nothing, and
// the result is NULL only when nothing is left ('a' || NULL is 'a', NULL || NULL is NULL).

#include "SqlTokenizer.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// Text that the rewriter writes around the tokens of one statement.
struct ArithmeticEdits {
    std::vector<std::string> before; // written before the token (and before any rule's text)
    std::vector<std::string> after;  // written after the token
    std::vector<char> separator;     // a binary + or - that becomes the comma between two arguments
    // For a token that begins a value (a term and the +, - and || terms after it, as Oracle's
    // precedence reads them), the index after that value; npos for every other token.
    std::vector<std::size_t> valueEnd;
};

class SqlArithmetic {
public:
    // `upper` holds the upper-cased text of identifiers; `match` the index of the parenthesis
    // that matches each ( and ) (the parentheses are balanced).
    // `functions`: + and - become KELVO_ADD and KELVO_SUB; false: they stay the backend's
    // operators, with Oracle's grouping written out where the backend's differs.
    SqlArithmetic(std::string_view sql, const std::vector<SqlToken>& tokens, const std::vector<std::string>& upper,
                  const std::vector<std::size_t>& match, bool functions);

    // Throws db::SqlError for INTERVAL and the PL/SQL operator MOD, which have no SQL form here.
    ArithmeticEdits run();

private:
    struct Term {
        std::size_t first = 0;
        std::size_t last = 0;
    };

    void level(std::size_t begin, std::size_t end);
    std::size_t expression(std::size_t i, std::size_t end);
    std::size_t term(std::size_t i, std::size_t end, Term& t);
    std::size_t factor(std::size_t i, std::size_t end);
    std::size_t primary(std::size_t i, std::size_t end);
    void write(const std::vector<Term>& terms, const std::vector<std::size_t>& operators);
    void matchCase();

    bool isOperator(std::size_t i, std::string_view op) const;
    bool isWord(std::size_t i, std::string_view upperWord) const;
    bool isAdditive(std::size_t i) const;
    [[noreturn]] void refuse(std::size_t i, const std::string& message) const;

    std::string_view sql_;
    const std::vector<SqlToken>& tokens_;
    const std::vector<std::string>& upper_;
    const std::vector<std::size_t>& match_;
    bool functions_;
    std::vector<std::size_t> caseEnd_; // the END of each CASE
    ArithmeticEdits edits_;
};

} // namespace db
