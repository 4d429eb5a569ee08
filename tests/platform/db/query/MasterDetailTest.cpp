/*
 * Checks how a DataSource passes a query's events on, and what an open query shows when its table
 * is written or a transaction is rolled back. In the master-detail tests the detail takes its
 * parameter from the master's current record through the source, so moving or posting the master
 * reopens the detail. Other tests subscribe callbacks and count or log the events that arrive
 * around disabling, unsubscribing and destruction. The cursor tests read part of a numbered table,
 * write or roll back on the same connection, then read on.
 */
#include "QueryFixture.h"

#include "db/DataSource.h"
#include "db/SqlError.h"
#include "db/Statement.h"
#include "db/UpdateSql.h"

#include <gmock/gmock.h>

using db::DataEvent;
using db::DataSetState;
using db::DataSource;
using db::Query;
using db::Value;
using ::testing::ElementsAre;

namespace {

// The order of the members matters: masterSource is built over master, and destruction runs in
// reverse, so detail goes before the source it is linked to.
class MasterDetailTest : public QueryTest {
protected:
    void SetUp() override
    {
        QueryTest::SetUp();
        master.setSql("select GROUP_ID, TITLE from ITEM_GROUP order by GROUP_ID");
        // The parameter is matched to the master's GROUP_ID by name whatever the case, and no test
        // on this fixture sets it by hand.
        detail.setSql("select ID, NAME from ITEM where GROUP_ID = :group_id order by ID");
        detail.setDataSource(&masterSource);
    }

    // Each call rewinds the detail first and leaves it at eof, so it can be repeated after each
    // move of the master.
    std::vector<int> detailIds()
    {
        std::vector<int> ids;
        for (detail.first(); !detail.eof(); detail.next())
            ids.push_back(detail.fieldByName("ID").asInteger());
        return ids;
    }

    Query master{"Q_Group"};
    DataSource masterSource{&master};
    Query detail{"Q_Item"};
};

TEST_F(MasterDetailTest, DetailTakesItsParamsFromTheMastersCurrentRecordAndFollowsItsScrolling)
{
    master.open();
    detail.open();
    // The master opens on group 1, which holds items 1 and 2; group 2 holds item 3 and group 3
    // item 4.
    EXPECT_THAT(detailIds(), ElementsAre(1, 2));
    master.next();
    EXPECT_TRUE(detail.active());
    EXPECT_THAT(detailIds(), ElementsAre(3));
    master.last();
    EXPECT_THAT(detailIds(), ElementsAre(4));
    // A locate that moves the record counts as scrolling too: it goes from group 3 back to group
    // 1.
    ASSERT_TRUE(master.locate("TITLE", Value("Grãos")));
    EXPECT_THAT(detailIds(), ElementsAre(1, 2));
}

TEST_F(MasterDetailTest, DetailReopensWhenTheMastersRecordChanges)
{
    db::UpdateSql upd;
    // Only TITLE is written here, so the GROUP_ID of 3 set below can reach the detail only from
    // the master's record, not through the table.
    upd.setModifySql("update ITEM_GROUP set TITLE = :TITLE where GROUP_ID = :OLD_GROUP_ID");
    master.setUpdateObject(&upd);
    master.setCachedUpdates(true);
    master.open();
    detail.open();
    int opens = 0;
    // Attached after both opens, so the count holds reopenings alone.
    detail.afterOpen = [&](Query&) { ++opens; };
    master.edit();
    master.fieldByName("TITLE").setAsString("Cereais"); // a field change alone does not reopen
    EXPECT_EQ(opens, 0);
    master.fieldByName("GROUP_ID").setAsInteger(3);
    // Posting is what reopens the detail, once for both changed fields: opens goes from 0 to 1.
    master.post();
    EXPECT_EQ(opens, 1);
    EXPECT_THAT(detailIds(), ElementsAre(4));
}

TEST_F(MasterDetailTest, AnEmptyMasterGivesAnEmptyDetail)
{
    // With no master record there is no group to pass on, yet the detail opens without the error
    // that an unset parameter raises on a query of its own.
    master.setSql("select GROUP_ID from ITEM_GROUP where 1 = 0");
    master.open();
    detail.open();
    EXPECT_TRUE(detail.isEmpty());
}

TEST_F(MasterDetailTest, DisabledControlsHoldTheDetailUntilEnabled)
{
    master.open();
    detail.open();
    // While held, the master passes group 2 and stops on group 3. Enabling then shows the group it
    // stands on, not the one it passed.
    master.disableControls();
    master.next();
    master.next();
    EXPECT_THAT(detailIds(), ElementsAre(1, 2)) << "no reopen while suspended";
    master.enableControls();
    EXPECT_THAT(detailIds(), ElementsAre(4));
}

TEST_F(MasterDetailTest, ADestroyedSourceUnlinksItsDetails)
{
    // Held by pointer so that the source can die before the query linked to it.
    auto source = std::make_unique<DataSource>(&master);
    Query other;
    other.setSql("select ID from ITEM where GROUP_ID = :GROUP_ID");
    other.setDataSource(source.get());
    // The destroyed source clears the link in the query, which then works as a plain one: its
    // parameter is set by hand, and group 2 gives one row.
    source.reset();
    EXPECT_EQ(other.dataSource(), nullptr);
    other.paramByName("GROUP_ID").setAsInteger(2);
    other.open();
    EXPECT_EQ(other.recordCount(), 1);
}

TEST_F(QueryTest, DataSourceTellsObserversWhatHappened)
{
    Query q;
    q.setSql("select ID, NAME from ITEM order by ID");
    db::UpdateSql upd;
    upd.setModifySql("update ITEM set NAME = :NAME where ID = :OLD_ID");
    q.setUpdateObject(&upd);
    DataSource ds(&q);
    std::vector<std::string> seen;
    auto sub = ds.subscribe([&](const DataEvent& e) {
        // The numeric value of the event's kind is the index here, so the names must keep the
        // order of those kinds.
        static const char* names[] = {"opened", "closed", "state", "scrolled", "dataset", "record"};
        std::string line = names[static_cast<int>(e.kind)];
        // The field is set only when the event is about a single field; in this run that is the
        // change made by setFieldValue.
        if (e.field)
            line += " " + e.field->name();
        seen.push_back(line);
    });
    q.open();
    q.next();
    EXPECT_TRUE(ds.edit());
    ds.setFieldValue("NAME", Value("Feijão preto"));
    q.post();
    q.close();
    // In order: open, next, edit, setFieldValue, then post, which reports both the state and the
    // record, and close. Opening sends no "scrolled" of its own.
    EXPECT_THAT(seen, ElementsAre("opened", "scrolled", "state", "record NAME", "state", "record", "closed"));
    EXPECT_THAT(rows("select NAME from ITEM where ID = 2"), ElementsAre("Feijão preto"));

    // Without this the second open would add an eighth line.
    sub.reset();
    q.open();
    EXPECT_EQ(seen.size(), 7u) << "an ended subscription hears nothing";
}

TEST_F(QueryTest, DataSourceWritesOnlyWhenItMayEdit)
{
    Query q;
    q.setSql("select ID, NAME from ITEM order by ID");
    DataSource ds(&q);
    // A refusal takes two forms: edit() returns false, while setFieldValue raises.
    EXPECT_FALSE(ds.edit()) << "closed";
    EXPECT_THROW(ds.setFieldValue("NAME", Value("x")), db::SqlError);
    q.open();
    ds.setAutoEdit(false);
    EXPECT_FALSE(ds.edit());
    EXPECT_THROW(ds.setFieldValue("NAME", Value("x")), db::SqlError);
    ds.setAutoEdit(true);
    // No edit() comes first: with auto-edit on, setting a value puts the query into Edit. Nothing
    // is posted, so the value read back is the record's pending one.
    ds.setFieldValue("NAME", Value("x"));
    EXPECT_EQ(q.state(), DataSetState::Edit);
    EXPECT_EQ(ds.fieldValue("NAME"), Value("x"));
}

TEST_F(QueryTest, ADisabledSourceDeliversNothingAndADeadOneIsSafeToLeave)
{
    Query q;
    q.setSql("select ID from ITEM");
    auto ds = std::make_unique<DataSource>(&q);
    int events = 0;
    auto sub = ds->subscribe([&](const DataEvent&) { ++events; });
    ds->setEnabled(false);
    q.open();
    q.next();
    EXPECT_EQ(events, 0);
    // The open and the scroll missed meanwhile are not replayed; enabling sends a single event.
    ds->setEnabled(true);
    EXPECT_EQ(events, 1) << "enabling reports the dataset's state";
    // The source goes before its subscription, so ending the subscription must cope with a source
    // that is gone, and the query must move on without it.
    ds.reset();
    sub.reset();
    q.next();
    EXPECT_EQ(events, 1);
}

TEST_F(QueryTest, ObserversMayUnsubscribeWhileBeingTold)
{
    Query q;
    q.setSql("select ID from ITEM");
    DataSource ds(&q);
    // Declared ahead of the first observer because that callback captures it by reference.
    DataSource::Subscription second;
    int firstCalls = 0, secondCalls = 0;
    auto first = ds.subscribe([&](const DataEvent&) {
        ++firstCalls;
        // Runs while the "opened" event is being delivered and before the second observer's turn,
        // so that one must be skipped within the same event. On the scroll it resets an already
        // empty subscription.
        second.reset();
    });
    second = ds.subscribe([&](const DataEvent&) { ++secondCalls; });
    q.open();
    q.next();
    EXPECT_EQ(firstCalls, 2);
    EXPECT_EQ(secondCalls, 0);
}

TEST_F(QueryTest, AWriteThroughAnotherQueryDoesNotShowInAnOpenCursor)
{
    numbers("SEQ", 300);
    Query reader;
    reader.setSql("select N from SEQ order by N");
    reader.open();
    Query writer;
    writer.setSql("insert into SEQ values (:n)");
    writer.paramByName("n").setAsInteger(1000);
    writer.execSQL();
    // The count is asked for only after the insert, and still leaves out the row 1000.
    EXPECT_EQ(reader.recordCount(), 300);
}

// The engine settles a half-read dataset before any write on its connection, a bare statement's
// included: the rows read later are the rows as they were when the dataset opened.
TEST_F(QueryTest, AWriteThroughAStatementDoesNotShowInAHalfReadDataset)
{
    // Each write would show in the checks below: the delete would leave 100 rows, the insert would
    // give 600, and the update keeps 300 rows but raises the sum from 45150 to 345150, which is
    // why both count and sum are compared.
    const char* writes[] = {
        "DELETE FROM SEQ WHERE N > 100",
        "UPDATE SEQ SET N = N + 1000",
        "INSERT INTO SEQ SELECT N + 300 FROM SEQ",
    };
    for (const char* write : writes) {
        numbers("SEQ", 300);
        Query reader;
        reader.setSql("select N from SEQ"); // the table's own order: SQLite reads the live rows
        reader.open();
        reader.next();
        db::Statement st(*conn, write);
        st.execute();
        // Guards against a write that touched nothing, which would let the case pass without
        // testing anything.
        EXPECT_GT(st.changes(), 0) << write;
        int n = 0;
        std::int64_t sum = 0;
        for (reader.first(); !reader.eof(); reader.next()) {
            ++n;
            sum += reader.fieldByName("N").asInteger();
        }
        EXPECT_EQ(n, 300) << write;
        EXPECT_EQ(sum, 300 * 301 / 2) << write; // the rows of the opening, no other
        // Closed first so that no cursor is open on SEQ when it is dropped; the next case creates
        // it again.
        reader.close();
        t.execute("DROP TABLE SEQ");
    }
}

// A rollback that ends a dataset's reading (one that undid a definition aborts the cursor; one of
// the transaction the dataset was opened in leaves it over other rows) makes the dataset read its
// rows again: it goes on when the rows read so far came back as they were, and raises otherwise.
TEST_F(QueryTest, ARollbackUnderAHalfReadDatasetGoesOnOnlyOverTheSameRows)
{
    // The outcome turns on which row the work touched. Row 1 is read as -1 inside the transaction
    // and comes back as 1, so the reading must fail; row 300 is not yet read at the rollback, so
    // its change does no harm.
    struct Case {
        const char* name;
        bool openInside;  // the dataset opens inside the transaction that is rolled back
        std::vector<const char*> work; // done inside the transaction
        bool same;                     // the rows read before the rollback come back as they were
    } cases[] = {
        {"a definition undone, rows untouched", false, {"CREATE TABLE OUTRA (A NUMBER(9))"}, true},
        {"a definition undone, rows read inside changed", true,
         {"UPDATE SEQ SET N = -1 WHERE N = 1", "CREATE TABLE OUTRA (A NUMBER(9))"}, false},
        {"rows read inside changed", true, {"UPDATE SEQ SET N = -1 WHERE N = 1"}, false},
        {"rows read inside untouched", true, {"UPDATE SEQ SET N = -1 WHERE N = 300"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        numbers("SEQ", 300);
        Query reader;
        reader.setSql("select N from SEQ");
        if (!c.openInside)
            reader.open();
        database->startTransaction();
        for (const char* work : c.work) // under the engine, so that nothing settles the dataset first
            conn->driver().exec(conn->adapt(work).sql);
        if (c.openInside)
            reader.open();
        // Leaves the reader on the second row, so the loop below collects 2 to 300, which is 299
        // values.
        reader.next();
        database->rollback();
        std::vector<std::int64_t> read;
        // Both outcomes are checked in one body: running to the end is right only when `same` is
        // true, raising only when it is false.
        try {
            for (; !reader.eof(); reader.next())
                read.push_back(reader.fieldByName("N").asInteger());
            EXPECT_TRUE(c.same) << "the dataset went on over rows that are no longer the ones it showed";
            ASSERT_EQ(read.size(), 299u);
            EXPECT_EQ(read.back(), 300);
        } catch (const db::SqlError& e) {
            EXPECT_FALSE(c.same) << e.what();
            // The text is checked so that an unrelated SqlError does not pass for the expected
            // one.
            EXPECT_NE(std::string(e.what()).find("no longer the same"), std::string::npos) << e.what();
        }
        reader.close();
        t.execute("DROP TABLE SEQ");
    }
}

TEST_F(QueryTest, ACursorSurvivesARollbackOnItsConnection)
{
    numbers("SEQ", 300);
    Query reader;
    reader.setSql("select N from SEQ order by N");
    reader.open();
    reader.next();
    database->startTransaction();
    t.execute("DELETE FROM SEQ WHERE N > 100");
    database->rollback();
    int n = 0;
    for (; !reader.eof(); reader.next())
        ++n;
    // The reader stood on row 2 at the rollback, so 299 rows remain, the undone deletes among
    // them; at eof the last record, 300, stays readable.
    EXPECT_EQ(n, 299);
    EXPECT_EQ(reader.fieldByName("N").asInteger(), 300);
}

} // namespace
