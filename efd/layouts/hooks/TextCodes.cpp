/*
 * Gives the texts of a file distinct six-digit codes. A hook reads the identifiers, lets
 * reassignedTextCodes find those that can't keep their own last six digits, and stores just these
 * exceptions in a key list.
 */
#include "efd/layouts/hooks/TextCodes.h"

#include "efd/engine/Hooks.h"
#include "efd/engine/LayoutError.h"
#include "efd/engine/Node.h"
#include "efd/engine/RunContext.h"

#include <unordered_set>

namespace efd {

namespace {

constexpr int kCodes = 1000000;
constexpr int kNoteTextCodes = 17;
constexpr int kBookObservationCodes = 18;

std::string sixDigits(int code)
{
    std::string s = std::to_string(code);
    // code must lie between 0 and 999999: a seventh digit would make 6 - s.size() wrap around to a
    // huge count. 42 gives 000042.
    return std::string(6 - s.size(), '0') + s;
}

// Runs the query of the file's texts (their identifiers, ascending) and keeps the codes that
// differ from the identifiers' last six digits in the key list.
NodeHook textCodes(const char* query, int key)
{
    return [query, key](RunContext& ctx, const Node&) {
        QueryCursor& q = ctx.cursor(query);
        q.bind("codigo_empresa", db::Value(ctx.inputs().company));
        q.bind("data_inicial", db::Value(ctx.inputs().start));
        q.bind("data_final", db::Value(ctx.inputs().end));
        std::vector<std::int64_t> ids;
        for (bool row = q.execute(); row; row = q.next())
            ids.push_back(q.value(0).toInt64());
        q.reset();
        for (const auto& [id, code] : reassignedTextCodes(ids))
            ctx.keys().include(key, code, db::Value(static_cast<double>(id)));
        return true;
    };
}

} // namespace

std::vector<std::pair<std::int64_t, std::string>> reassignedTextCodes(const std::vector<std::int64_t>& ascendingIds)
{
    if (ascendingIds.size() > static_cast<std::size_t>(kCodes))
        throw LayoutError("more texts than six-digit codes: " + std::to_string(ascendingIds.size()));
    // The natural codes are all gathered first, so that a reassigned code can't take one that a
    // later identifier is due.
    std::unordered_set<int> natural;
    for (std::int64_t id : ascendingIds)
        natural.insert(static_cast<int>(id % kCodes));
    std::unordered_set<int> taken;
    std::vector<std::pair<std::int64_t, std::string>> out;
    for (std::int64_t id : ascendingIds) {
        int code = static_cast<int>(id % kCodes);
        if (taken.insert(code).second)
            continue;
        // The search wraps from 999999 to 0 and ends because the size check above leaves a free
        // code. For 5, 1000005 and 1000006, the second finds 5 taken, skips 6 as natural to the
        // third and gets 000007; the third keeps its own 6.
        do
            code = (code + 1) % kCodes;
        while (natural.count(code) || taken.count(code));
        taken.insert(code);
        out.emplace_back(id, sixDigits(code));
    }
    return out;
}

void addTextCodes(Hooks& hooks)
{
    hooks.addNodeHook("CodigosTexto.0450", textCodes("Q_Codigos0450", kNoteTextCodes),
                      {{kNoteTextCodes}, {}, {"Q_Codigos0450"}});
    hooks.addNodeHook("CodigosTexto.0460", textCodes("Q_Codigos0460", kBookObservationCodes),
                      {{kBookObservationCodes}, {}, {"Q_Codigos0460"}});
}

} // namespace efd
