/*
 * Follows a statement's parameters from the text to the database. The first tests check the
 * scanner that finds names in SQL, without any database. The others set a text on a Query, which
 * rebuilds its parameter list, bind values by name or position, and open or execute it, checking
 * the rows or the error. Changing the text, whole or by line, closes the query and keeps the
 * values of the names that remain.
 */
#include "QueryFixture.h"

#include "base/Text.h"
#include "db/Params.h"
#include "db/SqlError.h"

#include <gmock/gmock.h>

using db::Query;
using db::Value;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(ParamNames, AreFoundOutsideStringsCommentsAndQuotedNames)
{
    struct Case {
        const char* sql;
        // Listed in order of first appearance and in the spelling met first; names that differ
        // only in case are one, so ":x, :X, :x" gives just "x".
        std::vector<std::string> names;
    };
    // A doubled quote does not end a string, and an unterminated string or comment runs to the end
    // of the text. Neither "::" nor ":=" starts a name, while "$" and "#" may be part of one.
    const Case cases[] = {
        {"select * from t where a = :a and b = :B", {"a", "B"}},
        {"select :x, :X, :x from dual", {"x"}},
        {"select ':no' from dual where c = :yes", {"yes"}},
        {"select 'it''s :no' from dual where c = :yes", {"yes"}},
        {"select \"A:no\" from t where d = :d1", {"d1"}},
        {"select 1 -- :no\n from t where e = :e", {"e"}},
        {"select /* :no */ 1 from t where f = :f /* :no2", {"f"}},
        {"select to_char(d, 'HH24:MI:SS') from t where g = :g", {"g"}},
        {"select 'a::b', x::y from t where h = :h", {"h"}},
        {"begin x := :v; p(:w); end;", {"v", "w"}},
        {"select a from t where b = :p$1 and c = :p#2", {"p$1", "p#2"}},
        {"select 'unterminated :no", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::Params::namesIn(c.sql), c.names) << c.sql;
}

TEST(ParamNames, LeadingWordSkipsComments)
{
    // The word comes back in upper case, and empty when the text holds only comments or blanks.
    EXPECT_EQ(db::sqlLeadingWord("  /* x */ -- y\n select 1"), "SELECT");
    EXPECT_EQ(db::sqlLeadingWord("begin null; end;"), "BEGIN");
    EXPECT_EQ(db::sqlLeadingWord("/* inserido para permitir alterar */"), "");
    EXPECT_EQ(db::sqlLeadingWord("   "), "");
}

TEST_F(QueryTest, ParamListIsRebuiltWhenTheTextChangesKeepingValuesOfNamesThatRemain)
{
    Query q("Q_Items");
    q.setSql("select * from ITEM where ID = :id and NAME = :name");
    ASSERT_EQ(q.params().count(), 2);
    q.paramByName("ID").setAsInteger(3);
    q.paramByName("name").setAsString("x");

    q.setSql("select * from ITEM where ID = :Id or GROUP_ID = :grp");
    ASSERT_EQ(q.params().count(), 2);
    // The entry from the first text survives with its spelling "id", although the new text writes
    // ":Id"; its value 3 and its bound state stay with it.
    EXPECT_EQ(q.params()[0].name(), "id");
    EXPECT_EQ(q.paramByName("id").asInteger(), 3);
    EXPECT_TRUE(q.paramByName("id").bound());
    EXPECT_FALSE(q.paramByName("grp").bound());
    EXPECT_EQ(q.params().find("name"), nullptr);

    // Adding a line rebuilds the list just as a new text does, again without losing the value of
    // id.
    q.addLine("and PRICE > :min");
    EXPECT_EQ(q.params().count(), 3);
    EXPECT_EQ(q.paramByName("ID").asInteger(), 3);
}

TEST_F(QueryTest, ColonsInsideStringsAreDataNotParamsOrEscapes)
{
    Query q;
    q.setSql("select 'a' || '::' || ':b' || NAME AS T from ITEM where ID = :id");
    ASSERT_EQ(q.params().count(), 1);
    q.paramByName("id").setValue(Value(1));
    q.open();
    // The pieces are "a", "::", ":b" and the name of item 1; each colon inside the quotes arrives
    // unchanged.
    EXPECT_EQ(q.fieldByName("T").asString(), "a:::bArroz");
}

TEST_F(QueryTest, DoubleColonOutsideStringsIsNoParam)
{
    Query q;
    q.setSql("select NAME from ITEM where ID = :id /* :gone */ -- ::x\n");
    q.addLine("and 1 = 1 /* ::kept */");
    // Only :id counts, since the other colons stand in comments, including the one in the added
    // line.
    ASSERT_EQ(q.params().count(), 1);
    q.paramByName("id").setValue(Value(2));
    q.open();
    EXPECT_EQ(q.fieldByName("NAME").asString(), "Feijão");
}

TEST_F(QueryTest, BindingANameTheTextLacksIsAnErrorNamingIt)
{
    Query q("Q_Items");
    q.setSql("select * from ITEM where ID = :id");
    // Caught by hand because the message and the statement are both examined. The error comes from
    // paramByName itself, before anything is opened.
    try {
        q.paramByName("codigo");
        FAIL() << "no error";
    } catch (const db::SqlError& e) {
        EXPECT_THAT(e.what(), HasSubstr("codigo"));
        EXPECT_THAT(e.what(), HasSubstr("Q_Items"));
        EXPECT_EQ(e.statement(), "select * from ITEM where ID = :id");
    }
}

TEST_F(QueryTest, OpeningOrExecutingWithAnUnboundNameIsAnErrorNamingIt)
{
    Query q("Q_Items");
    q.setSql("select * from ITEM where ID = :id and GROUP_ID = :grp");
    q.paramByName("id").setValue(Value(1));
    try {
        q.open();
        FAIL() << "no error";
    } catch (const db::SqlError& e) {
        // One of the two parameters is bound, so the message has to pick out the one that is not.
        EXPECT_THAT(e.what(), HasSubstr(":grp"));
    }
    EXPECT_FALSE(q.active());

    Query u;
    u.setSql("update ITEM set NAME = :n where ID = 1");
    // Executing makes the same check as opening.
    EXPECT_THROW(u.execSQL(), db::SqlError);
}

TEST_F(QueryTest, AParamSetToNullCountsAsBound)
{
    Query q;
    q.setSql("select count(*) N from ITEM where PRICE = :p or (:p is null and PRICE is null)");
    // clear() binds a null, which differs from never setting the parameter. The name stands twice
    // in the text but is set once; "PRICE = :p" cannot hold for a null, so the second half finds
    // the one item without a price.
    q.paramByName("p").clear();
    q.open();
    EXPECT_EQ(q.fieldByName("N").asInteger(), 1);
}

TEST_F(QueryTest, TypedParamsReachTheDatabaseAsTheirKinds)
{
    Query q;
    q.setSql("select count(*) N from ITEM where CREATED >= :d and PRICE > :f and NAME <> :s and ID < :i");
    q.paramByName("d").setAsDateTime(base::DateTime::fromParts(2024, 1, 1));
    q.paramByName("f").setAsFloat(7.0);
    q.paramByName("s").setAsString("Café");
    q.paramByName("i").setAsInteger(10);
    q.open();
    // Items 1 and 2 pass. Item 3 has neither date nor price, and comparisons with null do not
    // hold; item 4 is dated 2023 and is also the excluded name.
    EXPECT_EQ(q.fieldByName("N").asInteger(), 2);
}

TEST_F(QueryTest, ExecSqlRunsDmlAndReportsRowsChanged)
{
    Query q;
    q.setSql("update ITEM set PRICE = PRICE * 2 where GROUP_ID = :g");
    q.paramByName("g").setAsInteger(1);
    EXPECT_EQ(q.execSQL(), 2);
    EXPECT_EQ(q.rowsAffected(), 2);
    // The doubled prices 21.00 and 14.50 come back as text with a decimal comma and no trailing
    // zeros.
    EXPECT_THAT(rows("select PRICE from ITEM where GROUP_ID = 1 order by ID"), ElementsAre("21", "14,5"));
    // The prepared statement is reused with new values.
    q.paramByName("g").setAsInteger(3);
    EXPECT_EQ(q.execSQL(), 1);
}

TEST_F(QueryTest, ExecSqlRunsAnAnonymousBlock)
{
    Query q;
    // The block is executed as a whole, its inner semicolons included, and its parameters are set
    // as in any other statement.
    q.setSql("begin\n  update ITEM set NAME = :n where ID = :id;\n  delete from ITEM where ID = 4;\nend;");
    q.paramByName("n").setAsString("Milho");
    q.paramByName("id").setAsInteger(1);
    q.execSQL();
    EXPECT_THAT(rows("select NAME from ITEM order by ID"), ElementsAre("Milho", "Feijão", "açúcar"));
}

TEST_F(QueryTest, OpenRefusesAStatementWithoutRows)
{
    Query q;
    q.setSql("delete from ITEM");
    EXPECT_THROW(q.open(), db::SqlError);
    // The refusal has to come before the statement runs: all four items are still there.
    EXPECT_EQ(rows("select count(*) from ITEM"), std::vector<std::string>{"4"});
}

TEST_F(QueryTest, SqlErrorsNameTheStatementAndTheCause)
{
    Query q("Q_Bad");
    q.setSql("select NO_SUCH_COLUMN from ITEM");
    try {
        q.open();
        FAIL() << "no error";
    } catch (const db::SqlError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Q_Bad"));
        // cause() holds the database's own message, while what() also names the query.
        EXPECT_THAT(base::text::upper(e.cause()), HasSubstr("NO_SUCH_COLUMN")); // the server writes it in lower case
        EXPECT_EQ(e.statement(), "select NO_SUCH_COLUMN from ITEM");
    }
}

TEST_F(QueryTest, ChangingTheSqlClosesTheQuery)
{
    Query q;
    q.setSql("select * from ITEM");
    q.open();
    q.addLine("where ID = 1");
    EXPECT_FALSE(q.active());
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
}

TEST_F(QueryTest, UnknownDatabaseNameIsAnError)
{
    Query q;
    // An unknown name is accepted here; it is looked up, and fails, only on opening.
    q.setDatabaseName("Other_Base");
    q.setSql("select * from ITEM");
    try {
        q.open();
        FAIL() << "no error";
    } catch (const db::SqlError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Other_Base"));
    }
}

// The block switch of the EFD queries turns a marked block into one comment (its colons doubled)
// and back: a parameter inside a switched-off block leaves the list, and comes back unbound.
TEST_F(QueryTest, AParamInsideASwitchedOffBlockLeavesTheList)
{
    Query q;
    q.setSqlLines({"select ID from ITEM where GROUP_ID = :grp", "/*CRITERIO-A(I)*/ and PRICE > :minimo /*CRITERIO-A(F)*/"});
    ASSERT_EQ(q.params().count(), 2);
    q.paramByName("grp").setAsInteger(1);
    q.paramByName("minimo").setAsFloat(8);
    // The whole line is now a comment, so the price condition is gone and both items of group 1
    // come back; with the limit of 8 only the one at 10.5 would.
    q.setLine(1, "/*CRITERIO-A(R) and PRICE > ::minimo CRITERIO-A(R)*/");
    ASSERT_EQ(q.params().count(), 1);
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    q.setLine(1, "/*CRITERIO-A(I)*/ and PRICE > :minimo /*CRITERIO-A(F)*/");
    EXPECT_EQ(q.paramByName("grp").asInteger(), 1);
    // The 8 set earlier was dropped with its entry when the block was switched off, while grp
    // stayed in the text throughout and keeps its 1.
    EXPECT_FALSE(q.paramByName("minimo").bound());
}

TEST_F(QueryTest, ParamsCanBeSetByPosition)
{
    Query q;
    q.setSql("select count(*) N from ITEM where GROUP_ID = :a and ID > :b");
    // Positions follow the order in the text: :a is the group and :b the lowest ID, itself
    // excluded, which leaves item 2 alone.
    q.params()[0].setValue(Value(1));
    q.params()[1].setValue(Value(1));
    q.open();
    EXPECT_EQ(q.fieldByName("N").asInteger(), 1);
}

TEST_F(QueryTest, SqlLinesCanBeEditedOneByOne)
{
    Query q;
    q.setSql("select ID from ITEM\r\n/* Clausula WHERE */\r\n/* Clausula ORDER BY */");
    // The text is split at each line break, and the carriage returns are dropped, as the joined
    // text below shows.
    ASSERT_EQ(q.sql().size(), 3u);
    q.removeLine(2);
    q.addLine("/* Clausula ORDER BY */");
    q.addLine("ORDER BY \"ID\" DESC");
    // Line numbers start at 0 and the new line goes in front of the one at that number, so the
    // condition lands after the WHERE marker and before the ORDER BY one.
    q.insertLine(2, "WHERE GROUP_ID = :g");
    EXPECT_EQ(q.sqlText(), "select ID from ITEM\n/* Clausula WHERE */\nWHERE GROUP_ID = :g\n/* Clausula ORDER BY */\nORDER BY \"ID\" DESC");
    q.paramByName("g").setAsInteger(1);
    q.open();
    // Descending order puts item 2 first in group 1, which shows that the added ORDER BY took
    // effect.
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 2);
    // Only five lines exist, and a number past the end raises rather than being ignored.
    EXPECT_THROW(q.removeLine(9), db::SqlError);
}
