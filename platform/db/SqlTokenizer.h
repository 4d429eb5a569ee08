#pragma once
// Splits Oracle SQL text into tokens. Whitespace and comments are not tokens: they are the gaps
// between tokens, so a rewriter that copies the gaps keeps them verbatim and never looks inside.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace db {

struct SqlToken {
    enum class Kind {
        Identifier,       // KELVO_FIS, select, V$X, NAME#
        QuotedIdentifier, // "Data" (text includes the quotes)
        String,           // 'it''s' (text includes the quotes)
        Number,           // 12, 1.5, .5, 1E3
        Parameter,        // :NAME, :1 (text includes the colon)
        LiteralColon,     // :: written for one literal colon
        Operator,         // ( ) , . ; || <= >= <> != => := and single characters
    };

    Kind kind;
    std::string_view text;
    std::size_t offset; // byte offset in the source text

    std::size_t end() const { return offset + text.size(); }
    bool is(Kind k, std::string_view t) const { return kind == k && text == t; }
    bool isOperator(std::string_view t) const { return is(Kind::Operator, t); }
};

class SqlTokenizer {
public:
    // Throws db::SqlError for an unterminated string, quoted name or comment.
    static std::vector<SqlToken> tokenize(std::string_view sql);

    // "line L, column C" of a byte offset, for messages.
    static std::string position(std::string_view sql, std::size_t offset);
};

} // namespace db
