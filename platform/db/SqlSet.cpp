/*
 * Holds the named SQL sets of the process and serves their statements with fragments pasted in.
 * Registration objects fill a shared map; find() then takes a statement from the set's own cache,
 * or has lookup() walk from the set through its bases for the raw text and expand() replace the
 * include comments recursively. One mutex guards the map and another, per set, guards its cache,
 * and neither is held while the other is taken. The raw texts are views of the registered arrays,
 * which must outlive the sets.
 */
#include "db/SqlSet.h"

#include "base/Text.h"

#include <algorithm>
#include <set>

namespace db {
namespace {

// A function-local static is built on first use, so a registration object in another source file
// can run before this file's own statics are set up. The unique_ptr keeps a set at one address,
// which the pointers handed out by tryGet() and all() rely on.
std::map<std::string, std::unique_ptr<SqlSet>, std::less<>>& registry()
{
    static std::map<std::string, std::unique_ptr<SqlSet>, std::less<>> sets;
    return sets;
}

std::mutex& registryMutex()
{
    static std::mutex m;
    return m;
}

constexpr std::string_view kInclude = "/*@include";

int lineAt(std::string_view text, std::size_t pos)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}

} // namespace

// A null base becomes an empty baseName_, which base() reads as the end of the chain. The base is
// not looked up here, so sets may register in any order.
SqlSetRegistration::SqlSetRegistration(const char* name, const char* folder, const char* base,
                                       const SqlSource* files, std::size_t count)
{
    std::lock_guard lock(registryMutex());
    // The same set linked twice into one program keeps its first copy: both hold the same files.
    registry().try_emplace(name, std::make_unique<SqlSet>(name, folder, base ? base : "", files, count));
}

// Statements and fragments go to separate maps, so one of each may share a name. On a duplicate
// within a map, emplace keeps the first entry.
SqlSet::SqlSet(std::string name, std::string folder, std::string base, const SqlSource* files, std::size_t count)
    : name_(std::move(name)), folder_(std::move(folder)), baseName_(std::move(base))
{
    for (std::size_t i = 0; i < count; ++i)
        (files[i].fragment ? fragments_ : statements_).emplace(files[i].name, files[i].text);
}

// The pointer stays usable after the lock is released because nothing here removes a set from the
// registry.
const SqlSet* SqlSet::tryGet(std::string_view name)
{
    std::lock_guard lock(registryMutex());
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second.get();
}

const SqlSet& SqlSet::get(std::string_view name)
{
    if (const SqlSet* set = tryGet(name))
        return *set;
    throw SqlError("No SQL files named " + std::string(name) + " are linked into this program");
}

std::vector<const SqlSet*> SqlSet::all()
{
    std::lock_guard lock(registryMutex());
    std::vector<const SqlSet*> out;
    for (const auto& [name, set] : registry())
        out.push_back(set.get());
    return out;
}

const SqlSet* SqlSet::base() const
{
    if (baseName_.empty())
        return nullptr;
    if (const SqlSet* set = tryGet(baseName_))
        return set;
    throw SqlError("The SQL files of " + folder_ + " (" + name_ + ") name the base " + baseName_
                   + ", which is not linked into this program");
}

// The owner returned with the text is the set that holds the file, which may be a base of this
// one. A circle such as A -> B -> A is noticed when A comes up the second time, so it raises an
// error only for a name that neither set has.
std::optional<SqlSet::Raw> SqlSet::lookup(std::string_view name, bool fragment) const
{
    std::set<const SqlSet*> seen;
    for (const SqlSet* s = this; s; s = s->base()) {
        if (!seen.insert(s).second)
            throw SqlError("The SQL files of " + folder_ + " (" + name_ + ") have a circular chain of bases");
        const auto& files = fragment ? s->fragments_ : s->statements_;
        if (auto it = files.find(name); it != files.end())
            return Raw{it->second, s};
    }
    return std::nullopt;
}

std::string SqlSet::pathOf(std::string_view name, bool fragment) const
{
    return folder_ + (fragment ? "/_fragments/" : "/") + std::string(name) + ".sql";
}

// The stack holds the fragments being expanded, outermost first; the caller pushes a fragment
// before expanding it, and a statement starts with an empty stack. The recursion stays on this
// set, while raw.owner serves only to name the file in errors.
std::string SqlSet::expand(const Raw& raw, std::string_view name, bool fragment, std::vector<std::string>& stack,
                           std::vector<Included>& includedFragments) const
{
    const std::string path = raw.owner->pathOf(name, fragment);
    std::string out;
    std::string_view text = raw.text;
    std::size_t pos = 0;
    while (true) {
        const std::size_t at = text.find(kInclude, pos);
        if (at == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        const std::size_t close = text.find("*/", at + kInclude.size());
        if (close == std::string_view::npos)
            throw SqlError(path + ", line " + std::to_string(lineAt(text, at)) + ": an include without its \"*/\"");
        const std::string_view fragmentName = base::text::trim(text.substr(at + kInclude.size(), close - at - kInclude.size()));
        if (fragmentName.empty())
            throw SqlError(path + ", line " + std::to_string(lineAt(text, at)) + ": an include without a fragment name");
        // Only nesting counts as a circle. If a includes b and b includes a, the stack is [a, b]
        // and the message shows a -> b -> a.
        if (std::find(stack.begin(), stack.end(), fragmentName) != stack.end()) {
            std::string chain;
            for (const auto& s : stack)
                chain += s + " -> ";
            throw SqlError(path + ", line " + std::to_string(lineAt(text, at)) + ": the fragment "
                           + std::string(fragmentName) + " includes itself (" + chain + std::string(fragmentName) + ")");
        }
        // Looked up from the set asked for, so that its own fragments win.
        const auto included = lookup(fragmentName, true);
        if (!included)
            throw SqlError(path + ", line " + std::to_string(lineAt(text, at)) + ": the fragment "
                           + std::string(fragmentName) + " is missing (no _fragments/" + std::string(fragmentName)
                           + ".sql in " + folder_ + " or its bases)");
        // Popped again after the recursion, so the same fragment may be included several times
        // side by side. It is recorded before its nested fragments, and once only.
        stack.emplace_back(fragmentName);
        Included used{std::string(fragmentName), included->owner->name_};
        if (std::find(includedFragments.begin(), includedFragments.end(), used) == includedFragments.end())
            includedFragments.push_back(std::move(used));
        std::string piece = expand(*included, fragmentName, true, stack, includedFragments);
        stack.pop_back();
        // Placed inline: without its final line end, and ended by one when its last line holds a
        // comment that would swallow the rest of the including line.
        piece.erase(piece.find_last_not_of(" \t\r\n") + 1);
        // For a piece of nothing but whitespace, npos + 1 wraps to 0 and the erase above empties
        // it. The search below is purely textual: "x = 1 -- note" gets a line end, and so does a
        // last line with -- inside a string literal.
        const auto lastLine = piece.rfind('\n');
        out.append(text.substr(pos, at - pos)).append(piece);
        if (piece.find("--", lastLine == std::string::npos ? 0 : lastLine) != std::string::npos)
            out.push_back('\n');
        pos = close + 2;
    }
    return out;
}

// The lock is released during expansion, so two threads may expand the same statement at once; the
// later emplace then finds the entry and returns the first result. Callers get copies, never
// references into the cache. A missing statement is not cached and is looked up again each time.
std::optional<SqlSet::File> SqlSet::find(std::string_view statement) const
{
    {
        std::lock_guard lock(mutex_);
        if (auto it = cache_.find(statement); it != cache_.end())
            return it->second;
    }
    const auto raw = lookup(statement, false);
    if (!raw)
        return std::nullopt;
    std::vector<std::string> stack;
    std::vector<Included> included;
    std::string text = expand(*raw, statement, false, stack, included);
    File file{std::move(text), raw->owner->name_, raw->owner->pathOf(statement, false), std::move(included)};
    std::lock_guard lock(mutex_);
    return cache_.emplace(std::string(statement), std::move(file)).first->second;
}

SqlSet::File SqlSet::file(std::string_view statement) const
{
    if (auto f = find(statement))
        return *f;
    throw SqlError("There is no SQL file " + std::string(statement) + ".sql in " + folder_ + " (" + name_ + ")"
                   + (baseName_.empty() ? std::string() : " or its bases"));
}

// The stack starts with the fragment's own name, so a fragment that includes itself is caught at
// its first include. The result is expanded anew on each call, not cached.
std::optional<SqlSet::File> SqlSet::fragment(std::string_view name) const
{
    const auto raw = lookup(name, true);
    if (!raw)
        return std::nullopt;
    std::vector<std::string> stack{std::string(name)};
    std::vector<Included> included;
    std::string text = expand(*raw, name, true, stack, included);
    return File{std::move(text), raw->owner->name_, raw->owner->pathOf(name, true), std::move(included)};
}

// Gathers names in a std::set, so a statement that replaces one of a base appears once. A circular
// chain just ends the walk here, unlike in lookup(), but a base that is not linked in still raises
// SqlError.
std::vector<std::string> SqlSet::statements() const
{
    std::set<std::string> names;
    std::set<const SqlSet*> seen;
    for (const SqlSet* s = this; s && seen.insert(s).second; s = s->base())
        for (const auto& [name, text] : s->statements_)
            names.insert(name);
    return {names.begin(), names.end()};
}

std::vector<std::string> SqlSet::ownStatements() const
{
    std::vector<std::string> out;
    for (const auto& [name, text] : statements_)
        out.push_back(name);
    return out;
}

std::vector<std::string> SqlSet::ownFragments() const
{
    std::vector<std::string> out;
    for (const auto& [name, text] : fragments_)
        out.push_back(name);
    return out;
}

} // namespace db
