// Query: reading fetched records by position, without moving the cursor (grids, exports, reports).

#include "db/Query.h"
#include "db/RecordCache.h"

namespace db {

int Query::fetchedRecordCount() const
{
    if (state_ == DataSetState::Inactive)
        return 0;
    return static_cast<int>(cache_->visibleCount());
}

int Query::fetchMoreRecords(int count)
{
    if (state_ == DataSetState::Inactive)
        return 0;
    int fetched = 0;
    // Testing the count first keeps fetchOne() from reading a row beyond the request.
    while (fetched < count && fetchOne())
        ++fetched;
    return fetched;
}

Value Query::recordValue(int position, int col) const
{
    if (state_ == DataSetState::Inactive || position < 0 || col < 0 || col >= cache_->columns())
        return {};
    const std::size_t index = cache_->indexAt(position);
    // Without hidden records indexAt() returns the position unchecked: position 7 of 3 records
    // ends here.
    if (index >= cache_->size())
        return {};
    // cur_ is an index, so the position is converted before this test for the record being edited.
    if ((state_ == DataSetState::Edit || state_ == DataSetState::Insert) && static_cast<long>(index) == cur_)
        return buffer_[static_cast<std::size_t>(col)];
    return cache_->current(index, col);
}

bool Query::recordIsNull(int position, int col) const
{
    if (state_ == DataSetState::Inactive || position < 0 || col < 0 || col >= cache_->columns())
        return true;
    const std::size_t index = cache_->indexAt(position);
    if (index >= cache_->size())
        return true;
    // Outside Browse the record may be the one in buffer_, so only Browse takes the shortcut of
    // not building a Value.
    if (state_ == DataSetState::Browse)
        return cache_->currentIsNull(index, col);
    return recordValue(position, col).isNull();
}

} // namespace db
