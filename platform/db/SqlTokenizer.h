#pragma once
// Splits Oracle SQL text into tokens. Whitespace and comments are not tokens: they are the gaps
// between tokens, so a rewriter that copies the gaps keeps them verbatim and never looks inside.

#include <cstddef>
#include <functional>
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

// How the tokenizer meets a string, quoted name or comment that the text does not close: Strict
// raises db::SqlError; Lenient lets it run to the end of the text (a comment is then a gap, a
// string or quoted name the last token), for SQL that is still being put together line by line.
enum class SqlScan { Strict, Lenient };

class SqlTokenizer {
public:
    static std::vector<SqlToken> tokenize(std::string_view sql, SqlScan mode = SqlScan::Strict);

    // The tokens one by one, without a list; `visit` returning false ends the walk.
    static void scan(std::string_view sql, SqlScan mode, const std::function<bool(const SqlToken&)>& visit);

    // "line L, column C" of a byte offset, for messages.
    static std::string position(std::string_view sql, std::size_t offset);
};

} // namespace db
