/*
 * Turns query ids into SQL texts ready to run, together with facts read from the words of those
 * texts. The build step finds each file, lists its switchable markers, renders one text per
 * variant where both markers and variants exist, then scans every text for parameters, literal
 * keys and tables. What the scans find is merged per query, so a query counts as reading a key or
 * table when at least one of its texts does. Lookups afterwards only read the finished map.
 */
#include "efd/engine/QueryCatalog.h"

#include "efd/engine/LayoutError.h"

#include "base/Text.h"
#include "db/Connection.h"
#include "db/Params.h"
#include "db/SqlWords.h"
#include "framework/BlocoSql.h"

#include <algorithm>
#include <cctype>

namespace efd {

namespace {

std::vector<std::string> upperNames(std::vector<std::string> names)
{
    for (std::string& n : names)
        n = db::upper(n);
    return names;
}

// The marker names of the file's switchable blocks, on ("/*M(I)*/") or off ("/*M(R)").
std::vector<std::string> markersIn(std::string_view sql)
{
    std::vector<std::string> out;
    for (std::size_t at = sql.find("/*"); at != std::string_view::npos; at = sql.find("/*", at + 2)) {
        std::size_t p = at + 2;
        while (p < sql.size() && sql[p] != '(' && sql[p] != '*' && !std::isspace(static_cast<unsigned char>(sql[p])))
            ++p;
        // The length test has to come before the indexing, since p may already stand at the end of
        // the text.
        if (p == at + 2 || p + 2 >= sql.size() || sql[p] != '(' || (sql[p + 1] != 'I' && sql[p + 1] != 'R') ||
            sql[p + 2] != ')')
            continue;
        std::string name(sql.substr(at + 2, p - at - 2));
        if (std::find(out.begin(), out.end(), name) == out.end())
            out.push_back(std::move(name));
    }
    return out;
}

template <class T>
void addUnique(std::vector<T>& list, T value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(std::move(value));
}

} // namespace

// An empty variant means the first text, which exists for each query made by build(). A name must
// match exactly, so asking an unmarked file, whose single text has an empty name, for a named
// variant raises.
const QueryText& ResolvedQuery::text(std::string_view variant) const
{
    if (variant.empty())
        return texts.front();
    for (const QueryText& t : texts)
        if (t.variant == variant)
            return t;
    throw LayoutError("query " + id + " has no variant " + std::string(variant));
}

bool ResolvedQuery::readsKey(int key) const
{
    // A stored -1 stands for a key not known from the text, so it answers yes for whatever key is
    // asked.
    return std::find(keysRead.begin(), keysRead.end(), key) != keysRead.end() ||
           std::find(keysRead.begin(), keysRead.end(), -1) != keysRead.end();
}

bool ResolvedQuery::readsTable(std::string_view table) const
{
    return std::any_of(tablesRead.begin(), tablesRead.end(),
                       [&](const std::string& t) { return base::text::equalsIgnoreCase(t, table); });
}

std::vector<int> QueryCatalog::keysReadBy(std::string_view sql)
{
    const auto tokens = db::sqlWords(sql);
    bool readsKeyList = false;
    // CHAVE counts only in a text that names KELVO.CLAUSULA_IN somewhere; otherwise the result is
    // empty. Writing the bound as i + 2 < size also copes with texts of fewer than three words,
    // where size - 2 would wrap around.
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i)
        if (base::text::equalsIgnoreCase(tokens[i].text, "KELVO") && tokens[i + 1].isOperator(".") &&
            base::text::equalsIgnoreCase(tokens[i + 2].text, "CLAUSULA_IN"))
            readsKeyList = true;
    std::vector<int> keys;
    if (!readsKeyList)
        return keys;
    using K = db::SqlWord::Kind;
    // Each CHAVE is judged by the words after it, whatever alias stands before it. One that is
    // followed by neither "=" nor IN, as in a select list, ends up as -1 too.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != K::Identifier || !base::text::equalsIgnoreCase(tokens[i].text, "CHAVE"))
            continue;
        const std::size_t op = i + 1;
        if (op >= tokens.size())
            break;
        // "CHAVE = 6" adds 6, while "CHAVE = :K" fails the number test and falls through to -1.
        if (tokens[op].isOperator("=") && op + 1 < tokens.size() && tokens[op + 1].kind == K::Number) {
            addUnique(keys, std::stoi(std::string(tokens[op + 1].text)));
            continue;
        }
        if (tokens[op].kind == K::Identifier && base::text::equalsIgnoreCase(tokens[op].text, "IN") && op + 1 < tokens.size() &&
            tokens[op + 1].isOperator("(")) {
            std::size_t j = op + 2;
            bool literal = true;
            // Collected apart so that a mixed list leaves nothing behind: "CHAVE IN (2, 6)" adds 2
            // and 6, but "CHAVE IN (2, :K)" drops the 2 and adds only -1.
            std::vector<int> listed;
            for (; j < tokens.size() && !tokens[j].isOperator(")"); ++j) {
                if (tokens[j].isOperator(","))
                    continue;
                if (tokens[j].kind != K::Number) {
                    literal = false;
                    break;
                }
                listed.push_back(std::stoi(std::string(tokens[j].text)));
            }
            if (literal) {
                for (int k : listed)
                    addUnique(keys, k);
                continue;
            }
        }
        // Compared with anything but literals (a parameter, a column): any key may be read.
        addUnique(keys, -1);
    }
    return keys;
}

std::vector<std::string> QueryCatalog::tablesReadBy(std::string_view sql)
{
    const auto tokens = db::sqlWords(sql);
    using K = db::SqlWord::Kind;
    std::vector<std::string> tables;
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i].kind != K::Identifier || !tokens[i + 1].isOperator(".") || tokens[i + 2].kind != K::Identifier)
            continue;
        const std::string schema = db::upper(tokens[i].text);
        // A prefix test: any qualifier that begins with KELVO passes, and other qualifiers, such
        // as table aliases, are ignored.
        if (schema.rfind("KELVO", 0) != 0)
            continue;
        addUnique(tables, schema + "." + db::upper(tokens[i + 2].text));
        // Together with the loop's own step this moves past the table name, so in "KELVO.A.B" the
        // A is not tried as a qualifier in its turn.
        i += 2;
    }
    return tables;
}

std::shared_ptr<const QueryCatalog> QueryCatalog::build(const SqlFiles& files, const std::string& layout,
                                                        const std::map<std::string, std::string>& sqlFrom,
                                                        const std::vector<SqlVariant>& variants,
                                                        const std::vector<std::string>& ids)
{
    auto catalog = std::make_shared<QueryCatalog>();
    for (const std::string& id : ids) {
        // A repeated id keeps its first resolution and costs no second file lookup.
        if (catalog->queries_.count(id))
            continue;
        const auto from = sqlFrom.find(id);
        const std::string& folder = from == sqlFrom.end() ? layout : from->second;
        std::optional<SqlFiles::File> file = files.resolve(folder, id);
        if (!file)
            continue;
        ResolvedQuery q;
        q.id = id;
        q.folder = file->folder;
        // The file came from another folder than the one asked. Resolving it again from its own
        // folder shows whether the nearer folder's fragments changed the text; only then is that
        // folder recorded.
        if (file->folder != folder) {
            const std::optional<SqlFiles::File> own = files.resolve(file->folder, id);
            if (own && own->text != file->text)
                q.fragmentsFrom = folder;
        }
        const std::vector<std::string> markers = markersIn(file->text);
        // Without markers, or without variants to choose between, the file's text is kept as it
        // stands under an empty variant name.
        if (markers.empty() || variants.empty()) {
            q.texts.push_back({{}, file->text, {}});
        } else {
            // Everything is switched off first, so a variant's text depends on its own list alone
            // and not on the state in which the file leaves each block.
            const std::string allOff = framework::AlternaBlocosSql(file->text, markers, false);
            for (const SqlVariant& v : variants) {
                std::vector<std::string> on;
                // A variant may list markers that this file does not have; only those found in it
                // are passed on.
                for (const std::string& m : v.markersOn)
                    if (std::find(markers.begin(), markers.end(), m) != markers.end())
                        on.push_back(m);
                q.texts.push_back({v.name, framework::AlternaBlocosSql(allOff, on, true), {}});
            }
        }
        for (QueryText& t : q.texts) {
            t.params = upperNames(db::Params::namesIn(t.sql));
            for (int k : keysReadBy(t.sql))
                addUnique(q.keysRead, k);
            for (std::string& table : tablesReadBy(t.sql))
                addUnique(q.tablesRead, std::move(table));
        }
        catalog->queries_.emplace(id, std::move(q));
    }
    return catalog;
}

// The pointer stays good as long as the catalog lives, because build() hands the catalog out as
// const and nothing is added later.
const ResolvedQuery* QueryCatalog::find(std::string_view id) const
{
    auto it = queries_.find(id);
    return it == queries_.end() ? nullptr : &it->second;
}

const ResolvedQuery& QueryCatalog::get(std::string_view id) const
{
    if (const ResolvedQuery* q = find(id))
        return *q;
    throw LayoutError("query " + std::string(id) + " has no SQL file");
}

std::vector<std::string> QueryCatalog::ids() const
{
    // The ids come in the map's sorted order, not in the order given to build().
    std::vector<std::string> out;
    for (const auto& [id, q] : queries_)
        out.push_back(id);
    return out;
}

} // namespace efd
