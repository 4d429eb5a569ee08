/*
 * Tests how a query presents its result columns as fields: the type each one gets, the conversions
 * of its getters, its display text, its name, and what a kept field object is worth after close
 * and reopen. Each test builds its own query over the fixture's tables and opens it before asking
 * for fields. Texts follow the Brazilian form, with a decimal comma and the day first.
 */
#include "QueryFixture.h"

#include "db/SqlError.h"

#include <gmock/gmock.h>

using db::FieldType;
using db::Query;
using db::Value;
using ::testing::HasSubstr;

TEST_F(QueryTest, FieldTypesComeFromDeclaredTypesAndExpressionValues)
{
    Query q;
    q.setSql("select ID, NAME, PRICE, CREATED, PHOTO, ID * 2 AS DOUBLED, NAME || '!' AS SHOUT, "
             "TO_DATE('2024-05-01 10:00:00', 'YYYY-MM-DD HH24:MI:SS') AS STAMP, NULL AS NADA, 1.5 AS HALF from ITEM order by ID");
    q.open();
    struct Case {
        const char* field;
        FieldType type;
        db::Kind kind;
    };
    // The type belongs to the column and the kind to the value in the current row, so they can
    // differ: PHOTO is null in row 1 but remains a Blob field. DOUBLED is a Float although ID is
    // an integer, and NADA, which has no value in any row, falls back to String.
    const Case cases[] = {
        {"ID", FieldType::Integer, db::Kind::Int32},
        {"NAME", FieldType::String, db::Kind::String},
        {"PRICE", FieldType::Float, db::Kind::Float},
        {"CREATED", FieldType::DateTime, db::Kind::DateTime},
        {"PHOTO", FieldType::Blob, db::Kind::Null},
        {"DOUBLED", FieldType::Float, db::Kind::Float},
        {"SHOUT", FieldType::String, db::Kind::String},
        {"STAMP", FieldType::DateTime, db::Kind::DateTime},
        {"NADA", FieldType::String, db::Kind::Null},
        {"HALF", FieldType::Float, db::Kind::Float},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(q.fieldByName(c.field).dataType(), c.type) << c.field;
        EXPECT_EQ(q.fieldByName(c.field).value().kind(), c.kind) << c.field;
    }
    // Size gives a length for text columns and 0 for an integer.
    EXPECT_EQ(q.fieldByName("NAME").size(), 40);
    EXPECT_EQ(q.fieldByName("ID").size(), 0);
    // Lookup ignores case, but the field keeps the name the column has.
    EXPECT_EQ(q.fieldByName("created").name(), "CREATED");
    EXPECT_EQ(q.field(1).name(), "NAME");
}

TEST_F(QueryTest, AnExpressionColumnTakesTheKindOfItsFirstNonNullValue)
{
    Query q;
    // Without an else branch the expression is null for ids 1 and 2.
    q.setSql("select ID, CASE WHEN ID > 2 THEN CREATED END AS LATE from ITEM order by ID");
    q.open();
    EXPECT_TRUE(q.fieldByName("LATE").isNull());
    // Rows 1 and 2 are null; the type is read ahead from row 4 (row 3 is null as well).
    EXPECT_EQ(q.fieldByName("LATE").dataType(), FieldType::DateTime);
    // Finding the type looked at later rows, yet the current record must not have moved.
    EXPECT_EQ(q.recNo(), 1);
    q.last();
    EXPECT_EQ(q.fieldByName("LATE").asDateTime(), base::DateTime::fromParts(2023, 12, 31));
}

TEST_F(QueryTest, GettersConvertAsTheModuleReadsValues)
{
    Query q;
    q.setSql("select ID, NAME, PRICE, CREATED, '1' AS FLAG from ITEM where ID = 2");
    q.open();
    auto& price = q.fieldByName("PRICE");
    EXPECT_EQ(price.asString(), "7,25");
    EXPECT_DOUBLE_EQ(price.asFloat(), 7.25);
    EXPECT_EQ(price.asInteger(), 7);
    // Currency is held as an integer with four decimals: 7.25 * 10000 = 72500.
    EXPECT_EQ(price.asCurrency().scaled, 72500);
    auto& created = q.fieldByName("CREATED");
    EXPECT_EQ(created.asString(), "29/02/2024 13:45:10");
    EXPECT_EQ(created.asDateTime(), base::DateTime::fromParts(2024, 2, 29, 13, 45, 10));
    EXPECT_EQ(q.fieldByName("ID").asString(), "2");
    // The text 1 counts as true.
    EXPECT_TRUE(q.fieldByName("FLAG").asBoolean());
    EXPECT_THROW(q.fieldByName("NAME").asInteger(), db::SqlError);
}

TEST_F(QueryTest, DisplayTextFollowsTheDisplayFormat)
{
    t.execute("INSERT INTO ITEM VALUES (9, 'Caro', 1234567.89, TO_DATE('2024-03-05 08:07:06', 'YYYY-MM-DD HH24:MI:SS'), "
              "NULL, 1)");
    Query q;
    // Three decimals, beyond the column's scale: a value the query computes.
    q.setSql("select PRICE + 0.001 PRICE, CREATED from ITEM where ID = 9");
    q.open();
    auto& price = q.fieldByName("PRICE");
    auto& created = q.fieldByName("CREATED");
    struct Case {
        db::Field* field;
        const char* format;
        const char* text;
    };
    // All price cases start from 1234567.891. A 0 after the point forces a digit and a # shows it
    // only if present, so the #### format prints three decimals. Without decimals the value rounds
    // up to 1.234.568, and the R$ prefix is copied as it is. In dates, mm means the month, but
    // minutes when it follows hh; nn is minutes too.
    const Case cases[] = {
        {&price, "", "1234567,891"},
        {&price, "#,##0.00", "1.234.567,89"},
        {&price, "0.00", "1234567,89"},
        {&price, "#,##0.####", "1.234.567,891"},
        {&price, "R$ #,##0", "R$ 1.234.568"},
        {&created, "", "05/03/2024 08:07:06"},
        {&created, "dd/mm/yyyy", "05/03/2024"},
        {&created, "dd/mm/yy hh:nn", "05/03/24 08:07"},
        {&created, "hh:mm:ss", "08:07:06"},
    };
    for (const auto& c : cases) {
        c.field->setDisplayFormat(c.format);
        EXPECT_EQ(c.field->displayText(), c.text) << c.format;
    }
}

TEST_F(QueryTest, AMissingFieldIsAnErrorNamingTheFieldAndTheQuery)
{
    Query q("Q_Registro0000");
    q.setSql("select ID from ITEM");
    q.open();
    // The two lookups differ in how they fail: findField returns null, while fieldByName throws.
    EXPECT_EQ(q.findField("NOME"), nullptr);
    try {
        q.fieldByName("NOME");
        FAIL() << "no error";
    } catch (const db::SqlError& e) {
        EXPECT_THAT(e.what(), HasSubstr("NOME"));
        EXPECT_THAT(e.what(), HasSubstr("Q_Registro0000"));
    }
}

TEST_F(QueryTest, FieldObjectsSurviveAReopenWithTheSameColumns)
{
    Query q;
    q.setSql("select ID, NAME from ITEM where ID = :id");
    q.paramByName("id").setAsInteger(1);
    q.open();
    // The pointer is kept over close and reopen on purpose. Code that holds fields relies on
    // getting the same object, with its label, showing the new row's value.
    db::Field* name = &q.fieldByName("NAME");
    name->setDisplayLabel("Nome");
    q.close();
    q.paramByName("id").setAsInteger(2);
    q.open();
    EXPECT_EQ(&q.fieldByName("NAME"), name);
    EXPECT_EQ(name->displayLabel(), "Nome");
    EXPECT_EQ(name->asString(), "Feijão");
    q.setSql("select ID from ITEM");
    q.open();
    // The new SQL has no NAME column. The old field object can still be called, but reading its
    // value is an error.
    EXPECT_THROW(name->value(), db::SqlError);
}

TEST_F(QueryTest, RepeatedColumnNamesGetASuffix)
{
    Query q;
    q.setSql("select i.GROUP_ID, g.GROUP_ID from ITEM i join ITEM_GROUP g on g.GROUP_ID = i.GROUP_ID");
    q.open();
    ASSERT_EQ(q.fieldCount(), 2);
    // The first column keeps the plain name and the second gets _1, so both can be found by name.
    EXPECT_EQ(q.field(1).name(), "GROUP_ID_1");
}

TEST_F(QueryTest, ReadingAFieldOfAClosedQueryIsAnError)
{
    Query q;
    q.setSql("select ID from ITEM");
    q.open();
    // The reference outlives the close, but there is no longer a record to read from.
    auto& id = q.fieldByName("ID");
    q.close();
    EXPECT_THROW(id.value(), db::SqlError);
}
