// Query: reading fetched records by position, without moving the cursor (grids, exports, reports).

#include "db/Query.h"
#include "RowStore.h"

namespace db {

int Query::fetchedRecordCount() const
{
    if (state_ == DataSetState::Inactive)
        return 0;
    return static_cast<int>(total() - hiddenCount_);
}

int Query::fetchMoreRecords(int count)
{
    if (state_ == DataSetState::Inactive)
        return 0;
    int fetched = 0;
    while (fetched < count && fetchOne())
        ++fetched;
    return fetched;
}

// Without pending cached deletes a position is its index; with them the hidden records before it
// are skipped by a walk, which only lists that are being edited pay for.
std::size_t Query::recordIndexAt(int position) const
{
    if (hiddenCount_ == 0)
        return static_cast<std::size_t>(position);
    int seen = -1;
    for (std::size_t i = 0; i < total(); ++i) {
        if (hidden(i))
            continue;
        if (++seen == position)
            return i;
    }
    return total();
}

Value Query::recordValue(int position, int col) const
{
    if (state_ == DataSetState::Inactive || position < 0 || col < 0 || col >= static_cast<int>(types_.size()))
        return {};
    const std::size_t index = recordIndexAt(position);
    if (index >= total())
        return {};
    if ((state_ == DataSetState::Edit || state_ == DataSetState::Insert) && static_cast<long>(index) == cur_)
        return buffer_[static_cast<std::size_t>(col)];
    return currentValue(rec(index), col);
}

bool Query::recordIsNull(int position, int col) const
{
    if (state_ == DataSetState::Inactive || position < 0 || col < 0 || col >= static_cast<int>(types_.size()))
        return true;
    const std::size_t index = recordIndexAt(position);
    if (index >= total())
        return true;
    const Record r = rec(index);
    if (state_ == DataSetState::Browse && r.overlay == none)
        return store_->kind(r.row, col) == RowStore::Cell::Null;
    return recordValue(position, col).isNull();
}

} // namespace db
