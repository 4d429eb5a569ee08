#include "QueryFixture.h"

#include "base/Text.h"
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

class CachedUpdatesTest : public QueryTest {
protected:
    void SetUp() override
    {
        QueryTest::SetUp();
        t.execute("CREATE TABLE UPD_LOG (N NUMBER(9), LINE VARCHAR2(200))");
        t.execute("CREATE SEQUENCE KELVO.SQ_UPD_LOG");
        upd.setModifySql("update ITEM set ID = :ID, NAME = :NAME, PRICE = :PRICE where ID = :OLD_ID");
        upd.setInsertSql("insert into ITEM (ID, NAME, PRICE, GROUP_ID) values (:ID, :NAME, :PRICE, :GROUP_ID)");
        upd.setDeleteSql("delete from ITEM where ID = :OLD_ID and NAME = :OLD_NAME");
        q.setName("MainTable");
        q.setSql("select ID, NAME, PRICE, GROUP_ID from ITEM order by ID");
        q.setCachedUpdates(true);
        q.setUpdateObject(&upd);
        q.open();
    }

    // Two changes and one insert and one delete, in that order.
    void makeChanges()
    {
        q.edit(); // id 1
        q.fieldByName("NAME").setAsString("Arroz parboilizado");
        q.post();
        q.next(); // id 2 gets a new key: the modify statement finds it by its old one
        q.edit();
        q.fieldByName("ID").setAsInteger(20);
        q.post();
        q.append();
        q.fieldByName("ID").setAsInteger(5);
        q.fieldByName("NAME").setAsString("Sal");
        q.fieldByName("GROUP_ID").setAsInteger(2);
        q.post();
        ASSERT_TRUE(q.locate("ID", Value(3)));
        q.deleteRecord();
    }

    std::vector<std::string> table() { return rows("select ID, NAME from ITEM order by ID"); }

    UpdateSql upd{"UPD_MainTable"};
    Query q;
};

TEST_F(CachedUpdatesTest, PostKeepsChangesInTheCacheUntilApplied)
{
    makeChanges();
    EXPECT_TRUE(q.updatesPending());
    EXPECT_THAT(table(), ElementsAre("1|Arroz", "2|Feijão", "3|açúcar", "4|Café")) << "nothing written yet";
    EXPECT_EQ(q.recordCount(), 4);

    std::vector<std::pair<int, UpdateStatus>> statuses;
    for (q.first(); !q.eof(); q.next())
        statuses.emplace_back(q.fieldByName("ID").asInteger(), q.updateStatus());
    EXPECT_THAT(statuses, ElementsAre(std::pair{1, UpdateStatus::Modified}, std::pair{20, UpdateStatus::Modified},
                                      std::pair{4, UpdateStatus::Unmodified}, std::pair{5, UpdateStatus::Inserted}));

    q.applyUpdates();
    EXPECT_THAT(table(), ElementsAre("1|Arroz parboilizado", "4|Café", "5|Sal", "20|Feijão"));
    EXPECT_TRUE(q.updatesPending()) << "applying does not empty the cache";
    q.commitUpdates();
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(q.recordCount(), 4);
}

TEST_F(CachedUpdatesTest, OldValuesAreTheStoredOnesEvenAfterSeveralEdits)
{
    q.edit();
    q.fieldByName("ID").setAsInteger(100);
    q.post();
    q.edit();
    q.fieldByName("ID").setAsInteger(200);
    q.post();
    EXPECT_EQ(q.fieldByName("ID").oldValue(), Value(1));
    q.applyUpdates();
    q.commitUpdates();
    EXPECT_EQ(q.fieldByName("ID").oldValue(), Value(200));
    EXPECT_THAT(table(), ElementsAre("2|Feijão", "3|açúcar", "4|Café", "200|Arroz"));

    // After the commit the stored state is the new one: the next change is found by it.
    q.edit();
    q.fieldByName("NAME").setAsString("Arroz 2");
    q.post();
    q.applyUpdates();
    q.commitUpdates();
    EXPECT_THAT(rows("select NAME from ITEM where ID = 200"), ElementsAre("Arroz 2"));
}

TEST_F(CachedUpdatesTest, ChangesAreAppliedInTheOrderTheyWereMade)
{
    upd.setModifySql("insert into UPD_LOG values (KELVO.SQ_UPD_LOG.NEXTVAL, 'modify ' || :OLD_ID || '->' || :ID)");
    upd.setInsertSql("insert into UPD_LOG values (KELVO.SQ_UPD_LOG.NEXTVAL, 'insert ' || :ID)");
    upd.setDeleteSql("insert into UPD_LOG values (KELVO.SQ_UPD_LOG.NEXTVAL, 'delete ' || :OLD_ID || ' ' || :OLD_NAME)");
    q.last(); // id 4 first
    q.edit();
    q.fieldByName("ID").setAsInteger(40);
    q.post();
    q.first();
    q.insert();
    q.fieldByName("ID").setAsInteger(9);
    q.post();
    q.next(); // id 1
    q.edit();
    q.fieldByName("NAME").setAsString("x");
    q.post();
    q.deleteRecord(); // the modified id 1 is deleted: one delete with the stored values
    q.last();
    q.edit(); // id 40 again: still one modify, at its first place
    q.fieldByName("ID").setAsInteger(41);
    q.post();
    q.applyUpdates();
    EXPECT_THAT(rows("select LINE from UPD_LOG order by N"),
                ElementsAre("modify 4->41", "insert 9", "delete 1 Arroz"));
}

TEST_F(CachedUpdatesTest, AnInsertedRecordThatIsDeletedLeavesNoChange)
{
    q.append();
    q.fieldByName("ID").setAsInteger(6);
    q.post();
    q.deleteRecord();
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(q.recordCount(), 4);
}

TEST_F(CachedUpdatesTest, CancelUpdatesRestoresTheOriginalRows)
{
    makeChanges();
    q.cancelUpdates();
    EXPECT_FALSE(q.updatesPending());
    std::vector<std::string> shown;
    for (q.first(); !q.eof(); q.next())
        shown.push_back(q.fieldByName("ID").asString() + "|" + q.fieldByName("NAME").asString());
    EXPECT_THAT(shown, ElementsAre("1|Arroz", "2|Feijão", "3|açúcar", "4|Café"));
    q.applyUpdates();
    EXPECT_THAT(table(), ElementsAre("1|Arroz", "2|Feijão", "3|açúcar", "4|Café"));
}

TEST_F(CachedUpdatesTest, RevertRecordUndoesOnlyTheCurrentChange)
{
    q.edit();
    q.fieldByName("NAME").setAsString("a");
    q.post();
    q.next();
    q.edit();
    q.fieldByName("NAME").setAsString("b");
    q.post();
    q.revertRecord();
    EXPECT_EQ(q.fieldByName("NAME").asString(), "Feijão");
    EXPECT_EQ(q.updateStatus(), UpdateStatus::Unmodified);
    q.first();
    EXPECT_EQ(q.updateStatus(), UpdateStatus::Modified);
}

// The detail form's save: transaction, post, apply, commit, commit updates; on failure rollback
// and the cache kept, so the user may correct and save again.
TEST_F(CachedUpdatesTest, AFailureInTheMiddleOfApplyLeavesCacheAndDatabaseAsBeforeAfterRollback)
{
    makeChanges();
    // The insert (third change) collides with a row written meanwhile.
    t.execute("INSERT INTO ITEM VALUES (5, 'Outro', 1, NULL, NULL, 1)");
    auto before = table();
    {
        database->startTransaction();
        try {
            q.applyUpdates();
            FAIL() << "no error";
        } catch (const db::SqlError& e) {
            EXPECT_EQ(e.category(), db::SqlError::Category::Constraint) << e.what();
            EXPECT_THAT(base::text::upper(e.what()), HasSubstr("UNIQUE")); // each backend's words
            database->rollback();
        }
    }
    EXPECT_EQ(table(), before) << "the two changes applied before the failure were rolled back";
    EXPECT_TRUE(q.updatesPending());
    std::vector<std::pair<int, UpdateStatus>> statuses;
    for (q.first(); !q.eof(); q.next())
        statuses.emplace_back(q.fieldByName("ID").asInteger(), q.updateStatus());
    EXPECT_THAT(statuses, ElementsAre(std::pair{1, UpdateStatus::Modified}, std::pair{20, UpdateStatus::Modified},
                                      std::pair{4, UpdateStatus::Unmodified}, std::pair{5, UpdateStatus::Inserted}));

    // Corrected, the same cache applies in full.
    t.execute("DELETE FROM ITEM WHERE ID = 5");
    {
        db::TransactionGuard guard(*database);
        q.applyUpdates();
        guard.commit();
    }
    q.commitUpdates();
    EXPECT_THAT(table(), ElementsAre("1|Arroz parboilizado", "4|Café", "5|Sal", "20|Feijão"));
    EXPECT_FALSE(q.updatesPending());
}

TEST_F(CachedUpdatesTest, ApplyPostsTheRecordBeingEdited)
{
    q.edit();
    q.fieldByName("NAME").setAsString("Arroz agulhinha");
    q.applyUpdates();
    EXPECT_EQ(q.state(), DataSetState::Browse);
    EXPECT_THAT(rows("select NAME from ITEM where ID = 1"), ElementsAre("Arroz agulhinha"));
}

TEST_F(CachedUpdatesTest, CommentOnlyStatementsKeepRowsOnlyInTheCache)
{
    UpdateSql local;
    local.setModifySql("/* inserido para permitir alterar */");
    local.setInsertSql("/* inserido para permitir inserir */");
    local.setDeleteSql("/* inserido para permitir excluir */");
    Query criteria;
    criteria.setSql("select 'E' CONECTOR, 'NOME' CAMPO, 'IGUAL' OPERADOR, 'x' VALOR1 from DUAL where 1 = 0");
    criteria.setCachedUpdates(true);
    criteria.setUpdateObject(&local);
    criteria.open();
    EXPECT_TRUE(criteria.isEmpty());
    criteria.append();
    criteria.fieldByName("CONECTOR").setAsString("OU");
    criteria.fieldByName("CAMPO").setAsString("NAME");
    criteria.post();
    criteria.append();
    criteria.fieldByName("CAMPO").setAsString("PRICE");
    criteria.post();
    criteria.first();
    criteria.edit();
    criteria.fieldByName("OPERADOR").setAsString("CONTENDO");
    criteria.post();
    EXPECT_EQ(criteria.recordCount(), 2);
    EXPECT_EQ(criteria.fieldByName("CONECTOR").asString(), "OU");
    criteria.applyUpdates(); // writes nothing
    criteria.commitUpdates();
    EXPECT_EQ(criteria.recordCount(), 2);
}

TEST_F(CachedUpdatesTest, ApplyWithoutCachedUpdatesIsAnError)
{
    Query other;
    other.setSql("select ID from ITEM");
    other.open();
    EXPECT_THROW(other.applyUpdates(), db::SqlError);
}

TEST_F(CachedUpdatesTest, ClosingDropsTheCache)
{
    makeChanges();
    q.close();
    q.open();
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(q.recordCount(), 4);
}

TEST_F(CachedUpdatesTest, NavigationSkipsRecordsDeletedInTheCache)
{
    q.next(); // id 2
    auto mark = q.bookmark();
    q.deleteRecord();
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 3);
    EXPECT_EQ(q.recNo(), 2);
    q.prior();
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 1);
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.bookmarkValid(mark));
    EXPECT_THROW(q.gotoBookmark(mark), db::SqlError);
    EXPECT_FALSE(q.locate("ID", Value(2)));
    q.last();
    q.deleteRecord(); // id 4, the last: the previous record becomes current at eof
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 3);
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.recordCount(), 2);
    q.setRecNo(2);
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 3);
    q.cancelUpdates();
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_TRUE(q.bookmarkValid(mark));
}

TEST_F(CachedUpdatesTest, BookmarksOfInsertedRecordsStayValid)
{
    q.insert();
    q.fieldByName("ID").setAsInteger(50);
    q.post();
    auto mark = q.bookmark();
    q.last();
    q.gotoBookmark(mark);
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 50);
    EXPECT_EQ(q.recNo(), 1);
}

TEST_F(CachedUpdatesTest, RecordsByPositionFollowTheCacheWithoutMovingTheCursor)
{
    auto column = [&](int col) {
        std::vector<std::string> out;
        for (int i = 0; i < q.fetchedRecordCount(); ++i)
            out.push_back(q.recordValue(i, col).toString());
        return out;
    };
    q.fetchMoreRecords(100);
    EXPECT_TRUE(q.allRecordsFetched());
    EXPECT_THAT(column(1), ElementsAre("Arroz", "Feijão", "açúcar", "Café"));
    q.next();
    q.deleteRecord(); // id 2 hidden
    q.edit();         // id 3 being edited: read from its buffer
    q.fieldByName("NAME").setAsString("Açúcar mascavo");
    EXPECT_THAT(column(1), ElementsAre("Arroz", "Açúcar mascavo", "Café"));
    EXPECT_EQ(q.currentPosition(), 1);
    EXPECT_TRUE(q.recordIsNull(1, 2));
    EXPECT_FALSE(q.recordIsNull(2, 2));
    EXPECT_TRUE(q.recordValue(9, 1).isNull());
}

TEST_F(QueryTest, RecordsByPositionAreFetchedOnRequest)
{
    numbers("SEQ", 1000);
    Query q;
    q.setSql("select N from SEQ order by N");
    q.open();
    EXPECT_EQ(q.fetchedRecordCount(), 1);
    EXPECT_FALSE(q.allRecordsFetched());
    EXPECT_EQ(q.fetchMoreRecords(99), 99);
    EXPECT_EQ(q.fetchedRecordCount(), 100);
    EXPECT_EQ(q.recordValue(99, 0), Value(100));
    EXPECT_EQ(q.fieldByName("N").asInteger(), 1) << "the cursor did not move";
    EXPECT_EQ(q.fetchMoreRecords(5000), 900);
    EXPECT_TRUE(q.allRecordsFetched());
}

} // namespace
