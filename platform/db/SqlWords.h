#pragma once
// The words of a SQL text as the engine's tokenizer reads them (strings, quoted names and
// comments skipped), for code that inspects what a statement names: the tables it reads, the keys
// it compares. The text of each word is a copy, so the words outlive the SQL text.

#include <string>
#include <string_view>
#include <vector>

namespace db {

struct SqlWord {
    enum class Kind { Identifier, QuotedIdentifier, String, Number, Parameter, LiteralColon, Operator };
    Kind kind;
    std::string text;

    bool isOperator(std::string_view t) const { return kind == Kind::Operator && text == t; }
};

// Raises db::SqlError for an unterminated string, quoted name or comment.
std::vector<SqlWord> sqlWords(std::string_view sql);

} // namespace db
