/*
 * Tests how a query edits records: edit, insert, append and delete, ended by post or cancel, with
 * an update object whose SQL carries the changes to the ITEM table. The fixture wires query and
 * update object but leaves the query closed, so a test can still swap the SQL or the update object
 * before it calls open. From then on a test drives the query through its states and checks its
 * records, its events and, where a write matters, the table itself through rows.
 */
#include "QueryFixture.h"

#include "db/SqlError.h"
#include "db/UpdateSql.h"

#include <gmock/gmock.h>

using db::DataSetState;
using db::Query;
using db::UpdateSql;
using db::UpdateStatus;
using db::Value;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The update object of the ITEM table, keyed by the old id.
void itemUpdates(UpdateSql& u)
{
    // The statement may change ID itself, so the where clause needs the value from before the
    // edit: turning id 1 into 20 binds ID = 20 and OLD_ID = 1. GROUP_ID is not in the set list, so
    // an edit of that field would not reach the table.
    u.setModifySql("update ITEM set ID = :ID, NAME = :NAME, PRICE = :PRICE where ID = :OLD_ID");
    u.setInsertSql("insert into ITEM (ID, NAME, PRICE, GROUP_ID) values (:ID, :NAME, :PRICE, :GROUP_ID)");
    u.setDeleteSql("delete from ITEM where ID = :OLD_ID");
}

// Records every event of a query in order.
struct EventLog {
    // Names in the order the events fired, over all operations since hook.
    std::vector<std::string> lines;
    // Puts a handler on each event, replacing what was there, so a test that wants its own handler
    // sets it after this call. The handlers hold a pointer to this log, which must therefore stay
    // alive and in place while the query can fire events.
    void hook(Query& q)
    {
        // The outer lambda makes one handler per event. The inner one copies only the pointer to
        // the name, which is enough because string literals live as long as the program.
        auto add = [this](const char* name) { return [this, name](Query&) { lines.emplace_back(name); }; };
        q.beforeInsert = add("beforeInsert");
        q.afterInsert = add("afterInsert");
        q.beforeEdit = add("beforeEdit");
        q.afterEdit = add("afterEdit");
        q.beforePost = add("beforePost");
        q.afterPost = add("afterPost");
        q.beforeCancel = add("beforeCancel");
        q.afterCancel = add("afterCancel");
        q.beforeDelete = add("beforeDelete");
        q.afterDelete = add("afterDelete");
        q.beforeScroll = add("beforeScroll");
        q.afterScroll = add("afterScroll");
        q.onNewRecord = add("onNewRecord");
    }
};

// Gives each test a closed, named query over ITEM with its update object attached.
class EditingTest : public QueryTest {
protected:
    void SetUp() override
    {
        QueryTest::SetUp();
        itemUpdates(upd);
        // The name shows up in error texts, which the read-only test looks for.
        q.setName("Q_Item");
        // The fixed order makes record numbers predictable: the four rows have the ids 1 to 4, so
        // record 2 is id 2.
        q.setSql("select ID, NAME, PRICE, GROUP_ID from ITEM order by ID");
        q.setUpdateObject(&upd);
    }

    // Declared before the query that points to it, so it is destroyed after the query.
    UpdateSql upd{"UPD_Item"};
    Query q;
};

TEST_F(EditingTest, EditPostAndCancelMoveThroughTheStatesWithTheirEventsInOrder)
{
    q.open();
    EventLog log;
    log.hook(q);

    q.edit();
    EXPECT_EQ(q.state(), DataSetState::Edit);
    // Entering the edit state is not yet a change; only the write to a field below makes the
    // record modified.
    EXPECT_FALSE(q.modified());
    q.fieldByName("NAME").setAsString("Arroz integral");
    EXPECT_TRUE(q.modified());
    // The old value stays as it was until post, while the new value follows the setter. The OLD_
    // parameters depend on this.
    EXPECT_EQ(q.fieldByName("NAME").oldValue(), Value("Arroz"));
    EXPECT_EQ(q.fieldByName("NAME").newValue(), Value("Arroz integral"));
    q.post();
    EXPECT_EQ(q.state(), DataSetState::Browse);

    q.edit();
    q.fieldByName("NAME").setAsString("discarded");
    q.cancel();
    // Cancel goes back to the last posted value, not to the one read by open.
    EXPECT_EQ(q.fieldByName("NAME").asString(), "Arroz integral");

    // No scroll events appear, since neither post nor cancel leaves the record here.
    EXPECT_THAT(log.lines, ElementsAre("beforeEdit", "afterEdit", "beforePost", "afterPost", "beforeEdit",
                                       "afterEdit", "beforeCancel", "afterCancel"));
    EXPECT_THAT(rows("select NAME from ITEM where ID = 1"), ElementsAre("Arroz integral"));
}

TEST_F(EditingTest, InsertRunsNewRecordAndStandsBeforeTheCurrentRecord)
{
    q.open();
    q.next(); // on id 2
    // Hooked after the move to id 2, so the scroll events of that move stay out of the log.
    EventLog log;
    log.hook(q);
    // Takes the place of the log's own handler and therefore adds the name itself.
    q.onNewRecord = [&](Query& d) {
        log.lines.emplace_back("onNewRecord");
        d.fieldByName("GROUP_ID").setAsInteger(7);
    };
    q.insert();
    EXPECT_EQ(q.state(), DataSetState::Insert);
    EXPECT_FALSE(q.modified()) << "values set by onNewRecord do not count as changes";
    EXPECT_EQ(q.fieldByName("GROUP_ID").asInteger(), 7);
    EXPECT_TRUE(q.fieldByName("ID").isNull());
    EXPECT_TRUE(q.fieldByName("ID").oldValue().isNull());
    q.fieldByName("ID").setAsInteger(10);
    q.fieldByName("NAME").setAsString("Trigo");
    q.post();
    // The new record takes position 2 and pushes id 2 to position 3. It stays there after post,
    // although the query's order by would put id 10 last.
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 10);
    q.next();
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 2);
    // Insert is also a move, so its scroll events lie around onNewRecord, and the defaults are in
    // place before afterInsert runs. The last scroll pair belongs to the next call.
    EXPECT_THAT(log.lines, ElementsAre("beforeInsert", "beforeScroll", "onNewRecord", "afterInsert", "afterScroll",
                                       "beforePost", "afterPost", "beforeScroll", "afterScroll"));
    EXPECT_THAT(rows("select NAME, GROUP_ID from ITEM where ID = 10"), ElementsAre("Trigo|7"));
    EXPECT_EQ(q.recordCount(), 5);
}

TEST_F(EditingTest, CancellingAnInsertReturnsToTheFormerRecord)
{
    q.open();
    q.next();
    q.insert();
    q.fieldByName("ID").setAsInteger(11);
    q.cancel();
    EXPECT_EQ(q.state(), DataSetState::Browse);
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 2);
    EXPECT_EQ(q.recordCount(), 4);

    // Append stands after the four records, hence record 5. Cancelling it ends on the last record,
    // id 4, and not on id 2, which was current before.
    q.append();
    EXPECT_EQ(q.recNo(), 5);
    q.cancel();
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 4);
    EXPECT_EQ(q.recordCount(), 4);
}

TEST_F(EditingTest, DeleteWritesThroughAndMovesToTheNextRecord)
{
    q.open();
    q.next();
    EventLog log;
    log.hook(q);
    q.deleteRecord();
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 3);
    // The scroll pair is interleaved with the delete pair: both before events come first, then
    // both after events.
    EXPECT_THAT(log.lines, ElementsAre("beforeDelete", "beforeScroll", "afterDelete", "afterScroll"));
    EXPECT_THAT(rows("select ID from ITEM order by ID"), ElementsAre("1", "3", "4"));
    // The last record has no successor, so the delete falls back to the one before it, id 3, and
    // reports eof.
    q.last();
    q.deleteRecord();
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 3);
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.recordCount(), 2);
}

TEST_F(EditingTest, AnExceptionInABeforeEventAbortsTheOperation)
{
    q.open();
    q.beforeEdit = [](Query&) { throw std::runtime_error("no edit"); };
    EXPECT_THROW(q.edit(), std::runtime_error);
    EXPECT_EQ(q.state(), DataSetState::Browse);
    // The handler must go, or the edit below would be refused as well.
    q.beforeEdit = nullptr;

    q.beforePost = [](Query&) { throw std::runtime_error("invalid"); };
    q.edit();
    q.fieldByName("NAME").setAsString("x");
    EXPECT_THROW(q.post(), std::runtime_error);
    EXPECT_EQ(q.state(), DataSetState::Edit) << "a refused post keeps the record in edit";
    q.beforePost = nullptr;
    // Leaves the edit state and drops the typed value, so the final check still finds the stored
    // name.
    q.cancel();

    q.beforeDelete = [](Query&) { throw std::runtime_error("keep"); };
    EXPECT_THROW(q.deleteRecord(), std::runtime_error);
    EXPECT_EQ(q.recordCount(), 4);
    q.beforeInsert = [](Query&) { throw std::runtime_error("no insert"); };
    EXPECT_THROW(q.insert(), std::runtime_error);
    EXPECT_EQ(q.state(), DataSetState::Browse);
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_THAT(rows("select NAME from ITEM where ID = 1"), ElementsAre("Arroz"));
}

TEST_F(EditingTest, AFailedWriteThroughKeepsTheRecordInEdit)
{
    q.open();
    q.edit();
    q.fieldByName("ID").setAsInteger(2); // the primary key is taken
    // The database refuses the update, and post passes the error on without leaving the edit
    // state, so the user's input is kept.
    EXPECT_THROW(q.post(), db::SqlError);
    EXPECT_EQ(q.state(), DataSetState::Edit);
    // Only the id is corrected. The second post still has to bind OLD_ID = 1, so the failed one
    // must not have replaced the old value.
    q.fieldByName("ID").setAsInteger(20);
    q.post();
    EXPECT_THAT(rows("select ID from ITEM order by ID"), ElementsAre("2", "3", "4", "20"));
}

TEST_F(EditingTest, ModifySqlThatFindsNoRowIsAnUpdateFailure)
{
    q.open();
    // Removes the row behind the query's back; the query still holds its copy of record 1. The
    // update then runs without an SQL error but touches no row, which post has to notice by
    // itself.
    t.execute("DELETE FROM ITEM WHERE ID = 1");
    q.edit();
    q.fieldByName("NAME").setAsString("gone");
    try {
        q.post();
        FAIL() << "no error";
    } catch (const db::SqlError& e) {
        EXPECT_THAT(e.what(), HasSubstr("UPD_Item"));
        EXPECT_THAT(e.what(), HasSubstr("the record was removed by another session"));
        // The category lets a caller tell a vanished record from other database errors without
        // reading the text.
        EXPECT_EQ(e.category(), db::SqlError::Category::Stale);
    }
}

TEST_F(EditingTest, PostWithoutAnUpdateObjectRaisesReadOnly)
{
    q.setUpdateObject(nullptr);
    q.open();
    EXPECT_FALSE(q.canModify());
    // Edit is still allowed without an update object; the refusal comes only when post has
    // something to write.
    q.edit();
    q.fieldByName("NAME").setAsString("x");
    try {
        q.post();
        FAIL() << "no error";
    } catch (const db::SqlError& e) {
        EXPECT_THAT(e.what(), HasSubstr("read-only"));
        EXPECT_THAT(e.what(), HasSubstr("Q_Item"));
    }
    q.cancel();
    // A delete writes at once, so it is refused directly, and the record stays in the dataset.
    EXPECT_THROW(q.deleteRecord(), db::SqlError);
    EXPECT_EQ(q.recordCount(), 4);
}

TEST_F(EditingTest, WritingAFieldOutsideEditIsAnError)
{
    q.open();
    EXPECT_THROW(q.fieldByName("NAME").setAsString("x"), db::SqlError);
    q.edit();
    // A read-only field refuses the setter even in the edit state.
    q.fieldByName("ID").setReadOnly(true);
    EXPECT_THROW(q.fieldByName("ID").setAsInteger(5), db::SqlError);
}

TEST_F(EditingTest, SettersConvertToTheFieldKind)
{
    q.open();
    q.edit();
    struct Case {
        const char* field;
        Value in;
        Value stored;
    };
    // Each case gives the value written and the value the field must hold. Text numbers use a
    // decimal comma, 3.6 rounds to 4 in an integer field, and an empty string becomes null in
    // number and text fields alike.
    const Case cases[] = {
        {"ID", Value("12"), Value(12)},
        {"ID", Value(3.6), Value(4)},
        {"PRICE", Value("1,5"), Value(1.5)},
        {"PRICE", Value(2), Value(2.0)},
        {"PRICE", Value(""), Value()},
        {"NAME", Value(1.5), Value("1,5")},
        {"NAME", Value(""), Value()},
        {"GROUP_ID", Value(true), Value(1)},
    };
    for (const auto& c : cases) {
        q.fieldByName(c.field).setValue(c.in);
        const Value v = q.fieldByName(c.field).value();
        EXPECT_EQ(v, c.stored) << c.field << " <- " << c.in.toString();
        // The kind is checked on its own, so that an integer 2 written to PRICE is really held as
        // a float.
        EXPECT_EQ(v.kind(), c.stored.kind()) << c.field << " <- " << c.in.toString();
    }
    // Text that is no number raises an error rather than being stored as null or zero.
    EXPECT_THROW(q.fieldByName("PRICE").setAsString("abc"), db::SqlError);
}

TEST_F(EditingTest, MovingWhileEditingPostsAModifiedRecord)
{
    q.open();
    q.edit();
    q.fieldByName("NAME").setAsString("Arroz branco");
    // The move posts the changed record first, as if post had been called.
    q.next();
    EXPECT_EQ(q.state(), DataSetState::Browse);
    EXPECT_THAT(rows("select NAME from ITEM where ID = 1"), ElementsAre("Arroz branco"));
    q.edit();
    q.first(); // nothing changed: cancelled, nothing written
    EXPECT_EQ(q.state(), DataSetState::Browse);
}

TEST_F(EditingTest, EditOnAnEmptyDatasetInserts)
{
    q.setSql("select ID, NAME, PRICE, GROUP_ID from ITEM where 1 = 0");
    q.open();
    // There is no record to edit, so the call starts an insert, and post runs the insert SQL
    // instead of the modify SQL.
    q.edit();
    EXPECT_EQ(q.state(), DataSetState::Insert);
    q.fieldByName("ID").setAsInteger(30);
    q.post();
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_THAT(rows("select count(*) from ITEM where ID = 30"), ElementsAre("1"));
}

TEST_F(EditingTest, RequiredFieldsMustHaveAValue)
{
    q.open();
    q.fieldByName("NAME").setRequired(true);
    q.append();
    q.fieldByName("ID").setAsInteger(40);
    try {
        // NAME was never set. The check happens at post, names the field and leaves the record in
        // the insert state to be completed.
        q.post();
        FAIL() << "no error";
    } catch (const db::SqlError& e) {
        EXPECT_THAT(e.what(), HasSubstr("NAME"));
    }
    EXPECT_EQ(q.state(), DataSetState::Insert);
}

TEST_F(EditingTest, BlobModifiedFlagIsSetByWritingAndClearedByPost)
{
    q.setSql("select ID, PHOTO from ITEM order by ID");
    // The result now has only ID and PHOTO, so the modify SQL may name no other field.
    upd.setModifySql("update ITEM set PHOTO = :PHOTO where ID = :OLD_ID");
    q.open();
    auto& photo = q.fieldByName("PHOTO");
    EXPECT_TRUE(photo.isBlob());
    q.edit();
    EXPECT_FALSE(photo.modified());
    // The explicit length is needed because the data contains a zero byte, where a plain C string
    // would end.
    photo.setValue(Value(db::Blob{std::string("\x89PNG\0\1", 6)}));
    EXPECT_TRUE(photo.modified());
    q.post();
    EXPECT_FALSE(photo.modified());
    EXPECT_EQ(photo.value(), Value(db::Blob{std::string("\x89PNG\0\1", 6)}));
    // Reading again after a reopen shows that the whole blob reached the table, not just the
    // field's buffer.
    q.close();
    q.open();
    EXPECT_EQ(q.fieldByName("PHOTO").value(), Value(db::Blob{std::string("\x89PNG\0\1", 6)}));
}

TEST_F(EditingTest, UpdateStatementParamsMustNameFields)
{
    // No field is called NOME. Neither setting the SQL nor opening the query complains; the error
    // comes when post needs a value for the parameter.
    upd.setModifySql("update ITEM set NAME = :NOME where ID = :OLD_ID");
    q.open();
    q.edit();
    q.fieldByName("NAME").setAsString("x");
    try {
        q.post();
        FAIL() << "no error";
    } catch (const db::SqlError& e) {
        EXPECT_THAT(e.what(), HasSubstr("NOME"));
    }
}

} // namespace
