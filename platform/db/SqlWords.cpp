/*
 * Turns the tokenizer's views into owned words. The text is tokenized in the default Strict mode,
 * so an unclosed string, quoted name or comment raises before a word is returned; each token then
 * has its kind mapped and its text copied.
 */
#include "db/SqlWords.h"

#include "SqlTokenizer.h"

namespace db {

namespace {

SqlWord::Kind kindOf(SqlToken::Kind k)
{
    switch (k) {
    case SqlToken::Kind::Identifier: return SqlWord::Kind::Identifier;
    case SqlToken::Kind::QuotedIdentifier: return SqlWord::Kind::QuotedIdentifier;
    case SqlToken::Kind::String: return SqlWord::Kind::String;
    case SqlToken::Kind::Number: return SqlWord::Kind::Number;
    case SqlToken::Kind::Parameter: return SqlWord::Kind::Parameter;
    case SqlToken::Kind::LiteralColon: return SqlWord::Kind::LiteralColon;
    case SqlToken::Kind::Operator: break;
    }
    return SqlWord::Kind::Operator;
}

} // namespace

std::vector<SqlWord> sqlWords(std::string_view sql)
{
    std::vector<SqlWord> words;
    for (const SqlToken& t : SqlTokenizer::tokenize(sql))
        words.push_back({kindOf(t.kind), std::string(t.text)});
    return words;
}

} // namespace db
