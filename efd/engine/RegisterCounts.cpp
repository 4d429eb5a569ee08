/*
 * Counts output lines per register, per block and per file. Register codes become small indexes on
 * first sight, and the names, counts and registration flags are parallel lists under that index,
 * so they must grow together.
 */
#include "efd/engine/RegisterCounts.h"

#include <algorithm>

namespace efd {

int RegisterCounts::code(std::string_view reg)
{
    auto it = index_.find(std::string(reg));
    if (it != index_.end())
        return it->second;
    // The new index is the old size: with three codes known, the next one gets 3.
    const int c = static_cast<int>(names_.size());
    index_.emplace(std::string(reg), c);
    names_.emplace_back(reg);
    counts_.push_back(0);
    registered_.push_back(false);
    return c;
}

int RegisterCounts::find(std::string_view reg) const
{
    auto it = index_.find(std::string(reg));
    return it == index_.end() ? -1 : it->second;
}

// Known codes keep their indexes, so an index obtained before a reset remains usable.
void RegisterCounts::reset()
{
    std::fill(counts_.begin(), counts_.end(), 0);
    std::fill(registered_.begin(), registered_.end(), false);
    block_ = 0;
    file_ = 0;
}

void RegisterCounts::startBlock()
{
    block_ = 0;
}

void RegisterCounts::addLine(int code)
{
    // An unknown index raises here, before the block and file totals move.
    ++counts_.at(static_cast<std::size_t>(code));
    ++block_;
    ++file_;
}

void RegisterCounts::addBlockLine()
{
    ++block_;
    ++file_;
}

void RegisterCounts::addFileLine()
{
    ++file_;
}

std::int64_t RegisterCounts::count(std::string_view reg) const
{
    const int c = find(reg);
    // An unseen register counts as 0 and is not added.
    return c < 0 ? 0 : count(c);
}

} // namespace efd
