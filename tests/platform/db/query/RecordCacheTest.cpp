// The dataset's record cache on its own: fetched rows, overlays of inserted, edited and deleted
// records, the status of each record, the order of pending changes, and what cancel, commit and a
// failed apply leave behind.

#include "QueryFixture.h"

#include "db/RecordCache.h"
#include "db/Statement.h"

#include <gmock/gmock.h>

#include <stdexcept>
#include <string>
#include <vector>

using db::Bookmark;
using db::RecordCache;
using db::UpdateKind;
using db::UpdateStatus;
using db::Value;
using ::testing::ElementsAre;

namespace {

// Drives a RecordCache directly, with no dataset around it, over a statement run on the item
// table. The fixture's SetUp opens the statement and gives the cache its two column types, and
// fetch then moves rows from one to the other in steps. The tests change records by index and
// compare the whole cache as lines of text, once as records and once as pending changes.
// Statement, cache and the flag for a waiting row are shared by the helpers, so a later fetch goes
// on where the last one stopped.
const char* statusName(UpdateStatus s)
{
    switch (s) {
    case UpdateStatus::Unmodified: return "unmodified";
    case UpdateStatus::Modified: return "modified";
    case UpdateStatus::Inserted: return "inserted";
    case UpdateStatus::Deleted: return "deleted";
    }
    // Reached only by a value outside the four enumerators. With no default in the switch, a
    // compiler that checks enum switches can still report a status added later.
    return "?";
}

// Joins with commas and escapes nothing, so row(9, "Sal") reads "9,Sal" and an empty list gives an
// empty string.
std::string text(const std::vector<Value>& values)
{
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            out += ',';
        // A null becomes the word null, so the stored values of an inserted record read
        // "null,null" in the expected lines.
        out += values[i].isNull() ? std::string("null") : values[i].toString();
    }
    return out;
}

// The values stand in the column order of the select in SetUp, id first; the cache addresses them
// by that position.
std::vector<Value> row(int id, const char* name)
{
    return {Value(id), Value(std::string(name))};
}

class RecordCacheTest : public QueryTest {
protected:
    void SetUp() override
    {
        // Must come first: conn is set up by the base fixture and the next line dereferences it.
        QueryTest::SetUp();
        st = std::make_unique<db::Statement>(*conn, "select ID, NAME from ITEM order by ID");
        // The cache needs its column types before the first append; they also let it show
        // "null,null" for a record that has no values yet.
        cache.reset({st->columnType(0), st->columnType(1)});
        // execute already stands on the first row when it returns true, which is why fetch appends
        // before it calls next.
        more = st->execute();
    }

    // Fetches up to `count` more rows of the item table (ids 1 to 4) into the cache.
    void fetch(int count)
    {
        // Stops quietly when the rows run out. After fetch(2) the statement stands on id 3, not
        // yet appended, so a second fetch(2) adds ids 3 and 4.
        for (; count > 0 && more; --count) {
            cache.append(st->native());
            more = st->next();
        }
    }

    void insert(std::size_t index, int id, const char* name)
    {
        // Two steps are needed: the first opens an empty record at the index, the second gives it
        // values and makes it a pending change. Between them the cache reports nothing pending for
        // it.
        cache.insertRecord(index);
        cache.markInserted(index, row(id, name));
    }

    // One change of each kind: the first record edited, the second deleted, one inserted at 3.
    void changeEachKind()
    {
        cache.markModified(0, row(1, "Arroz integral"));
        cache.markDeleted(1);
        // Index 3 counts the deleted second record, which is hidden but still in place. With three
        // rows fetched this is the end; with four, id 4 moves from index 3 to 4. The calls also
        // fix the pending order: modify, delete, insert.
        insert(3, 9, "Sal");
    }

    // Every record, hidden ones included: "current [stored] status", "-" marking a hidden one.
    std::vector<std::string> records() const
    {
        std::vector<std::string> out;
        // Runs to size() rather than visibleCount(), since the index space includes deleted
        // records and the tests must see them too.
        for (std::size_t i = 0; i < cache.size(); ++i)
            out.push_back(std::string(cache.hidden(i) ? "-" : "") + text(cache.currentValues(i)) + " ["
                          + text(cache.storedValues(i)) + "] " + statusName(cache.status(i)));
        return out;
    }

    // The pending changes as the cache hands them out: "kind values / old values".
    std::vector<std::string> pending() const
    {
        std::vector<std::string> out;
        // Old values are the stored ones. A delete hands out the stored values on both sides, even
        // when the record was edited before, and an insert has nulls as its old values.
        cache.forEachPending([&](UpdateKind kind, const std::vector<Value>& values, const std::vector<Value>& old) {
            const char* k = kind == UpdateKind::Insert ? "insert " : kind == UpdateKind::Modify ? "modify " : "delete ";
            out.push_back(k + text(values) + " / " + text(old));
        });
        return out;
    }

    // Created in SetUp rather than with the fixture, because it needs the base's connection.
    std::unique_ptr<db::Statement> st;
    RecordCache cache;
    // True while the statement stands on a row that has not been appended. It must be set again
    // after each execute, or fetch would work from the old result.
    bool more = false;
};

TEST_F(RecordCacheTest, FetchedRowsAreTheRecordsUntilOneIsTouched)
{
    fetch(4);
    ASSERT_EQ(cache.size(), 4u);
    EXPECT_TRUE(cache.plain());
    for (std::size_t i = 0; i < 4; ++i) {
        // With nothing inserted or removed, a record's index and its fetched row number are the
        // same.
        EXPECT_EQ(cache.untouchedRow(i), i);
        EXPECT_EQ(cache.status(i), UpdateStatus::Unmodified);
        // Positions start at 1 while indexAt takes a count from 0: the record at index 2 has
        // position 3, and indexAt(2) gives 2 back.
        EXPECT_EQ(cache.positionOf(i), static_cast<int>(i) + 1);
        EXPECT_EQ(cache.indexAt(static_cast<int>(i)), i);
    }
    EXPECT_FALSE(cache.updatesPending());
    EXPECT_EQ(cache.current(2, 1).toString(), "açúcar");
    EXPECT_FALSE(cache.currentIsNull(2, 1));

    cache.markModified(1, row(2, "Feijão preto"));
    EXPECT_FALSE(cache.plain());
    EXPECT_EQ(cache.untouchedRow(0), 0u);
    EXPECT_EQ(cache.untouchedRow(1), RecordCache::none); // reads its overlay now
    // The edit gives an overlay to its own record only; the neighbours still read their fetched
    // rows.
    EXPECT_EQ(cache.untouchedRow(3), 3u);
    EXPECT_THAT(records(), ElementsAre("1,Arroz [1,Arroz] unmodified", "2,Feijão preto [2,Feijão] modified",
                                       "3,açúcar [3,açúcar] unmodified", "4,Café [4,Café] unmodified"));
}

TEST_F(RecordCacheTest, EachKindOfChangeShowsInItsRecordAndItsStatus)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below can capture nothing and get the cache as
        // their argument.
        void (*change)(RecordCache&);
        std::vector<std::string> records;
        std::vector<std::string> pending;
    };
    const std::vector<Case> cases = {
        {"an edit keeps the fetched row as the stored values",
         [](RecordCache& c) { c.markModified(0, row(1, "Arroz integral")); },
         {"1,Arroz integral [1,Arroz] modified", "2,Feijão [2,Feijão] unmodified"},
         {"modify 1,Arroz integral / 1,Arroz"}},
        {"an edit to the same values is no change",
         [](RecordCache& c) { c.markModified(0, row(1, "Arroz")); },
         {"1,Arroz [1,Arroz] unmodified", "2,Feijão [2,Feijão] unmodified"},
         {}},
        {"an insert stands at its index with no stored values",
         [](RecordCache& c) { c.insertRecord(1); c.markInserted(1, row(9, "Sal")); },
         {"1,Arroz [1,Arroz] unmodified", "9,Sal [null,null] inserted", "2,Feijão [2,Feijão] unmodified"},
         {"insert 9,Sal / null,null"}},
        {"an inserted record edited stays inserted",
         [](RecordCache& c) { c.insertRecord(2); c.markInserted(2, row(9, "Sal")); c.markModified(2, row(9, "Sal grosso")); },
         {"1,Arroz [1,Arroz] unmodified", "2,Feijão [2,Feijão] unmodified", "9,Sal grosso [null,null] inserted"},
         {"insert 9,Sal grosso / null,null"}},
        {"a delete hides the record and keeps its stored values",
         [](RecordCache& c) { c.markDeleted(0); },
         {"-1,Arroz [1,Arroz] deleted", "2,Feijão [2,Feijão] unmodified"},
         {"delete 1,Arroz / 1,Arroz"}},
        {"an edited record deleted is deleted with its stored values",
         [](RecordCache& c) { c.markModified(1, row(2, "Feijão preto")); c.markDeleted(1); },
         {"1,Arroz [1,Arroz] unmodified", "-2,Feijão preto [2,Feijão] deleted"},
         {"delete 2,Feijão / 2,Feijão"}},
        {"an inserted record deleted leaves nothing",
         [](RecordCache& c) { c.insertRecord(0); c.markInserted(0, row(9, "Sal")); EXPECT_TRUE(c.markDeleted(0)); },
         {"1,Arroz [1,Arroz] unmodified", "2,Feijão [2,Feijão] unmodified"},
         {}},
        {"an insert not yet posted is no change",
         [](RecordCache& c) { c.insertRecord(0); },
         {"null,null [null,null] unmodified", "1,Arroz [1,Arroz] unmodified", "2,Feijão [2,Feijão] unmodified"},
         {}},
        {"values written drop the record's pending change",
         [](RecordCache& c) { c.markModified(0, row(1, "Arroz integral")); c.setStored(0, row(1, "Arroz tipo 1")); },
         {"1,Arroz tipo 1 [1,Arroz tipo 1] unmodified", "2,Feijão [2,Feijão] unmodified"},
         {}},
        {"values written and then edited stay the stored ones",
         [](RecordCache& c) { c.setStored(0, row(1, "Arroz tipo 1")); c.markModified(0, row(1, "Arroz integral")); },
         {"1,Arroz integral [1,Arroz tipo 1] modified", "2,Feijão [2,Feijão] unmodified"},
         {"modify 1,Arroz integral / 1,Arroz tipo 1"}},
        {"values written and then deleted are deleted with them",
         [](RecordCache& c) { c.setStored(1, row(2, "Feijão preto")); c.markDeleted(1); },
         {"1,Arroz [1,Arroz] unmodified", "-2,Feijão preto [2,Feijão preto] deleted"},
         {"delete 2,Feijão preto / 2,Feijão preto"}},
        {"an edit of values written, reverted or cancelled, gives them back",
         [](RecordCache& c) {
             // Values set as stored are not a pending change. Both ways back, revert for one
             // record and cancel for all, therefore end at "Arroz tipo 1" and "Feijão preto", not
             // at the fetched names.
             c.setStored(0, row(1, "Arroz tipo 1"));
             c.markModified(0, row(1, "Arroz integral"));
             EXPECT_EQ(c.revert(0), RecordCache::Reverted::Restored);
             c.setStored(1, row(2, "Feijão preto"));
             c.markModified(1, row(2, "Feijão carioca"));
             c.cancel(1);
         },
         {"1,Arroz tipo 1 [1,Arroz tipo 1] unmodified", "2,Feijão preto [2,Feijão preto] unmodified"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cache.reset({st->columnType(0), st->columnType(1)});
        // The statement has to be reset and executed again so that each case starts with ids 1 and
        // 2 at indexes 0 and 1; otherwise fetch would go on with the rows after them.
        st->reset();
        more = st->execute();
        fetch(2);
        c.change(cache);
        EXPECT_EQ(records(), c.records);
        EXPECT_EQ(pending(), c.pending);
        // The flag and the list must agree: a case that ends with no pending line must also report
        // no updates pending.
        EXPECT_EQ(cache.updatesPending(), !c.pending.empty());
    }
}

TEST_F(RecordCacheTest, HiddenRecordsAreSkippedByPositionsButKeepTheirIndex)
{
    fetch(4);
    cache.markDeleted(1);
    // Still index 2, because the deletion before it hid a record without moving the later ones.
    cache.markDeleted(2);
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_EQ(cache.visibleCount(), 2u);
    EXPECT_EQ(cache.indexAt(0), 0u);
    EXPECT_EQ(cache.indexAt(1), 3u);
    EXPECT_EQ(cache.indexAt(2), cache.size()); // no third visible record
    // Only visible records count: ids 1 and 4 remain, so index 3 is the second position.
    EXPECT_EQ(cache.positionOf(3), 2);
    EXPECT_EQ(cache.priorVisible(3), 0);
    // Passing the size, one past the end, finds the last visible record.
    EXPECT_EQ(cache.priorVisible(static_cast<long>(cache.size())), 3);
    // A bookmark to a deleted record is not found, although the record keeps its index.
    EXPECT_EQ(cache.find(Bookmark{1, RecordCache::none}), -1);
    EXPECT_EQ(cache.find(Bookmark{3, RecordCache::none}), 3);
}

TEST_F(RecordCacheTest, RowsFetchedLaterFollowTheRecordsAndBookmarksFollowTheirRecords)
{
    fetch(2);
    insert(0, 9, "Sal");
    const Bookmark inserted = cache.bookmark(0);
    const Bookmark second = cache.bookmark(2);
    // New rows go to the end whatever was inserted before: id 3, the third row fetched, lands at
    // index 3 because of the insert at 0.
    fetch(2);
    EXPECT_THAT(records(), ElementsAre("9,Sal [null,null] inserted", "1,Arroz [1,Arroz] unmodified",
                                       "2,Feijão [2,Feijão] unmodified", "3,açúcar [3,açúcar] unmodified",
                                       "4,Café [4,Café] unmodified"));
    EXPECT_EQ(cache.find(inserted), 0);
    EXPECT_EQ(cache.find(second), 2);
    // Unlike a deletion mark, erase takes the record out, so those after it move down and the
    // second bookmark goes from index 2 to 1.
    cache.erase(0);
    EXPECT_EQ(cache.find(inserted), -1);
    EXPECT_EQ(cache.find(second), 1);
    EXPECT_EQ(cache.current(1, 1).toString(), "Feijão");
}

TEST_F(RecordCacheTest, PendingChangesComeInTheOrderTheyWereMade)
{
    fetch(4);
    cache.markModified(3, row(4, "Café torrado")); // first
    cache.markDeleted(0);                          // second
    insert(2, 9, "Sal");                           // third
    cache.markModified(1, row(2, "Feijão preto")); // fourth
    // The insert at 2 pushed id 4 from index 3 to 4, so this is the record edited first.
    cache.markModified(4, row(4, "Café moído"));   // the first change again: keeps its place
    EXPECT_THAT(pending(), ElementsAre("modify 4,Café moído / 4,Café", "delete 1,Arroz / 1,Arroz",
                                       "insert 9,Sal / null,null", "modify 2,Feijão preto / 2,Feijão"));
}

TEST_F(RecordCacheTest, CancelUndoesEveryChangeAndFindsTheNearestRecord)
{
    fetch(4);
    changeEachKind();
    // Id 4 is at index 4 here, behind the record inserted at 3.
    cache.setStored(4, row(4, "Café forte")); // written: not a pending change, so cancel keeps it
    EXPECT_EQ(cache.cancel(3), 3); // the inserted record left: the one after it takes its index
    EXPECT_THAT(records(), ElementsAre("1,Arroz [1,Arroz] unmodified", "2,Feijão [2,Feijão] unmodified",
                                       "3,açúcar [3,açúcar] unmodified", "4,Café forte [4,Café forte] unmodified"));
    EXPECT_FALSE(cache.updatesPending());
    EXPECT_EQ(cache.hiddenCount(), 0u);
    // With nothing pending, cancel gives back the index it was passed.
    EXPECT_EQ(cache.cancel(1), 1);

    // Appended after the four records. Cancelling shrinks the cache to four again, index 4 is past
    // its end, and the answer falls back to 3.
    insert(4, 9, "Sal");
    EXPECT_EQ(cache.cancel(4), 3); // the last record left: the one before it is current
}

TEST_F(RecordCacheTest, CommitMakesTheChangesTheStoredState)
{
    fetch(3);
    changeEachKind();
    cache.insertRecord(0); // being inserted: stays as it is
    // The first argument is the current record, the second the one being inserted. The deleted
    // record at index 2 leaves, so the current one, "Sal", moves from 4 to 3.
    EXPECT_EQ(cache.commit(4, 0), 3);
    EXPECT_THAT(records(), ElementsAre("null,null [null,null] unmodified", "1,Arroz integral [1,Arroz integral] unmodified",
                                       "3,açúcar [3,açúcar] unmodified", "9,Sal [9,Sal] unmodified"));
    EXPECT_FALSE(cache.updatesPending());
    EXPECT_EQ(cache.visibleCount(), cache.size());
    // The old values of a new edit are now the committed "Arroz integral", no longer the fetched
    // "Arroz".
    cache.markModified(1, row(1, "Arroz parboilizado"));
    EXPECT_THAT(pending(), ElementsAre("modify 1,Arroz parboilizado / 1,Arroz integral"));
    // With no current record given, none is returned.
    EXPECT_EQ(cache.commit(-1, -1), -1);
}

TEST_F(RecordCacheTest, AFailureInTheMiddleOfApplyLeavesTheCacheAsItWas)
{
    fetch(4);
    changeEachKind();
    const auto recordsBefore = records();
    const auto pendingBefore = pending();
    int calls = 0;
    EXPECT_THROW(cache.forEachPending([&](UpdateKind, const std::vector<Value>&, const std::vector<Value>&) {
                     if (++calls == 2)
                         throw std::runtime_error("the second change is refused");
                 }),
                 std::runtime_error);
    // The exception ends the walk at once, so the third change is never handed out.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(records(), recordsBefore);
    EXPECT_EQ(pending(), pendingBefore); // applied again, the same changes in the same order
    // Five records, of which the deleted one is hidden.
    EXPECT_EQ(cache.visibleCount(), 4u);
}

TEST_F(RecordCacheTest, RevertUndoesOnlyTheRecordsOwnChange)
{
    fetch(3);
    cache.markModified(0, row(1, "Arroz integral"));
    cache.markModified(1, row(2, "Feijão preto"));
    cache.markDeleted(2);
    insert(3, 9, "Sal");
    EXPECT_EQ(cache.revert(0), RecordCache::Reverted::Restored);
    EXPECT_EQ(cache.revert(2), RecordCache::Reverted::Nothing); // a deleted record is not current
    // An inserted record has no stored values to return to, so it is taken out.
    EXPECT_EQ(cache.revert(3), RecordCache::Reverted::Removed);
    EXPECT_THAT(records(), ElementsAre("1,Arroz [1,Arroz] unmodified", "2,Feijão preto [2,Feijão] modified",
                                       "-3,açúcar [3,açúcar] deleted"));
    EXPECT_EQ(cache.revert(0), RecordCache::Reverted::Nothing);
}

TEST_F(RecordCacheTest, ClearDropsEveryRecordAndResetStartsOver)
{
    fetch(2);
    cache.markDeleted(0);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.hiddenCount(), 0u);
    EXPECT_FALSE(cache.updatesPending());
    cache.reset({st->columnType(0), st->columnType(1)});
    // Only the cache was reset, not the statement, which still stands on its third row. The fresh
    // cache therefore starts with id 3.
    fetch(2);
    EXPECT_TRUE(cache.plain());
    EXPECT_THAT(records(), ElementsAre("3,açúcar [3,açúcar] unmodified", "4,Café [4,Café] unmodified"));
}

} // namespace
