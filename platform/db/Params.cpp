/*
 * Finds the parameters of a SQL text with the shared tokenizer and keeps one Param object for each
 * distinct name. A rebuild moves the objects whose names are still in the new text into the new
 * list, so a value set before the text changed stays with its name. Before a run, the caller asks
 * firstUnbound for a name without a value, then reads the values by index or as a list of pairs.
 * The leading word of a text is found by the same walk.
 */
#include "db/Params.h"

#include "base/Text.h"

#include "db/Connection.h"
#include "db/SqlError.h"
#include "SqlTokenizer.h"

#include <functional>

namespace db {
namespace {

// The SQL of a query is set line by line, so a text may for a while hold an open string or
// comment: the walk is lenient and finds the parameters before it.
void scan(std::string_view sql, const std::function<bool(std::string_view)>& word,
          const std::function<bool(std::string_view)>& param)
{
    SqlTokenizer::scan(sql, SqlScan::Lenient, [&](const SqlToken& t) {
        // The callback's result steers the walk: true goes on to the next token, false ends it,
        // which is how sqlLeadingWord stops at the first word.
        if (t.kind == SqlToken::Kind::Identifier && word)
            return word(t.text);
        // The token's text begins with its colon; substr(1) drops it, so ":EMPRESA" reaches the
        // callback as "EMPRESA".
        if (t.kind == SqlToken::Kind::Parameter && param)
            return param(t.text.substr(1));
        return true;
    });
}

} // namespace

void Param::setValue(Value value)
{
    value_ = std::move(value);
    bound_ = true;
}

void Param::clear()
{
    value_ = Value();
    bound_ = true;
}

std::vector<std::string> Params::namesIn(std::string_view sql)
{
    std::vector<std::string> names;
    std::vector<std::string> keys;
    scan(sql, {}, [&](std::string_view name) {
        // Names are compared by their upper-case key but kept as written: ":Id" followed by ":ID"
        // gives the single name "Id".
        std::string key = upper(name);
        for (const auto& k : keys)
            if (k == key)
                return true;
        keys.push_back(std::move(key));
        names.emplace_back(name);
        return true;
    });
    return names;
}

std::string sqlLeadingWord(std::string_view sql)
{
    std::string first;
    bool any = false;
    // Anything but a word first (a parenthesis, a parameter) still counts as content.
    for (char c : sql) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            any = true;
            break;
        }
    }
    if (!any)
        return {};
    scan(sql, [&](std::string_view w) {
        first = upper(w);
        return false;
    }, {});
    return first;
}

Param* Params::find(std::string_view name)
{
    if (!name.empty() && name.front() == ':')
        name.remove_prefix(1);
    for (auto& p : items_)
        if (base::text::equalsIgnoreCase(p->name_, name))
            return p.get();
    return nullptr;
}

const Param* Params::find(std::string_view name) const
{
    return const_cast<Params*>(this)->find(name);
}

Param& Params::byName(std::string_view name, std::string_view context)
{
    if (auto* p = find(name))
        return *p;
    std::string who = owner_.empty() ? std::string() : owner_ + ": ";
    throw SqlError(who + "parameter '" + std::string(name) + "' not found in the SQL text", std::string(context));
}

void Params::rebuild(std::string_view sql)
{
    std::vector<std::unique_ptr<Param>> next;
    for (auto& name : namesIn(sql)) {
        std::unique_ptr<Param> kept;
        std::string key = upper(name);
        for (auto& old : items_) {
            // An entry already moved to the new list is left null here, hence the test before its
            // name is read.
            if (old && upper(old->name_) == key) {
                kept = std::move(old);
                break;
            }
        }
        if (!kept)
            kept = std::make_unique<Param>(name);
        next.push_back(std::move(kept));
    }
    // Kept Param objects stay at the same address, so a reference from byName remains valid while
    // its name stays in the text; those of dropped names are destroyed here.
    items_ = std::move(next);
}

const Param* Params::firstUnbound() const
{
    for (const auto& p : items_)
        if (!p->bound_)
            return p.get();
    return nullptr;
}

std::vector<std::pair<std::string, Value>> Params::namedValues() const
{
    std::vector<std::pair<std::string, Value>> out;
    out.reserve(items_.size());
    for (const auto& p : items_)
        out.emplace_back(upper(p->name_), p->value_);
    return out;
}

} // namespace db
