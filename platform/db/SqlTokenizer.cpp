/*
 * Cuts SQL text into tokens in one forward pass, dropping whitespace and comments. Both entry
 * points share walk(): tokenize() collects every token, while scan() hands them to a visitor that
 * can stop the pass. Each token is built from its slice of the source and its byte offset, so a
 * caller can find the gaps between tokens again. Unclosed strings, quoted names and comments are
 * the only errors, and only in strict mode.
 */
#include "SqlTokenizer.h"

#include "db/SqlError.h"

namespace db {

namespace {

// The parameter is unsigned so that bytes of UTF-8 sequences compare as 0x80 and above; as signed
// chars they would be negative and fail the test.
bool isIdentifierStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

// Oracle allows $ and # after the first character of an unquoted name; bytes of UTF-8 sequences
// are taken as letters so accented names stay whole.
bool isIdentifierPart(unsigned char c)
{
    return isIdentifierStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '#';
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

std::string SqlTokenizer::position(std::string_view sql, std::size_t offset)
{
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < sql.size(); ++i) {
        if (sql[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

namespace {

// The one walk over the text: `emit(token)` for each token in order, until it returns false.
template <class Emit>
void walk(std::string_view sql, SqlScan mode, Emit&& emit)
{
    using Kind = SqlToken::Kind;
    const std::size_t n = sql.size();
    std::size_t i = 0;
    bool more = true;
    // Reads past the end yield 0, which belongs to no character class, so the lookaheads below
    // need no bounds checks.
    auto at = [&](std::size_t k) -> unsigned char { return k < n ? static_cast<unsigned char>(sql[k]) : 0; };
    // The visitor's answer is tested only at the top of the loop, so a branch must emit at most
    // one token per turn and move i forward.
    auto push = [&](Kind kind, std::size_t start, std::size_t end) {
        more = emit(SqlToken{kind, sql.substr(start, end - start), start});
    };
    // An unclosed string, quoted name or comment: an error, or (lenient) the rest of the text.
    auto unclosed = [&](const std::string& what, std::size_t start) {
        // In lenient mode this returns with i at the end: an open string or quoted name still
        // becomes a token holding the rest of the text, an open comment yields none.
        if (mode == SqlScan::Strict)
            throw SqlError(what + " starting at " + SqlTokenizer::position(sql, start), std::string(sql));
        i = n;
    };

    while (more && i < n) {
        const unsigned char c = at(i);
        const std::size_t start = i;
        if (isSpace(c)) {
            ++i;
            continue;
        }
        // Comments must be tested before operators, or their opening characters would come out as
        // operator tokens.
        if (c == '-' && at(i + 1) == '-') {
            while (i < n && sql[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && at(i + 1) == '*') {
            const std::size_t close = sql.find("*/", i + 2);
            if (close == std::string_view::npos)
                unclosed("Unterminated comment /* ... */", start);
            else
                i = close + 2;
            continue;
        }
        if (c == '\'' || c == '"') {
            // A doubled quote inside is the quote character itself.
            ++i;
            // The token keeps its outer quotes and its doubled quotes as written: 'it''s' is one
            // token of seven bytes.
            for (;;) {
                if (i >= n) {
                    unclosed(c == '\'' ? "Unterminated string literal" : "Unterminated quoted name", start);
                    break;
                }
                if (at(i) == c) {
                    if (at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(c == '\'' ? Kind::String : Kind::QuotedIdentifier, start, i);
            continue;
        }
        if (isIdentifierStart(c)) {
            while (i < n && isIdentifierPart(at(i)))
                ++i;
            push(Kind::Identifier, start, i);
            continue;
        }
        if (isDigit(c) || (c == '.' && isDigit(at(i + 1)))) {
            // No digits are consumed here for .5, which starts at its point; 5. keeps its trailing
            // point.
            while (isDigit(at(i)))
                ++i;
            if (at(i) == '.' && at(i + 1) != '.') {
                ++i;
                while (isDigit(at(i)))
                    ++i;
            }
            // An exponent needs a digit after the e or its sign, so 2E-3 is one number, but 1em
            // gives the number 1 and the identifier em.
            if ((at(i) == 'e' || at(i) == 'E')
                && (isDigit(at(i + 1)) || ((at(i + 1) == '+' || at(i + 1) == '-') && isDigit(at(i + 2))))) {
                i += 2;
                while (isDigit(at(i)))
                    ++i;
            }
            push(Kind::Number, start, i);
            continue;
        }
        if (c == ':') {
            // The double colon must come before the parameter test, or x::text would yield a
            // parameter :text. Parameters keep their colon and may begin with a digit, as in :1.
            if (at(i + 1) == ':') {
                push(Kind::LiteralColon, start, i + 2);
                i += 2;
                continue;
            }
            if (isIdentifierPart(at(i + 1))) {
                i += 1;
                while (i < n && isIdentifierPart(at(i)))
                    ++i;
                push(Kind::Parameter, start, i);
                continue;
            }
            if (at(i + 1) == '=') {
                push(Kind::Operator, start, i + 2);
                i += 2;
                continue;
            }
            push(Kind::Operator, start, i + 1);
            ++i;
            continue;
        }
        // Pairs are tried before single characters, so <= stays whole. Any other character becomes
        // an operator of one byte; nothing is rejected as unknown.
        static constexpr std::string_view twoCharOperators[] = {"||", "<=", ">=", "<>", "!=", "^=", "=>"};
        bool matched = false;
        for (std::string_view op : twoCharOperators) {
            if (sql.substr(i, 2) == op) {
                push(Kind::Operator, start, i + 2);
                i += 2;
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        push(Kind::Operator, start, i + 1);
        ++i;
    }
}

} // namespace

std::vector<SqlToken> SqlTokenizer::tokenize(std::string_view sql, SqlScan mode)
{
    std::vector<SqlToken> tokens;
    // Only a first guess at the token count, 29 for 100 bytes; the vector grows if there are more.
    tokens.reserve(sql.size() / 4 + 4);
    walk(sql, mode, [&](const SqlToken& t) {
        tokens.push_back(t);
        return true;
    });
    return tokens;
}

// When the visitor stops early, the rest of the text is not read, so in strict mode an unclosed
// string further on raises no error.
void SqlTokenizer::scan(std::string_view sql, SqlScan mode, const std::function<bool(const SqlToken&)>& visit)
{
    walk(sql, mode, visit);
}

} // namespace db
