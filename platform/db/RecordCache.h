#pragma once
// The records of an open dataset: the rows fetched so far, in dataset order, and what was done to
// them since — a record edited keeps its values in an overlay beside its fetched row, a record
// inserted lives in an overlay alone, and with cached updates every overlay carries its pending
// change (inserted, modified, deleted) and the order it was made in. Records are addressed by
// index in dataset order; a record deleted in the cache keeps its index but is hidden.
//
// Until a record is inserted, edited or removed, record i is fetched row i and no list of records
// is kept, which saves its memory on large read-only walks.
//
// Only the dataset uses it (db::Query holds one); its own header, so that the dataset's public
// header does not carry it.

#include "db/Query.h"
#include "db/Statement.h"
#include "db/Value.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class NativeStatement;
class RowStore;

class RecordCache {
public:
    static constexpr std::uint32_t none = UINT32_MAX;

    RecordCache();
    ~RecordCache();
    RecordCache(const RecordCache&) = delete;
    RecordCache& operator=(const RecordCache&) = delete;

    // An empty cache for a result of these column kinds; an Unknown kind takes that of the first
    // value fetched in its column.
    void reset(std::vector<ColumnType> types);
    // No result: every record and its memory dropped (the column kinds stay).
    void clear();

    std::vector<ColumnType>& types() { return types_; }
    const std::vector<ColumnType>& types() const { return types_; }
    int columns() const { return static_cast<int>(types_.size()); }

    // --- Fetching. The statement's current row becomes the last record.
    void append(const NativeStatement& row);
    std::uint32_t fetchedRows() const { return fetched_; }
    Value fetchedValue(std::uint32_t row, int col) const;

    // --- Records in dataset order, hidden ones (deleted in the cache) included.
    std::size_t size() const { return plain_ ? fetched_ : records_.size(); }
    bool plain() const { return plain_; } // nothing inserted, edited or removed yet
    bool hidden(std::size_t index) const
    {
        if (plain_)
            return false;
        const Record& r = records_[index];
        return r.overlay != none && overlays_[r.overlay].status == UpdateStatus::Deleted;
    }
    std::size_t hiddenCount() const { return hidden_; }
    std::size_t visibleCount() const { return size() - hidden_; }
    // The index of the visible record at a 0-based position; size() when there is none.
    std::size_t indexAt(int position) const;
    // The 1-based position among the visible records of the record at `index`.
    int positionOf(std::size_t index) const;
    // The nearest visible record before `from` (from size() for the last one); -1 when none.
    long priorVisible(long from) const;

    // The fetched row a record still reads from unchanged, or none (an edited or inserted record):
    // the walk over a browsed result reads its cells straight from the row store.
    std::uint32_t untouchedRow(std::size_t index) const
    {
        if (plain_)
            return static_cast<std::uint32_t>(index);
        const Record& r = records_[index];
        return r.overlay == none ? r.row : none;
    }
    const RowStore& store() const { return *store_; }

    // --- Values. Current: as the dataset shows them; stored: as last fetched or written.
    Value current(std::size_t index, int col) const;
    bool currentIsNull(std::size_t index, int col) const;
    Value stored(std::size_t index, int col) const;
    std::vector<Value> currentValues(std::size_t index) const;
    std::vector<Value> storedValues(std::size_t index) const;
    UpdateStatus status(std::size_t index) const;

    Bookmark bookmark(std::size_t index) const;
    long find(const Bookmark& b) const; // the visible record's index, -1 when gone or hidden

    // --- Changes.
    // A new record of null values at `index` (size() appends), not yet posted: Unmodified until
    // markInserted, dropped by erase.
    void insertRecord(std::size_t index);
    // The record's values are written (through an update object, or refreshed from the database):
    // they are its current and stored values, and a pending change of it is dropped.
    void setStored(std::size_t index, std::vector<Value> values);
    // Cached updates: a record inserted, or edited to `values` (a change only when they differ;
    // an inserted record stays inserted); the change takes its place in the order of changes.
    void markInserted(std::size_t index, std::vector<Value> values);
    void markModified(std::size_t index, std::vector<Value> values);
    // Cached updates: the record is deleted (hidden until applied), or, when it was inserted in
    // the cache, removed (true).
    bool markDeleted(std::size_t index);
    // The record leaves the cache (later records move up one index).
    void erase(std::size_t index);

    // --- Cached updates.
    bool updatesPending() const;
    // Hands every pending change to `apply`, in the order the changes were made: the kind, the
    // values to write and the stored values they replace (nulls for an insert). The cache is
    // untouched: a failure leaves it as it was, to be applied again.
    using ApplyChange = std::function<void(UpdateKind, const std::vector<Value>& values, const std::vector<Value>& old)>;
    void forEachPending(const ApplyChange& apply) const;
    // The applied changes become the stored state: deleted records leave, the others are
    // unmodified. The record at `keepInserting` (being inserted, -1 for none) stays as it is.
    // Returns the new index of the record at `current` (-1 when it left or was -1).
    long commit(long current, long keepInserting);
    // Every pending change is undone: inserted records leave, the others take their stored
    // values back. Returns the new index of the record at `current`, or of the nearest one left
    // (-1 when the cache holds none).
    long cancel(long current);
    // The record's own pending change is undone.
    enum class Reverted { Nothing, Removed, Restored };
    Reverted revert(std::size_t index);

private:
    struct Record {
        std::uint32_t row = none;     // index in the fetched rows, none for an inserted record
        std::uint32_t overlay = none; // index in overlays_ once the record was edited
    };
    struct Overlay {
        std::vector<Value> current;
        std::vector<Value> stored; // the values last written to the database
        bool hasStored = false;    // else the fetched row is the stored state
        bool storedIsCurrent = false; // with hasStored: the stored values are `current` (one copy kept)
        UpdateStatus status = UpdateStatus::Unmodified;
        std::uint64_t sequence = 0; // order of the pending change
    };

    Record record(std::size_t index) const
    {
        return plain_ ? Record{static_cast<std::uint32_t>(index), none} : records_[index];
    }
    Value currentOf(const Record& r, int col) const;
    Value storedOf(const Record& r, int col) const;
    std::vector<Value> storedOf(const Record& r) const;
    // Before the overlay's current values change: its stored values get a copy of their own.
    static void keepStored(Overlay& ov);
    void materialize();
    Overlay& overlayFor(std::size_t index);

    std::unique_ptr<RowStore> store_;
    std::vector<ColumnType> types_;
    std::uint32_t fetched_ = 0;
    bool plain_ = true;
    std::vector<Record> records_;
    std::vector<Overlay> overlays_;
    std::size_t hidden_ = 0;
    std::uint64_t sequence_ = 0;
};

} // namespace db
