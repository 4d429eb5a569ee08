/*
 * Checks when DataSetAlterado reports unsaved changes in a dataset. The answer depends on the
 * dataset's state: with nothing being edited there is no change, an edit compares new values with
 * old ones, and an insert looks for fields that have a value.
 */
#include "FrameworkFixture.h"

#include "db/Query.h"
#include "db/UpdateSql.h"
#include "framework/RotinasBanco.h"

using framework::DataSetAlterado;

namespace {

// Edits stay in the dataset's cache, as the detail forms keep them until they save.
class DataSetAlteradoTest : public FrameworkFixture {
protected:
    // The company's name and logo are null, the starting point for the empty-text and blob cases.
    // The update statements are mere SQL comments, as no test here applies the cached changes.
    DataSetAlteradoTest()
    {
        conn->execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, NULL)");
        update.setModifySql("/* cached */");
        update.setInsertSql("/* cached */");
        q.setSql("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO FROM KELVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :C");
        q.setCachedUpdates(true);
        q.setUpdateObject(&update);
        q.paramByName("C").setAsInteger(1);
    }
    db::UpdateSql update;
    db::Query q;
};

TEST_F(DataSetAlteradoTest, AbsentClosedEmptyOrBrowsedDatasetIsUnchanged)
{
    EXPECT_FALSE(DataSetAlterado(nullptr));
    EXPECT_FALSE(DataSetAlterado(&q)) << "closed";
    // No company has code 99, so the query opens without rows.
    q.paramByName("C").setAsInteger(99);
    q.open();
    EXPECT_FALSE(DataSetAlterado(&q)) << "empty";
    q.close();
    q.paramByName("C").setAsInteger(1);
    q.open();
    EXPECT_FALSE(DataSetAlterado(&q)) << "browse";
}

TEST_F(DataSetAlteradoTest, EditComparesTheTextOfNewAndOldValues)
{
    q.open();
    q.edit();
    EXPECT_FALSE(DataSetAlterado(&q));
    q.fieldByName("RAZAO_SOCIAL").setAsString("");
    EXPECT_FALSE(DataSetAlterado(&q)) << "null to empty text: both texts are empty";
    q.fieldByName("RAZAO_SOCIAL").setAsString("Alfa");
    EXPECT_TRUE(DataSetAlterado(&q));
    // Drops "Alfa", so that the next edit starts again from the stored row.
    q.cancel();
    q.edit();
    // The field held the integer 1; written as 1.0 it still gives the same text.
    q.fieldByName("CODIGO_EMPRESA").setAsFloat(1.0);
    EXPECT_FALSE(DataSetAlterado(&q)) << "the same number";
}

TEST_F(DataSetAlteradoTest, InsertCountsAnyFieldThatIsNotNull)
{
    q.open();
    q.insert();
    EXPECT_FALSE(DataSetAlterado(&q));
    // A new record has no old values to compare with, so one filled field is enough.
    q.fieldByName("CODIGO_EMPRESA").setAsInteger(2);
    EXPECT_TRUE(DataSetAlterado(&q));
}

TEST_F(DataSetAlteradoTest, ModifiedBlobCounts)
{
    q.open();
    q.edit();
    // The stored logo is null, so the new content is the only difference in the row.
    q.fieldByName("LOGOTIPO").setValue(db::Value(db::Blob{"png"}));
    EXPECT_TRUE(q.fieldByName("LOGOTIPO").modified());
    EXPECT_TRUE(DataSetAlterado(&q));
}

} // namespace
