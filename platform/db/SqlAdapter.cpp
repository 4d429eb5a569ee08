/*
 * Reads Oracle's CREATE SEQUENCE and DROP SEQUENCE statements and turns Oracle names into the
 * names used on the SQLite side. Both parsers split the text into tokens, give nothing when the
 * first two words are not theirs, and then move one index forward through the rest, which must be
 * used up to the end. Once those two words match, anything unexpected is an SqlError that carries
 * the whole statement. No state is kept between calls.
 */
#include "db/SqlAdapter.h"

#include "base/Text.h"
#include "db/SqlDialect.h"
#include "db/SqlError.h"
#include "SqlTokenizer.h"

#include <charconv>

namespace db {
namespace {

// The word at `i` in upper case, empty when the token there is no word.
std::string upperWord(const std::vector<SqlToken>& t, std::size_t i)
{
    // An index past the end also gives an empty word, so callers can look ahead without a bounds
    // check. A quoted name is no word here.
    return i < t.size() && t[i].kind == SqlToken::Kind::Identifier ? base::text::upper(t[i].text) : std::string();
}

// The dotted name that starts at `i` (KELVO_FIS.SQ_X), upper case, `i` moved past it; empty when
// no word stands there.
std::string qualifiedName(const std::vector<SqlToken>& t, std::size_t& i)
{
    std::string name = upperWord(t, i);
    if (name.empty())
        return name;
    ++i;
    // A dot is taken only together with a word after it: for "A.B." the name is A.B and `i` stays
    // on the last dot, which the caller then refuses as leftover text.
    while (i + 1 < t.size() && t[i].isOperator(".") && !upperWord(t, i + 1).empty()) {
        name += "." + upperWord(t, i + 1);
        i += 2;
    }
    return name;
}

} // namespace

std::string sqliteObjectName(std::string_view qualifiedName)
{
    std::string result = "\"";
    for (char c : base::text::upper(qualifiedName)) {
        // A quote inside the name is doubled, or it would end the identifier early: a"b becomes
        // "A""B".
        if (c == '"')
            result += '"';
        result += c;
    }
    result += '"';
    return result;
}

std::string sqliteRoutineName(std::string_view qualifiedName)
{
    std::string result;
    // Each dot adds one character, so the spare 4 cover four dots; a longer name only costs a
    // reallocation.
    result.reserve(qualifiedName.size() + 4);
    for (char c : base::text::upper(qualifiedName)) {
        if (c == '.')
            result += "__";
        else
            result += c;
    }
    return result;
}

AdaptedSql adaptSql(std::string_view oracleSql, const SqlCatalog& catalog)
{
    return adaptSql(oracleSql, catalog, sqliteDialect());
}

std::optional<std::string> parseDropSequence(std::string_view oracleSql)
{
    const std::vector<SqlToken> t = SqlTokenizer::tokenize(oracleSql);
    if (upperWord(t, 0) != "DROP" || upperWord(t, 1) != "SEQUENCE")
        return std::nullopt;
    std::size_t i = 2;
    const std::string name = qualifiedName(t, i);
    if (name.empty())
        throw SqlError("DROP SEQUENCE needs a sequence name", std::string(oracleSql));
    // One closing semicolon is accepted; a second one counts as text after the name.
    if (i < t.size() && t[i].isOperator(";"))
        ++i;
    if (i < t.size())
        throw SqlError("DROP SEQUENCE " + name + ": nothing may follow the name, not \"" + std::string(t[i].text) + "\"",
                       std::string(oracleSql));
    return name;
}

// Oracle's CREATE SEQUENCE (SQL Language Reference): every option is optional and may come in any
// order; an ascending sequence starts at its MINVALUE (default 1), a descending one at its
// MAXVALUE (default -1).
std::optional<SequenceDef> parseCreateSequence(std::string_view oracleSql)
{
    using Kind = SqlToken::Kind;
    const std::vector<SqlToken> t = SqlTokenizer::tokenize(oracleSql);
    auto word = [&](std::size_t i) { return upperWord(t, i); };
    if (word(0) != "CREATE" || word(1) != "SEQUENCE")
        return std::nullopt;

    // Always throws, though its type does not say so: the code after a call relies on not being
    // reached, as where `number` reads t[i] after its bounds check.
    auto fail = [&](const std::string& message) -> void { throw SqlError(message, std::string(oracleSql)); };
    SequenceDef def;
    std::size_t i = 2;
    def.name = qualifiedName(t, i);
    if (def.name.empty())
        fail("CREATE SEQUENCE needs a sequence name");

    // Reads an optionally signed integer; an out-of-range bound gives none (Oracle's limits are
    // beyond 64 bits, and such bounds are only ever "no bound").
    auto number = [&](const std::string& option, bool boundOnly) -> std::optional<std::int64_t> {
        bool negative = false;
        if (i < t.size() && (t[i].isOperator("-") || t[i].isOperator("+"))) {
            negative = t[i].isOperator("-");
            ++i;
        }
        if (i >= t.size() || t[i].kind != Kind::Number)
            fail("CREATE SEQUENCE " + def.name + ": " + option + " needs a whole number");
        // from_chars accepts a leading minus but no plus, so only the minus is put back and +5 is
        // read as 5.
        std::string digits = negative ? "-" : "";
        digits += t[i].text;
        ++i;
        std::int64_t value = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec == std::errc::result_out_of_range && boundOnly)
            return std::nullopt;
        // Characters left unread are refused too, so that 1.5 is not taken as 1.
        if (ec != std::errc() || end != digits.data() + digits.size())
            fail("CREATE SEQUENCE " + def.name + ": " + option + " needs a whole number within 64 bits, not "
                 + digits);
        return value;
    };

    std::optional<std::int64_t> start;
    while (i < t.size()) {
        const std::string option = word(i);
        // Only a semicolon that is the last token ends the list; an earlier one falls through to
        // the refusal below.
        if (t[i].isOperator(";") && i + 1 == t.size())
            break;
        // Stepping first lets word(i) see the second word of START WITH and INCREMENT BY, while
        // t[i - 1] still names the option in the refusal.
        ++i;
        if (option == "START" && word(i) == "WITH") {
            ++i;
            start = number("START WITH", false);
        } else if (option == "INCREMENT" && word(i) == "BY") {
            ++i;
            // Without boundOnly, `number` returns a value or throws, so the dereference always
            // finds one.
            def.increment = *number("INCREMENT BY", false);
            if (def.increment == 0)
                fail("CREATE SEQUENCE " + def.name + ": INCREMENT BY must not be 0");
        } else if (option == "MINVALUE") {
            def.minValue = number(option, true);
        } else if (option == "MAXVALUE") {
            def.maxValue = number(option, true);
        } else if (option == "CACHE") {
            // The count is read to check it and step over it, then dropped.
            number(option, true);
        } else if (option == "CYCLE" || option == "NOCYCLE") {
            def.cycle = option == "CYCLE";
        } else if (option == "NOMINVALUE" || option == "NOMAXVALUE" || option == "NOCACHE" || option == "ORDER"
                   || option == "NOORDER") {
        } else {
            fail("CREATE SEQUENCE " + def.name + ": the option \"" + std::string(t[i - 1].text)
                 + "\" is not supported (START WITH, INCREMENT BY, MINVALUE, MAXVALUE, CACHE, CYCLE, ORDER and "
                   "their NO forms are)");
        }
    }
    // Settled after the loop because the increment's sign may come after the bounds: MAXVALUE 100
    // INCREMENT BY -1 starts at 100, and MINVALUE 5 alone starts at 5.
    if (start)
        def.start = *start;
    else if (def.increment > 0)
        def.start = def.minValue.value_or(1);
    else
        def.start = def.maxValue.value_or(-1);
    return def;
}

} // namespace db
