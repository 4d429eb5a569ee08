/*
 * Writes a flags word as the names of its set bits, in the table's order, followed by the whole
 * number in parentheses.
 */
#include "soap/Flags.h"

#include <utility>

namespace soap {

std::string flagWords(Flags flags)
{
    static constexpr std::pair<Flags, const char*> kWords[] = {
        {Optional, "optional"},   {Unbounded, "unbounded"}, {Nillable, "nillable"},
        {Unqualified, "unqualified"}, {Attribute, "attribute"}, {TextContent, "text"},
        {AnyElement, "any"},      {Ref, "ref"},             {Qualified, "qualified"},
    };
    std::string words;
    for (auto [bit, word] : kWords) {
        if (!(flags & bit))
            continue;
        if (!words.empty())
            words += '|';
        words += word;
    }
    // Bits beyond the nine flags are kept as one number: 513 is 512 + 1 and gives "optional|512
    // (513)".
    if (flags & ~AllFlags) {
        if (!words.empty())
            words += '|';
        words += std::to_string(flags & ~AllFlags);
    }
    if (words.empty())
        words = "none";
    return words + " (" + std::to_string(flags) + ")";
}

} // namespace soap
