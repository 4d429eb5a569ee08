/*
 * Turns block text into a BlockBody by recursive descent, throwing SqlError at the first thing it
 * cannot take. parse() tokenizes the whole text once; parseBody, parseStatements and
 * parseStatement then call one another to follow nested blocks, while parseSql and parseCall read
 * the simple statements. They share one cursor, pos_, which moves forward over tokens_: peek,
 * atWord and atOperator look without moving it, and the expect functions step past what they
 * matched. Call arguments go through parseExpr to become values or queries, then through
 * resolveArguments to get their positions. Each statement keeps its offset in the text, so later
 * errors can still point at it.
 */
#include "BlockParser.h"

#include "db/Connection.h"
#include "db/Routines.h"
#include "db/SqlError.h"

#include <algorithm>
#include <charconv>

namespace db {

namespace {

// Statement words of PL/SQL that the runner does not take, with the construct a message names.
struct Refusal {
    // Upper case, because parseStatement compares it with the upper-cased first word of the
    // statement.
    std::string_view word;
    std::string_view construct;
};

// Consulted after the supported statement words and before a call is tried, so a procedure whose
// name, or whose first name part, is one of these words cannot be called from a block.
constexpr Refusal kRefused[] = {
    {"IF", "IF ... END IF"},
    {"CASE", "a CASE statement"},
    {"LOOP", "LOOP ... END LOOP"},
    {"WHILE", "a WHILE loop"},
    {"FOR", "a FOR loop"},
    {"FORALL", "FORALL"},
    {"GOTO", "GOTO"},
    {"EXIT", "EXIT"},
    {"CONTINUE", "CONTINUE"},
    {"RETURN", "RETURN"},
    {"OPEN", "a cursor (OPEN)"},
    {"FETCH", "a cursor (FETCH)"},
    {"CLOSE", "a cursor (CLOSE)"},
    {"EXECUTE", "EXECUTE IMMEDIATE (dynamic SQL)"},
    {"SAVEPOINT", "SAVEPOINT"},
    {"SET", "SET TRANSACTION / SET ROLE"},
    {"LOCK", "LOCK TABLE"},
    {"SELECT", "SELECT ... INTO"},
    {"WITH", "SELECT ... INTO"},
    {"DECLARE", "a DECLARE section (variables, constants, cursors)"},
    {"PRAGMA", "PRAGMA"},
    {"PIPE", "PIPE ROW"},
    {"CREATE", "DDL (CREATE)"},
    {"ALTER", "DDL (ALTER)"},
    {"DROP", "DDL (DROP)"},
    {"TRUNCATE", "DDL (TRUNCATE)"},
    {"GRANT", "DDL (GRANT)"},
    {"REVOKE", "DDL (REVOKE)"},
};

// Expects an upper-case word. These four are the statements that parseSql passes on as SQL text.
bool isDml(std::string_view word)
{
    return word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "MERGE";
}

// Drops the outer quotes and folds each doubled quote into one: 'it''s' gives it's, and '''' gives
// a single quote. The loop bound keeps literal[i + 1] within the text and leaves the closing quote
// out; '' gives an empty string.
std::string unquote(std::string_view literal)
{
    std::string out;
    out.reserve(literal.size());
    for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
        out += literal[i];
        if (literal[i] == '\'' && literal[i + 1] == '\'')
            ++i;
    }
    return out;
}

// The text carries no sign, so the caller passes it separately. Whole numbers stay exact as 64-bit
// integers; a point, an exponent or a value out of range goes to double. 42 stays an integer,
// while 9223372036854775808 is one too large and becomes a double.
Value numberLiteral(std::string_view text, bool negative)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (text.find_first_of(".eE") == std::string_view::npos) {
        std::int64_t v = 0;
        auto [ptr, ec] = std::from_chars(first, last, v);
        if (ec == std::errc() && ptr == last)
            return Value(negative ? -v : v);
    }
    double d = 0;
    std::from_chars(first, last, d);
    return Value(negative ? -d : d);
}

// Cuts the leading colon and folds case, so :id and :ID are the same bind variable.
std::string paramName(std::string_view token)
{
    return upper(token.substr(1));
}

} // namespace

// Keeps a view of the text and the pointer to the name set, not copies, so both must outlive the
// call of parse().
BlockParser::BlockParser(Connection& connection, std::string_view text, const std::set<std::string>* boundNames)
    : conn_(connection), text_(text), bound_(boundNames)
{
}

BlockBody BlockParser::parse()
{
    try {
        tokens_ = SqlTokenizer::tokenize(text_);
    } catch (const SqlError& e) {
        throw SqlError("The anonymous block cannot be read: " + e.cause(), std::string(text_));
    }
    pos_ = 0;
    // DECLARE is accepted when BEGIN follows at once, that is, when the section is empty; anything
    // declared in it is refused.
    if (atWord("DECLARE")) {
        if (!atWord("BEGIN", 1))
            failHere("a DECLARE section (variables, constants, cursors) is not supported");
        ++pos_;
    }
    if (!atWord("BEGIN"))
        failHere("an anonymous block starts with BEGIN");
    ++pos_;
    // At the outermost level no error is being handled, so RAISE; is not allowed until a handler
    // is entered.
    BlockBody body = parseBody(false);
    // A lone "/" after the block is the run mark of the server's command-line tools.
    if (atOperator("/"))
        ++pos_;
    // One text holds one block: a second block or a stray statement after it is an error, not
    // silently ignored.
    if (peek())
        failHere("text follows the END; that closes the block");
    return body;
}

// Serves the outermost block and nested ones alike. The caller has already stepped past BEGIN; on
// return pos_ stands after the semicolon that follows END.
BlockBody BlockParser::parseBody(bool inHandler)
{
    BlockBody body;
    body.statements = parseStatements(inHandler);
    if (atWord("EXCEPTION")) {
        ++pos_;
        if (!atWord("WHEN"))
            failHere("EXCEPTION must be followed by WHEN OTHERS THEN");
        ++pos_;
        if (!atWord("OTHERS")) {
            std::string name = peek() ? std::string(peek()->text) : std::string();
            failHere("the exception handler WHEN " + name + " is not supported; only WHEN OTHERS is");
        }
        ++pos_;
        expectWord("THEN", "WHEN OTHERS");
        body.hasHandler = true;
        // Always true here, whatever the block itself was given, since these statements run while
        // an error is being handled.
        body.handler = parseStatements(true);
        // parseStatements stops at WHEN without consuming it, which is what lets a second handler
        // be reported with this message.
        if (atWord("WHEN"))
            failHere("WHEN OTHERS must be the only handler of a block");
    }
    if (!peek())
        fail("the block is not closed: END; is missing", text_.size());
    expectWord("END", "the statements of the block");
    if (peek() && peek()->kind == SqlToken::Kind::Identifier)
        failHere("a label after END is not supported");
    expectOperator(";", "END");
    return body;
}

// Stops in front of END, EXCEPTION or WHEN and leaves that word for parseBody, which decides
// whether it fits there. An empty list is refused for the main part and for the handler, so BEGIN
// END; fails while BEGIN NULL; END; passes.
std::vector<BlockStatement> BlockParser::parseStatements(bool inHandler)
{
    std::vector<BlockStatement> statements;
    while (peek() && !atWord("END") && !atWord("EXCEPTION") && !atWord("WHEN"))
        statements.push_back(parseStatement(inHandler));
    if (!peek())
        fail("the block is not closed: END; is missing", text_.size());
    if (statements.empty())
        failHere("a statement is expected here (a block that does nothing holds NULL;)");
    return statements;
}

// Chooses the statement kind by its first word. The order of the tests matters: supported words
// come first, then the refused constructs, and whatever is left is taken as a procedure call.
BlockStatement BlockParser::parseStatement(bool inHandler)
{
    const SqlToken& t = *peek();
    const std::size_t start = pos_;
    BlockStatement st;
    st.offset = t.offset;

    // The opening << is looked for as two separate < tokens.
    if (t.isOperator("<") && atOperator("<", 1))
        failHere("a label (<<name>>) is not supported");
    if (t.kind == SqlToken::Kind::Parameter) {
        if (atOperator(":=", 1))
            failHere("an assignment (:=) is not supported");
        failHere("a bind variable cannot stand as a statement");
    }
    if (t.kind != SqlToken::Kind::Identifier)
        failHere("a statement is expected here, not '" + std::string(t.text) + "'");

    const std::string word = upper(t.text);
    if (word == "BEGIN") {
        ++pos_;
        st.kind = BlockStatement::Kind::Block;
        // A nested block inherits inHandler, so RAISE; is still accepted in a block written inside
        // a handler.
        st.body = std::make_unique<BlockBody>(parseBody(inHandler));
        // parseBody has already consumed the closing semicolon; the - 1 keeps it out of the text.
        st.text = slice(start, pos_ - 1);
        return st;
    }
    if (word == "NULL") {
        ++pos_;
        expectOperator(";", "NULL");
        st.kind = BlockStatement::Kind::Null;
        st.text = "NULL";
        return st;
    }
    if (word == "COMMIT" || word == "ROLLBACK") {
        ++pos_;
        // WORK is optional and is dropped from the stored text: "commit work;" is kept as COMMIT.
        if (atWord("WORK"))
            ++pos_;
        if (word == "ROLLBACK" && atWord("TO"))
            failHere("ROLLBACK TO SAVEPOINT is not supported");
        expectOperator(";", word);
        st.kind = word == "COMMIT" ? BlockStatement::Kind::Commit : BlockStatement::Kind::Rollback;
        st.text = word;
        return st;
    }
    if (word == "RAISE") {
        ++pos_;
        if (!atOperator(";"))
            failHere("RAISE of a named exception is not supported; RAISE; re-raises the error being handled");
        // Decided by where the statement stands in the text, so a misplaced RAISE; is rejected
        // even on a path that would never be reached.
        if (!inHandler)
            fail("RAISE; re-raises the error being handled, so it stands only inside EXCEPTION WHEN OTHERS",
                 st.offset);
        ++pos_;
        st.kind = BlockStatement::Kind::Raise;
        st.text = "RAISE";
        return st;
    }
    if (isDml(word))
        return parseSql(start);
    // Checked before parseCall so the message names the construct; otherwise IF or LOOP would be
    // reported as a malformed call or an unknown procedure.
    for (const Refusal& r : kRefused)
        if (word == r.word)
            failHere(std::string(r.construct) + " is not supported");
    return parseCall(start);
}

// Takes everything up to the next semicolon token as one statement, without looking at its
// grammar; checkSql then puts the text to the connection's adapter.
BlockStatement BlockParser::parseSql(std::size_t start)
{
    while (peek() && !atOperator(";"))
        ++pos_;
    if (!peek())
        fail("the statement has no closing ;", tokens_[start].offset);
    // A statement that swallowed the block's END lacks its own ';' (END closes a CASE too).
    const SqlToken& last = tokens_[pos_ - 1];
    // In "UPDATE t SET a = 1 END;" the last word is END and there is no CASE, so the semicolon
    // before END was forgotten. In "UPDATE t SET a = CASE WHEN b = 1 THEN 2 END;" the END belongs
    // to the CASE and the statement passes.
    if (last.kind == SqlToken::Kind::Identifier && upper(last.text) == "END" && pos_ - 1 > start) {
        bool hasCase = false;
        for (std::size_t i = start; i < pos_; ++i)
            hasCase = hasCase || (tokens_[i].kind == SqlToken::Kind::Identifier && upper(tokens_[i].text) == "CASE");
        if (!hasCase)
            fail("';' is missing at the end of the statement before END", last.offset);
    }
    BlockStatement st;
    st.kind = BlockStatement::Kind::Sql;
    st.offset = tokens_[start].offset;
    // pos_ stands on the semicolon and the range excludes it, so the SQL is stored without its
    // terminator.
    st.text = slice(start, pos_);
    st.params = paramsIn(start, pos_);
    checkSql(st.text, st.offset);
    ++pos_;
    return st;
}

// Reads the dotted name, then the argument list, then the semicolon, and looks the procedure up
// last. A syntax error or a bad argument is therefore reported before an unknown name.
BlockStatement BlockParser::parseCall(std::size_t start)
{
    BlockStatement st;
    st.kind = BlockStatement::Kind::Call;
    st.offset = tokens_[start].offset;
    std::string name = upper(peek()->text);
    ++pos_;
    while (atOperator(".")) {
        ++pos_;
        if (!peek() || peek()->kind != SqlToken::Kind::Identifier)
            failHere("a name is expected after '.'");
        name += '.';
        name += upper(peek()->text);
        ++pos_;
    }
    if (atOperator(":="))
        failHere("an assignment (:=) is not supported");

    // The first of each pair is the argument name in upper case, or empty for a positional
    // argument.
    std::vector<std::pair<std::string, BlockExpr>> args;
    if (atOperator("(")) {
        ++pos_;
        if (atOperator(")")) {
            ++pos_;
        } else {
            for (;;) {
                std::string argName;
                if (peek() && peek()->kind == SqlToken::Kind::Identifier && atOperator("=>", 1)) {
                    argName = upper(peek()->text);
                    pos_ += 2;
                }
                const std::size_t first = pos_;
                int depth = 0;
                // Finds where the argument ends: the first comma or closing parenthesis outside
                // inner parentheses. In p(nvl(:a, 0), 2) the comma after :a is at depth 1 and is
                // skipped, so the first argument is nvl(:a, 0).
                for (;;) {
                    const SqlToken* t = peek();
                    if (!t || (t->isOperator(";") && depth == 0))
                        fail("the argument list of " + name + " is not closed", tokens_[start].offset);
                    if (depth == 0 && (t->isOperator(",") || t->isOperator(")")))
                        break;
                    if (t->isOperator("("))
                        ++depth;
                    else if (t->isOperator(")"))
                        --depth;
                    ++pos_;
                }
                // Catches p(1,) and p(,1), where no token lies between the separators; the empty
                // list p() was accepted above.
                if (first == pos_)
                    failHere("an argument of " + name + " is missing");
                args.emplace_back(std::move(argName), parseExpr(first, pos_));
                // Read before the step, because the separator is consumed either way and a closing
                // parenthesis ends the list.
                const bool more = atOperator(",");
                ++pos_;
                if (!more)
                    break;
            }
        }
    }
    if (!atOperator(";")) {
        if (!peek())
            fail("the call of " + name + " has no closing ;", tokens_[start].offset);
        failHere("';' is expected after the call of " + name);
    }
    st.text = slice(start, pos_);
    ++pos_;

    const RoutineDef* def = conn_.routines().find(name);
    if (!def)
        fail("unknown procedure " + name + " (no routine of that name is registered)", st.offset);
    if (def->kind != RoutineKind::Procedure)
        fail(name + " is a function, not a procedure: a block calls procedures only", st.offset);
    // The statement holds a pointer to the registry's entry, which has to stay valid for as long
    // as the parsed block is in use.
    st.routine = def;
    resolveArguments(st, std::move(args), st.offset);
    return st;
}

// Gives every argument its 0-based position and checks the list against the declared limits. With
// argument names A, B, C, the call p(1, C => 3) fills positions 0 and 2, so argCount is 3 with a
// gap at 1. That gap is an error if minArgs is 2 or more, and is left open if minArgs is 1.
void BlockParser::resolveArguments(BlockStatement& call, std::vector<std::pair<std::string, BlockExpr>> args,
                                   std::size_t at)
{
    const RoutineDef& def = *call.routine;
    std::vector<bool> given;
    bool named = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        auto& [argName, expr] = args[i];
        std::size_t position = i;
        if (argName.empty()) {
            if (named)
                fail("in the call of " + def.name + ", a positional argument follows a named one", at);
        } else {
            named = true;
            if (def.argNames.empty())
                fail(def.name + " is called with the named argument " + argName
                         + " =>, but the procedure declares no argument names",
                     at);
            auto it = std::find_if(def.argNames.begin(), def.argNames.end(),
                                   [&](const std::string& n) { return upper(n) == argName; });
            if (it == def.argNames.end())
                fail(def.name + " has no argument named " + argName, at);
            position = static_cast<std::size_t>(it - def.argNames.begin());
        }
        // Grows to the highest position named so far, so its final size is the length of the list
        // including gaps.
        if (given.size() <= position)
            given.resize(position + 1, false);
        // Also catches a mix of both notations, such as p(1, A => 2) where A is the first
        // argument.
        if (given[position])
            fail("the argument " + std::to_string(position + 1) + " of " + def.name + " is given twice", at);
        given[position] = true;
        // Arguments stay in the order written; the position, not the index in args, says which
        // parameter each one fills.
        call.args.push_back(BlockArgument{position, std::move(expr)});
    }
    call.argCount = given.size();
    const auto count = static_cast<int>(call.argCount);
    // A negative maxArgs means there is no upper limit.
    if (def.maxArgs >= 0 && count > def.maxArgs)
        fail(def.name + " takes at most " + std::to_string(def.maxArgs) + " argument(s); the call gives "
                 + std::to_string(count),
             at);
    for (int p = 0; p < def.minArgs; ++p) {
        if (p < count && given[static_cast<std::size_t>(p)])
            continue;
        // Without named arguments there can be no gap, so the count explains the error; with them
        // the message has to say which one is missing.
        if (!named)
            fail(def.name + " takes at least " + std::to_string(def.minArgs) + " argument(s); the call gives "
                     + std::to_string(count),
                 at);
        std::string which = std::to_string(p + 1);
        if (static_cast<std::size_t>(p) < def.argNames.size())
            which += " (" + upper(def.argNames[static_cast<std::size_t>(p)]) + ")";
        fail("the call of " + def.name + " lacks the argument " + which, at);
    }
}

// Values that need no query are recognised first: binds, literals, SYSDATE, USER and signed
// numbers. The rest becomes a SELECT. An untouched BlockExpr is a literal holding a default Value,
// which is how NULL and the empty string are returned.
BlockExpr BlockParser::parseExpr(std::size_t first, std::size_t last)
{
    using Kind = SqlToken::Kind;
    const SqlToken& t = tokens_[first];
    BlockExpr e;
    if (last - first == 1) {
        switch (t.kind) {
        case Kind::Parameter:
            e.kind = BlockExpr::Kind::Bind;
            // For a single parameter token paramsIn returns exactly one name or throws, so front()
            // is valid.
            e.name = paramsIn(first, last).front();
            return e;
        case Kind::Number:
            e.literal = numberLiteral(t.text, false);
            return e;
        case Kind::String:
            // The empty text is NULL, as everywhere in the server's SQL.
            if (std::string s = unquote(t.text); !s.empty())
                e.literal = Value(std::move(s));
            return e;
        case Kind::Identifier: {
            const std::string word = upper(t.text);
            if (word == "NULL")
                return e;
            if (word == "TRUE" || word == "FALSE") {
                e.literal = Value(word == "TRUE");
                return e;
            }
            if (word == "SYSDATE") {
                e.kind = BlockExpr::Kind::Sysdate;
                return e;
            }
            if (word == "USER") {
                e.kind = BlockExpr::Kind::User;
                return e;
            }
            // A function name written without parentheses leaves the switch and ends up in the
            // SELECT below.
            if (conn_.routines().kind(word) != RoutineKind::Function)
                fail("unknown name " + word + " as an argument (variables and constants are not supported)",
                     t.offset);
            break;
        }
        default:
            break;
        }
    }
    // The sign is a token of its own, so -5 arrives as two tokens; joining them here spares a
    // query for a plain negative number.
    if (last - first == 2 && (t.isOperator("-") || t.isOperator("+")) && tokens_[first + 1].kind == Kind::Number) {
        e.literal = numberLiteral(tokens_[first + 1].text, t.isOperator("-"));
        return e;
    }
    // A dotted name has an odd number of tokens, names alternating with dots, which also keeps
    // tokens_[i + 1] inside the range. PKG.LIMIT has three and is looked up; a + b has three too,
    // but + is not a dot, so it goes on to the SELECT.
    if (t.kind == Kind::Identifier && (last - first) % 2 == 1) {
        // A bare dotted name is a package constant or variable, which the registry does not hold,
        // unless it names a registered function written without parentheses.
        std::string name = upper(t.text);
        bool dotted = true;
        for (std::size_t i = first + 1; dotted && i < last; i += 2) {
            dotted = tokens_[i].isOperator(".") && tokens_[i + 1].kind == Kind::Identifier;
            name += "." + upper(tokens_[i + 1].text);
        }
        if (dotted && conn_.routines().kind(name) != RoutineKind::Function)
            fail("unknown name " + name + " as an argument (variables and constants are not supported)", t.offset);
    }
    e.kind = BlockExpr::Kind::Sql;
    e.sql = "SELECT " + slice(first, last) + " FROM DUAL";
    e.params = paramsIn(first, last);
    checkSql(e.sql, t.offset);
    return e;
}

// Lists each name once, in order of first use: :a + :A gives just A. When bound_ is null the check
// for a given value is skipped.
std::vector<std::string> BlockParser::paramsIn(std::size_t first, std::size_t last)
{
    std::vector<std::string> names;
    for (std::size_t i = first; i < last; ++i) {
        if (tokens_[i].kind != SqlToken::Kind::Parameter)
            continue;
        std::string name = paramName(tokens_[i].text);
        if (bound_ && !bound_->count(name))
            fail("no value was given for the bind variable :" + name, tokens_[i].offset);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    return names;
}

void BlockParser::checkSql(const std::string& sql, std::size_t at)
{
    try {
        // The adapted text is discarded; what matters here is whether the call throws.
        conn_.adapt(sql);
    } catch (const SqlError& e) {
        // The adapter's position counts within the statement; say where the statement stands.
        throw SqlError("The anonymous block cannot run: the statement at " + SqlTokenizer::position(text_, at)
                           + " of the block is not accepted: " + e.cause(),
                       std::string(text_));
    }
}

// Returns null past the end, which makes atWord and atOperator false there. The pointer refers
// into tokens_, which stays unchanged once parse() has filled it.
const SqlToken* BlockParser::peek(std::size_t ahead) const
{
    return pos_ + ahead < tokens_.size() ? &tokens_[pos_ + ahead] : nullptr;
}

// The word must be given in upper case, since only the token's side is folded.
bool BlockParser::atWord(std::string_view word, std::size_t ahead) const
{
    const SqlToken* t = peek(ahead);
    return t && t->kind == SqlToken::Kind::Identifier && upper(t->text) == word;
}

bool BlockParser::atOperator(std::string_view op, std::size_t ahead) const
{
    const SqlToken* t = peek(ahead);
    return t && t->isOperator(op);
}

// Text that ends too early and a wrong word get different messages, because at the end there is no
// token to show.
void BlockParser::expectWord(std::string_view word, std::string_view after)
{
    if (!atWord(word)) {
        if (!peek())
            fail(std::string(word) + " is missing after " + std::string(after), text_.size());
        failHere(std::string(word) + " is expected after " + std::string(after));
    }
    ++pos_;
}

void BlockParser::expectOperator(std::string_view op, std::string_view after)
{
    if (!atOperator(op)) {
        if (!peek())
            fail("'" + std::string(op) + "' is missing after " + std::string(after), text_.size());
        failHere("'" + std::string(op) + "' is expected after " + std::string(after));
    }
    ++pos_;
}

// Copies the source between the two tokens, so spacing and letter case stay as written. The range
// must hold at least one token, as tokens_[last - 1] is read.
std::string BlockParser::slice(std::size_t first, std::size_t last) const
{
    const std::size_t from = tokens_[first].offset;
    return std::string(text_.substr(from, tokens_[last - 1].end() - from));
}

void BlockParser::fail(const std::string& message, std::size_t offset) const
{
    throw SqlError("The anonymous block cannot run: " + message + " (" + SqlTokenizer::position(text_, offset) + ")",
                   std::string(text_));
}

// Reports the token at pos_, so a caller has to advance to the offending token first. At the end
// of the text it leaves out the "near" part and points at the end.
void BlockParser::failHere(const std::string& message) const
{
    const SqlToken* t = peek();
    std::string found = t ? " near '" + std::string(t->text) + "'" : std::string();
    fail(message + found, t ? t->offset : text_.size());
}

} // namespace db
