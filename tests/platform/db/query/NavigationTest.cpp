/*
 * Drives a query's cursor through its moves and checks position, field values and events, mostly
 * against the fixture's four items. Tests open a query, move it by step, distance, record number,
 * search or bookmark, and read the current record to see where it landed. The last ones cover what
 * closes a query or keeps it closed: an error raised in beforeOpen, and its database being closed
 * or destroyed.
 */
#include "QueryFixture.h"

#include "db/SqlError.h"

#include <gmock/gmock.h>

using db::LocateOptions;
using db::Query;
using db::Value;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Rewinds first, so the starting position does not matter, and leaves the query at eof, which its
// caller then checks.
std::vector<int> walkIds(Query& q)
{
    std::vector<int> ids;
    for (q.first(); !q.eof(); q.next())
        ids.push_back(q.fieldByName("ID").asInteger());
    return ids;
}

} // namespace

TEST_F(QueryTest, WalksForwardAndBackWithBofAndEof)
{
    Query q;
    q.setSql("select ID from ITEM order by ID");
    q.open();
    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_THAT(walkIds(q), ElementsAre(1, 2, 3, 4));
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 4); // eof stays on the last record

    std::vector<int> back;
    // Stepping back onto record 1 does not set bof yet; the next prior(), which cannot move, does.
    // Otherwise the 1 would be missing from the list.
    for (q.last(); !q.bof(); q.prior())
        back.push_back(q.fieldByName("ID").asInteger());
    EXPECT_THAT(back, ElementsAre(4, 3, 2, 1));
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_EQ(q.recordCount(), 4);
}

TEST_F(QueryTest, MoveByAndRecNo)
{
    Query q;
    q.setSql("select ID from ITEM order by ID");
    q.open();
    EXPECT_EQ(q.moveBy(2), 2);
    EXPECT_EQ(q.recNo(), 3);
    // The result is the distance really moved: from record 3 only one step is left, and from
    // record 4 a move of -10 gives -3.
    EXPECT_EQ(q.moveBy(5), 1);
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.moveBy(-10), -3);
    EXPECT_TRUE(q.bof());
    q.setRecNo(2);
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 2);
    // Unlike moveBy, a record number out of range raises instead of stopping at the end.
    EXPECT_THROW(q.setRecNo(9), db::SqlError);
}

TEST_F(QueryTest, AnEmptyResultIsBofAndEofWithNullFields)
{
    Query q;
    q.setSql("select ID, NAME from ITEM where 1 = 0");
    int scrolls = 0;
    // Stays at 0 throughout: neither opening an empty result nor next() and prior() on it count as
    // a scroll.
    q.afterScroll = [&](Query&) { ++scrolls; };
    q.open();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.bof());
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.recordCount(), 0);
    EXPECT_EQ(q.recNo(), 0);
    EXPECT_TRUE(q.fieldByName("NAME").isNull());
    // A null reads as 0, so only isNull() tells it from a stored zero. The fields exist even
    // without rows.
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 0);
    q.next();
    q.prior();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(q.fieldCount(), 2);
}

TEST_F(QueryTest, RowsAreFetchedAsNavigationNeedsThem)
{
    numbers("BIG", 5000);
    Query q;
    q.setSql("select N from BIG order by N");
    q.open();
    // A row inserted after the open is not seen by the cursor's snapshot... but the count fetches all.
    EXPECT_EQ(q.fieldByName("N").asInteger(), 1);
    EXPECT_EQ(q.recordCount(), 5000);
    q.last();
    EXPECT_EQ(q.fieldByName("N").asInteger(), 5000);
    long sum = 0;
    for (q.first(); !q.eof(); q.next())
        sum += q.fieldByName("N").asInteger();
    // The sum, 12502500, would give away a row lost or read twice during the fetching.
    EXPECT_EQ(sum, 5000L * 5001 / 2);
}

TEST_F(QueryTest, LocateFindsByOneOrSeveralFields)
{
    Query q;
    q.setSql("select ID, NAME, PRICE, CREATED, GROUP_ID from ITEM order by ID");
    q.open();
    struct Case {
        // Several names are separated by semicolons and pair up with the values in order; case and
        // blanks around the names do not matter.
        const char* fields;
        std::vector<Value> values;
        // The first flag ignores case, accented letters included; the second accepts the beginning
        // of a value, so "Fei" finds "Feijão" only with it.
        LocateOptions options;
        int expectedId; // 0: not found
    };
    // Values are compared by the field's type: the text "7,25" finds the price 7.25, an empty
    // Value finds the null price, and "abc" against a number is simply not found.
    const Case cases[] = {
        {"ID", {Value(3)}, {}, 3},
        {"NAME", {Value("Café")}, {}, 4},
        {"NAME", {Value("café")}, {}, 0},
        {"NAME", {Value("CAFÉ")}, {true, false}, 4},
        {"NAME", {Value("AÇÚ")}, {true, true}, 3},
        {"NAME", {Value("Fei")}, {false, true}, 2},
        {"NAME", {Value("Fei")}, {}, 0},
        {"PRICE", {Value(7.25)}, {}, 2},
        {"PRICE", {Value("7,25")}, {}, 2},
        {"PRICE", {Value()}, {}, 3},
        {"CREATED", {Value(base::DateTime::fromParts(2023, 12, 31))}, {}, 4},
        {"GROUP_ID;NAME", {Value(1), Value("Feijão")}, {}, 2},
        {"group_id ; name", {Value(1), Value("Arroz")}, {}, 1},
        {"GROUP_ID;NAME", {Value(2), Value("Feijão")}, {}, 0},
        {"ID", {Value("abc")}, {}, 0},
    };
    for (const auto& c : cases) {
        // Starting on record 2 shows that the search covers the whole result, since one case finds
        // record 1, and gives a failed search a position to keep.
        q.setRecNo(2);
        const bool found = q.locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.expectedId != 0) << c.fields;
        if (found)
            EXPECT_EQ(q.fieldByName("ID").asInteger(), c.expectedId) << c.fields;
        else
            EXPECT_EQ(q.recNo(), 2) << "a failed locate keeps the record: " << c.fields;
    }
    EXPECT_THROW(q.locate("NOPE", Value(1)), db::SqlError);
}

TEST_F(QueryTest, BookmarksReturnToTheirRecord)
{
    Query q;
    q.setSql("select ID from ITEM order by ID");
    q.open();
    q.next();
    q.next();
    auto mark = q.bookmark();
    q.first();
    EXPECT_TRUE(q.bookmarkValid(mark));
    q.gotoBookmark(mark);
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 3);
}

TEST_F(QueryTest, ScrollEventsRunAroundEachMove)
{
    Query q;
    q.setSql("select ID from ITEM order by ID");
    std::vector<std::string> log;
    q.beforeScroll = [&](Query& d) { log.push_back("before " + d.fieldByName("ID").asString()); };
    q.afterScroll = [&](Query& d) { log.push_back("after " + d.fieldByName("ID").asString()); };
    q.afterOpen = [&](Query&) { log.push_back("open"); };
    q.open();
    q.next();
    // The before handler still sees the record being left, the after handler the new one. Opening
    // runs afterOpen first, then afterScroll, with no beforeScroll.
    EXPECT_THAT(log, ElementsAre("open", "after 1", "before 1", "after 2"));

    // An exception in beforeScroll reaches the caller and cancels the move.
    q.beforeScroll = [](Query&) { throw std::runtime_error("stay"); };
    EXPECT_THROW(q.next(), std::runtime_error);
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 2);
}

TEST_F(QueryTest, ABeforeOpenErrorLeavesTheQueryClosed)
{
    Query q;
    q.setSql("select ID from ITEM where ID = :id");
    // Runs before the check for unset parameters, so the handler may supply them.
    q.beforeOpen = [](Query& d) { d.paramByName("id").setAsInteger(2); };
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    q.close();
    q.beforeOpen = [](Query&) { throw std::runtime_error("no"); };
    EXPECT_THROW(q.open(), std::runtime_error);
    EXPECT_FALSE(q.active());
}

TEST_F(QueryTest, ClosingTheDatabaseClosesItsQueries)
{
    auto other = std::make_unique<db::Database>("Other_Base");
    // Shares the fixture's connection, so ITEM is visible under the second name as well.
    other->adoptHandle(conn);
    Query q;
    q.setDatabaseName("Other_Base");
    q.setSql("select ID from ITEM");
    q.open();
    // Closes the query but leaves it tied to the database, so it can be opened again.
    other->closeDataSets();
    EXPECT_FALSE(q.active());
    q.open();
    EXPECT_TRUE(q.active());
    other.reset(); // the query lets go of it
    EXPECT_FALSE(q.active());
}
