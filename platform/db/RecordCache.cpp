/*
 * Keeps a result's rows unchanged in a row store and layers edits over them, so that a record's
 * shown values, its stored values and its pending change can be told apart. Reads go through
 * record(), which makes up an entry on the fly while no list exists; the methods that insert, mark
 * or erase records build that list first. Cached changes are marked on overlays, handed out by
 * forEachPending(), and then settled by commit() or undone by cancel(). reset() must come before
 * the first append(), since it creates the row store.
 */
#include "db/RecordCache.h"

#include "RowStore.h"

#include <algorithm>
#include <utility>

namespace db {

RecordCache::RecordCache() = default;
RecordCache::~RecordCache() = default;

void RecordCache::reset(std::vector<ColumnType> types)
{
    types_ = std::move(types);
    // columns() counts types_, so the new kinds have to be in place before the store is sized.
    store_ = std::make_unique<RowStore>(columns());
    fetched_ = 0;
    records_.clear();
    plain_ = true;
    overlays_.clear();
    hidden_ = 0;
}

void RecordCache::clear()
{
    // Swapping with an empty vector frees the list's memory, which records_.clear() would keep as
    // capacity.
    std::vector<Record>().swap(records_);
    plain_ = true;
    overlays_.clear();
    store_.reset();
    fetched_ = 0;
    hidden_ = 0;
}

void RecordCache::append(const NativeStatement& row)
{
    // types_ is handed over writable because the store settles an Unknown column's kind from its
    // first value that is not null.
    store_->append(row, types_.data());
    ++fetched_;
    if (!plain_)
        records_.push_back(Record{fetched_ - 1, none});
}

Value RecordCache::fetchedValue(std::uint32_t row, int col) const
{
    return store_->value(row, col, types_[static_cast<std::size_t>(col)]);
}

// Writes out the list that the plain state only implies: after 3 rows it holds rows 0, 1 and 2
// without overlays. Only reset() and clear() lead back to the plain state.
void RecordCache::materialize()
{
    if (!plain_)
        return;
    records_.resize(fetched_);
    for (std::uint32_t i = 0; i < fetched_; ++i)
        records_[i] = Record{i, none};
    plain_ = false;
}

// Without pending cached deletes a position is its index; with them the hidden records before it
// are skipped by a walk, which only lists that are being edited pay for.
std::size_t RecordCache::indexAt(int position) const
{
    if (hidden_ == 0)
        return static_cast<std::size_t>(position);
    // Starts at -1 so that the first visible record is position 0. With record 1 of four hidden,
    // position 1 passes index 0, skips 1 and returns 2.
    int seen = -1;
    for (std::size_t i = 0; i < size(); ++i) {
        if (hidden(i))
            continue;
        if (++seen == position)
            return i;
    }
    return size();
}

// Counts the visible records up to and including the index: with record 1 hidden, index 2 gives
// position 2.
int RecordCache::positionOf(std::size_t index) const
{
    if (hidden_ == 0)
        return static_cast<int>(index) + 1;
    int n = 0;
    for (std::size_t i = 0; i <= index; ++i)
        if (!hidden(i))
            ++n;
    return n;
}

long RecordCache::priorVisible(long from) const
{
    long i = std::min(from, static_cast<long>(size())) - 1;
    while (i >= 0 && hidden_ && hidden(static_cast<std::size_t>(i)))
        --i;
    return i;
}

Value RecordCache::currentOf(const Record& r, int col) const
{
    if (r.overlay != none)
        return overlays_[r.overlay].current[static_cast<std::size_t>(col)];
    return store_->value(r.row, col, types_[static_cast<std::size_t>(col)]);
}

// Looks for the stored value in three places: the overlay's own record of it, the fetched row, and
// null for an inserted record never written. An edited record without hasStored therefore still
// answers with its fetched row.
Value RecordCache::storedOf(const Record& r, int col) const
{
    if (r.overlay != none && overlays_[r.overlay].hasStored) {
        const Overlay& ov = overlays_[r.overlay];
        return (ov.storedIsCurrent ? ov.current : ov.stored)[static_cast<std::size_t>(col)];
    }
    if (r.row != none)
        return store_->value(r.row, col, types_[static_cast<std::size_t>(col)]);
    return {};
}

std::vector<Value> RecordCache::storedOf(const Record& r) const
{
    std::vector<Value> v;
    v.reserve(types_.size());
    for (int c = 0; c < columns(); ++c)
        v.push_back(storedOf(r, c));
    return v;
}

Value RecordCache::current(std::size_t index, int col) const
{
    return currentOf(record(index), col);
}

bool RecordCache::currentIsNull(std::size_t index, int col) const
{
    const Record r = record(index);
    if (r.overlay == none)
        return store_->kind(r.row, col) == RowStore::Cell::Null;
    return overlays_[r.overlay].current[static_cast<std::size_t>(col)].isNull();
}

Value RecordCache::stored(std::size_t index, int col) const
{
    return storedOf(record(index), col);
}

std::vector<Value> RecordCache::currentValues(std::size_t index) const
{
    const Record r = record(index);
    if (r.overlay != none)
        return overlays_[r.overlay].current;
    std::vector<Value> v;
    v.reserve(types_.size());
    for (int c = 0; c < columns(); ++c)
        v.push_back(currentOf(r, c));
    return v;
}

std::vector<Value> RecordCache::storedValues(std::size_t index) const
{
    return storedOf(record(index));
}

UpdateStatus RecordCache::status(std::size_t index) const
{
    const Record r = record(index);
    return r.overlay == none ? UpdateStatus::Unmodified : overlays_[r.overlay].status;
}

Bookmark RecordCache::bookmark(std::size_t index) const
{
    const Record r = record(index);
    // A fetched record is known by its row number and an inserted one by its overlay index. Both
    // outlive inserts and removals, because overlays_ entries are not removed one by one.
    return Bookmark{r.row, r.row == none ? r.overlay : none};
}

long RecordCache::find(const Bookmark& b) const
{
    if (!b.valid())
        return -1;
    // Tries the row's original place first. If a record was inserted at index 2, row 5 now sits at
    // 6 and index 5 holds row 4, so the scan below finds it.
    if (b.row != none && b.row < size() && record(b.row).row == b.row)
        return hidden(b.row) ? -1 : static_cast<long>(b.row);
    for (std::size_t i = 0; i < size(); ++i) {
        const Record r = record(i);
        if ((b.row != none && r.row == b.row) || (b.row == none && r.row == none && r.overlay == b.overlay))
            return hidden(i) ? -1 : static_cast<long>(i);
    }
    return -1;
}

// Gives the record an overlay filled with its current values. hasStored stays false, so the
// fetched row remains the stored state. The reference holds only until overlays_ grows.
RecordCache::Overlay& RecordCache::overlayFor(std::size_t index)
{
    materialize();
    Record& r = records_[index];
    if (r.overlay == none) {
        Overlay ov;
        ov.current = currentValues(index);
        overlays_.push_back(std::move(ov));
        r.overlay = static_cast<std::uint32_t>(overlays_.size() - 1);
    }
    return overlays_[r.overlay];
}

void RecordCache::insertRecord(std::size_t index)
{
    materialize();
    Overlay ov;
    ov.current.resize(types_.size());
    overlays_.push_back(std::move(ov));
    records_.insert(records_.begin() + static_cast<long>(index),
                    Record{none, static_cast<std::uint32_t>(overlays_.size() - 1)});
}

void RecordCache::keepStored(Overlay& ov)
{
    if (ov.storedIsCurrent) {
        // After setStored(A) and an edit to B, stored must hold A; without this copy the old
        // values would read as B.
        ov.stored = ov.current;
        ov.storedIsCurrent = false;
    }
}

void RecordCache::setStored(std::size_t index, std::vector<Value> values)
{
    materialize();
    Record& r = records_[index];
    if (r.overlay == none) {
        // A record's first overlay takes the values as they come (not the fetched row first).
        overlays_.emplace_back();
        r.overlay = static_cast<std::uint32_t>(overlays_.size() - 1);
    }
    // Current and stored are the same values: one copy, until the record is edited again.
    Overlay& ov = overlays_[r.overlay];
    ov.current = std::move(values);
    ov.stored.clear();
    ov.hasStored = true;
    ov.storedIsCurrent = true;
    ov.status = UpdateStatus::Unmodified;
}

void RecordCache::markInserted(std::size_t index, std::vector<Value> values)
{
    Overlay& ov = overlayFor(index);
    keepStored(ov);
    ov.status = UpdateStatus::Inserted;
    ov.sequence = ++sequence_;
    ov.current = std::move(values);
}

void RecordCache::markModified(std::size_t index, std::vector<Value> values)
{
    Overlay& ov = overlayFor(index);
    if (values == ov.current)
        return;
    keepStored(ov);
    // Only the first change takes a number: if A, then B, then A again is edited, A stays ahead of
    // B.
    if (ov.status == UpdateStatus::Unmodified) {
        ov.status = UpdateStatus::Modified;
        ov.sequence = ++sequence_;
    }
    ov.current = std::move(values);
}

bool RecordCache::markDeleted(std::size_t index)
{
    Overlay& ov = overlayFor(index);
    if (ov.status == UpdateStatus::Inserted) {
        erase(index);
        return true;
    }
    if (ov.status == UpdateStatus::Unmodified)
        ov.sequence = ++sequence_;
    ov.status = UpdateStatus::Deleted;
    ++hidden_;
    return false;
}

void RecordCache::erase(std::size_t index)
{
    materialize();
    const Record r = records_[index];
    if (r.overlay != none) {
        // hidden_ has to match the deleted records in the list, or indexAt() would translate
        // positions wrongly.
        if (overlays_[r.overlay].status == UpdateStatus::Deleted && hidden_)
            --hidden_;
        // The overlay itself stays behind, since removing it would shift the indexes other records
        // hold.
        overlays_[r.overlay].status = UpdateStatus::Unmodified;
    }
    records_.erase(records_.begin() + static_cast<long>(index));
}

bool RecordCache::updatesPending() const
{
    for (const auto& r : records_) // empty while no record was changed
        if (r.overlay != none && overlays_[r.overlay].status != UpdateStatus::Unmodified)
            return true;
    return false;
}

void RecordCache::forEachPending(const ApplyChange& apply) const
{
    std::vector<std::pair<std::uint64_t, std::size_t>> pending;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const Record& r = records_[i];
        if (r.overlay != none && overlays_[r.overlay].status != UpdateStatus::Unmodified)
            pending.emplace_back(overlays_[r.overlay].sequence, i);
    }
    std::sort(pending.begin(), pending.end());
    for (const auto& [sequence, index] : pending) {
        const Record& r = records_[index];
        const Overlay& ov = overlays_[r.overlay];
        switch (ov.status) {
        case UpdateStatus::Inserted: apply(UpdateKind::Insert, ov.current, std::vector<Value>(types_.size())); break;
        case UpdateStatus::Modified: apply(UpdateKind::Modify, ov.current, storedOf(r)); break;
        case UpdateStatus::Deleted: {
            // A row fetched as 5, edited to 7 and then deleted is handed over with 5, the stored
            // value, in both lists.
            auto stored = storedOf(r);
            apply(UpdateKind::Delete, stored, stored);
            break;
        }
        case UpdateStatus::Unmodified: break;
        }
    }
}

long RecordCache::commit(long current, long keepInserting)
{
    if (plain_)
        return current;
    long newCurrent = -1;
    std::vector<Record> kept;
    kept.reserve(records_.size());
    for (std::size_t i = 0; i < records_.size(); ++i) {
        Record r = records_[i];
        if (r.overlay != none) {
            Overlay& ov = overlays_[r.overlay];
            if (ov.status == UpdateStatus::Deleted) {
                // A deleted record drops out here, before newCurrent is set, so deleting the
                // current one yields -1.
                ov.status = UpdateStatus::Unmodified;
                continue;
            }
            // The written values are now the stored ones, so the separate copy goes and the flag
            // makes current serve as both.
            if (ov.status != UpdateStatus::Unmodified && static_cast<long>(i) != keepInserting) {
                ov.stored.clear();
                ov.storedIsCurrent = true;
                ov.hasStored = true;
                ov.status = UpdateStatus::Unmodified;
            }
        }
        if (static_cast<long>(i) == current)
            newCurrent = static_cast<long>(kept.size());
        kept.push_back(r);
    }
    records_ = std::move(kept);
    hidden_ = 0;
    return newCurrent;
}

long RecordCache::cancel(long current)
{
    if (plain_)
        return current;
    long newCurrent = -1;
    long nearest = -1;
    std::vector<Record> kept;
    kept.reserve(records_.size());
    for (std::size_t i = 0; i < records_.size(); ++i) {
        Record r = records_[i];
        // Noted before the record can drop out, so it points at whichever record follows. If the
        // last of 4 is inserted and current, nearest is 3 with 3 left, and the result is 2.
        if (static_cast<long>(i) == current)
            nearest = static_cast<long>(kept.size());
        if (r.overlay != none) {
            Overlay& ov = overlays_[r.overlay];
            if (ov.status == UpdateStatus::Inserted) {
                ov.status = UpdateStatus::Unmodified;
                continue;
            }
            if (ov.status != UpdateStatus::Unmodified) {
                ov.status = UpdateStatus::Unmodified;
                // A separate stored copy is put back. If stored and current are one copy, only a
                // delete was pending and no value changed. Without stored values the overlay is
                // let go and the fetched row shows again.
                if (ov.hasStored && !ov.storedIsCurrent)
                    ov.current = ov.stored;
                else if (!ov.hasStored)
                    r.overlay = none;
            }
        }
        if (static_cast<long>(i) == current)
            newCurrent = static_cast<long>(kept.size());
        kept.push_back(r);
    }
    records_ = std::move(kept);
    hidden_ = 0;
    if (newCurrent < 0)
        newCurrent = nearest >= 0 && nearest < static_cast<long>(records_.size()) ? nearest
                                                                                : static_cast<long>(records_.size()) - 1;
    return newCurrent;
}

RecordCache::Reverted RecordCache::revert(std::size_t index)
{
    if (plain_)
        return Reverted::Nothing;
    Record& r = records_[index];
    if (r.overlay == none)
        return Reverted::Nothing;
    Overlay& ov = overlays_[r.overlay];
    switch (ov.status) {
    case UpdateStatus::Unmodified:
    case UpdateStatus::Deleted: return Reverted::Nothing;
    // erase() invalidates r, so nothing may use it afterwards.
    case UpdateStatus::Inserted: erase(index); return Reverted::Removed;
    case UpdateStatus::Modified:
        ov.status = UpdateStatus::Unmodified;
        if (ov.hasStored && !ov.storedIsCurrent)
            ov.current = ov.stored;
        else if (!ov.hasStored)
            r.overlay = none;
        return Reverted::Restored;
    }
    return Reverted::Nothing;
}

} // namespace db
