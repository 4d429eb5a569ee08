/*
 * Copies texts into heap blocks that are neither moved nor freed while the pool lives, so the
 * views it hands out stay valid; interning adds a set of those views, so that equal texts share
 * one copy.
 */
#include "TextPool.h"

#include <cstring>

namespace soap {

std::string_view TextPool::add(std::string_view text)
{
    if (text.empty())
        return {};
    if (text.size() > kBlock / 4) {
        // A long text has a block of its own, kept behind the block that is filling.
        auto own = std::make_unique<char[]>(text.size());
        std::memcpy(own.get(), text.data(), text.size());
        const std::string_view kept(own.get(), text.size());
        // Inserting before the last block keeps blocks_.back() the block that used_ measures.
        blocks_.insert(blocks_.empty() ? blocks_.end() : blocks_.end() - 1, std::move(own));
        return kept;
    }
    // used_ starts at kBlock, so the first short text opens a block.
    if (used_ + text.size() > kBlock) {
        blocks_.push_back(std::make_unique<char[]>(kBlock));
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    std::memcpy(at, text.data(), text.size());
    used_ += text.size();
    return {at, text.size()};
}

std::string_view TextPool::intern(std::string_view text)
{
    if (auto it = interned_.find(text); it != interned_.end())
        return *it;
    const std::string_view kept = add(text);
    interned_.insert(kept);
    return kept;
}

} // namespace soap
