/*
 * Tests db::ForwardQuery, which walks a result once from first row to last, with db::Query as the
 * measure of what each value must look like. A walk gets its SQL and parameter values, open runs
 * it and stands on the first row, and next moves on until eof; fields give the values of the
 * current row only. The later tests cover what happens around a walk on the same connection, such
 * as writes and a rollback, and how parameter values decide the types of computed columns, down to
 * a bare db::Statement.
 */
#include "testdb/TestDatabase.h"
#include "db/ForwardQuery.h"
#include "db/Query.h"
#include "db/Statement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fills a table with three rows chosen for their gaps: row 1 is complete, row 2 lacks only the
// blob, and row 3 has nothing but its id.
class ForwardQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.execute("CREATE TABLE FW_ITEM (ID NUMBER(9) NOT NULL PRIMARY KEY, NOME VARCHAR2(40), PRECO NUMBER(15,2), "
                  "GRANDE NUMBER(12), CRIADO DATE, FOTO BLOB)");
        const char* insert = "INSERT INTO FW_ITEM (ID, NOME, PRECO, GRANDE, CRIADO, FOTO) VALUES (:ID, :NOME, :PRECO, "
                             ":GRANDE, :CRIADO, :FOTO)";
        // GRANDE is larger than a 32-bit integer can hold, whose limit is 2147483647, so it needs
        // the 64-bit type here.
        t.execute(insert, {{"ID", 1}, {"NOME", "Arroz"}, {"PRECO", 10.5}, {"GRANDE", std::int64_t{9000000000}},
                           {"CRIADO", base::DateTime::fromParts(2024, 1, 15)}, {"FOTO", db::Blob{"\x01\x02"}}});
        // The product is computed in binary floating point; ReadsTypedValues expects exactly 59.97
        // back from the column with two decimals.
        t.execute(insert, {{"ID", 2}, {"NOME", "Feijão"}, {"PRECO", 19.99 * 3}, {"GRANDE", 12},
                           {"CRIADO", base::DateTime::fromParts(2024, 2, 29, 13, 45, 10)}, {"FOTO", db::Value()}});
        t.execute(insert, {{"ID", 3}, {"NOME", db::Value()}, {"PRECO", db::Value()}, {"GRANDE", db::Value()},
                           {"CRIADO", db::Value()}, {"FOTO", db::Value()}});
    }

    testdb::TestDatabase t;
};

// Columns of every kind, stored and computed: the walk's texts must be the dataset's.
const char* const kEveryKind =
    "SELECT ID, NOME, PRECO, GRANDE, CRIADO, FOTO, PRECO * 2 DOBRO, ID / 4 QUARTO, CRIADO + 1 AMANHA, "
    "NVL(NOME, 'sem nome') ROTULO, TO_CHAR(CRIADO, 'DD/MM/YYYY') DIA FROM FW_ITEM ORDER BY ID";

TEST_F(ForwardQueryTest, GivesEachValueAsTheDatasetDoes)
{
    db::Query all;
    all.setSql(kEveryKind);
    all.open();
    db::ForwardQuery walk;
    walk.setSql(kEveryKind);
    walk.open();
    // Must hold before the loop, which uses one column index for both queries.
    ASSERT_EQ(walk.fieldCount(), all.fieldCount());
    int rows = 0;
    // Both queries advance together, so each comparison is between the same rows.
    for (; !walk.eof(); walk.next(), all.next()) {
        ASSERT_FALSE(all.eof());
        ++rows;
        EXPECT_EQ(walk.recNo(), rows);
        for (int c = 0; c < walk.fieldCount(); ++c) {
            const db::Field& expected = all.field(c);
            db::ForwardField& got = walk.field(c);
            SCOPED_TRACE("row " + std::to_string(rows) + ", " + got.name());
            EXPECT_EQ(got.name(), expected.name());
            // The two classes name their texts differently: text of the walk matches asString of
            // the dataset field, while asString of the walk matches the plain text of the value.
            EXPECT_EQ(got.text(), expected.asString());
            EXPECT_EQ(got.asString(), expected.value().toString());
            EXPECT_EQ(got.isNull(), expected.isNull());
            EXPECT_EQ(got.value(), expected.value());
            // A walk sees only its current row, so a computed column that is null there, such as
            // DOBRO in row 3, cannot yet show its type. The dataset may know it from another row.
            if (!got.isNull()) {
                EXPECT_EQ(got.dataType(), expected.dataType());
            }
        }
    }
    // The dataset must end on the same step, or the walk would have lost rows.
    EXPECT_TRUE(all.eof());
    EXPECT_EQ(rows, 3);
    EXPECT_THROW(walk.fieldByName("preco").asFloat(), db::SqlError) << "a read past the end is refused, not zero";
}

TEST_F(ForwardQueryTest, ReadsTypedValues)
{
    db::ForwardQuery walk(t.conn(), "SELECT ID, PRECO, GRANDE, CRIADO FROM FW_ITEM WHERE ID = :ID");
    // Parameter names are found in either case, like field names.
    walk.paramByName("id").setAsInteger(2);
    walk.open();
    ASSERT_FALSE(walk.eof());
    EXPECT_EQ(walk.fieldByName("ID").asInteger(), 2);
    // Compared exactly and not within a tolerance, so a rounding error in the conversion would
    // fail here.
    EXPECT_EQ(walk.fieldByName("PRECO").asFloat(), 59.97);
    EXPECT_EQ(walk.fieldByName("PRECO").text(), "59,97");
    EXPECT_EQ(walk.fieldByName("GRANDE").asLargeInt(), 12);
    EXPECT_EQ(walk.fieldByName("CRIADO").asDateTime(), base::DateTime::fromParts(2024, 2, 29, 13, 45, 10));
    EXPECT_EQ(walk.fieldByName("CRIADO").text(), "29/02/2024 13:45:10");
    walk.next();
    EXPECT_TRUE(walk.eof());

    // A new value takes effect with the next open, which runs the statement again. With no row
    // found, the walk is at eof at once and the record number is 0.
    walk.paramByName("ID").setAsInteger(99);
    walk.open();
    EXPECT_TRUE(walk.eof());
    EXPECT_EQ(walk.recNo(), 0);
}

TEST_F(ForwardQueryTest, RefusesWhatItCannotRun)
{
    db::ForwardQuery walk("Q_Walk");
    walk.setSql("SELECT ID FROM FW_ITEM WHERE ID = :ID");
    try {
        // The missing value is found before anything runs, and the message names both query and
        // parameter.
        walk.open();
        ADD_FAILURE() << "an unbound parameter must be refused";
    } catch (const db::SqlError& e) {
        EXPECT_NE(std::string(e.what()).find("Query Q_Walk: parameter :ID has no value"), std::string::npos)
            << e.what();
    }
    EXPECT_THROW(walk.paramByName("OUTRO"), db::SqlError);
    // The refused open did no lasting harm: the same object runs once its parameter has a value.
    walk.paramByName("ID").setAsInteger(1);
    walk.open();
    try {
        walk.fieldByName("NOME");
        ADD_FAILURE() << "an unknown field must be refused";
    } catch (const db::SqlError& e) {
        EXPECT_NE(std::string(e.what()).find("field 'NOME' not found"), std::string::npos) << e.what();
    }
    walk.setSql("DELETE FROM FW_ITEM");
    // Open is for statements that return rows. The count below proves that the delete was refused
    // before it could run.
    EXPECT_THROW(walk.open(), db::SqlError);
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM FW_ITEM").toInt(), 3) << "a statement that returns no rows runs nothing";
}

TEST_F(ForwardQueryTest, RepeatedColumnNamesGetASuffix)
{
    // The third column is NOME under the alias ID, so the suffix has to count on: ID, ID_1, ID_2.
    // Reading id_2 as Arroz shows that the suffixed name leads to the right column.
    db::ForwardQuery walk(t.conn(), "SELECT ID, ID, NOME ID FROM FW_ITEM WHERE ID = 1");
    walk.open();
    EXPECT_EQ(walk.field(0).name(), "ID");
    EXPECT_EQ(walk.field(1).name(), "ID_1");
    EXPECT_EQ(walk.field(2).name(), "ID_2");
    EXPECT_EQ(walk.fieldByName("id_2").text(), "Arroz");
}

// The walk is never read ahead: a write to another table (a key list) leaves it where it is,
// while a dataset's lazy cursor on the same connection is read to its end first.
TEST_F(ForwardQueryTest, WritingOtherTablesDuringTheWalkKeepsItGoing)
{
    t.execute("CREATE TABLE FW_CHAVE (ID NUMBER(9))");
    db::ForwardQuery walk(t.conn(), "SELECT ID FROM FW_ITEM ORDER BY ID");
    std::vector<int> seen;
    for (walk.open(); !walk.eof(); walk.next()) {
        seen.push_back(walk.field(0).asInteger());
        // Runs on the walk's own connection between two steps, which is the case that could
        // disturb an open cursor.
        t.conn().execute("INSERT INTO FW_CHAVE (ID) VALUES (:ID)", {{"ID", walk.field(0).asInteger()}});
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(t.rows("SELECT ID FROM FW_CHAVE ORDER BY ID"), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(ForwardQueryTest, ARollbackEndsTheWalkWithAnError)
{
    // The transaction gives the rollback something to undo, and the walk is opened inside it, with
    // the uncommitted row 4 in its result.
    t.conn().startTransaction();
    t.execute("INSERT INTO FW_ITEM (ID) VALUES (4)");
    db::ForwardQuery walk(t.conn(), "SELECT ID FROM FW_ITEM ORDER BY ID");
    walk.open();
    walk.next();
    t.conn().rollback();
    try {
        // The walk stands on row 2 of 4, so three steps would take it past the end. The error may
        // come from any of them, but it must come, or the rows would look complete.
        walk.next();
        walk.next();
        walk.next();
        ADD_FAILURE() << "the walk cannot go on after the rollback";
    } catch (const db::SqlError& e) {
        EXPECT_NE(std::string(e.what()).find("ended by a rollback"), std::string::npos) << e.what();
    }
    // The failed walk is closed, and a new open starts again at the first row.
    EXPECT_FALSE(walk.active());
    walk.open();
    EXPECT_EQ(walk.field(0).asInteger(), 1);
}

// Parameters named with accented letters, as the history forms' SQL names them (:Código,
// :Observação), bind by their name in writes and reads alike.
TEST_F(ForwardQueryTest, ParametersWithAccentedNamesBindByTheirName)
{
    // The columns have plain names and only the parameters carry accents, so binding cannot lean
    // on the column names.
    t.execute("CREATE TABLE FW_HISTORICO (CODIGO NUMBER(9) PRIMARY KEY, OBSERVACAO VARCHAR2(60), VALOR NUMBER(15,2))");
    db::Query insert;
    insert.setSql("INSERT INTO FW_HISTORICO (CODIGO, OBSERVACAO, VALOR) VALUES (:Código, :Observação, :Valor)");
    const struct {
        int code;
        const char* note;
        double value;
    } rows[] = {{7, "Ajuste de crédito", 12.5}, {8, "Estorno de débito", 3}};
    // One query object serves both rows: the parameters get new values and the statement runs
    // again, each run reporting one row written.
    for (const auto& r : rows) {
        insert.params().byName("Código").setAsInteger(r.code);
        insert.params().byName("OBSERVAçãO").setAsString(r.note); // its ASCII letters in either case
        insert.params().byName("valor").setAsFloat(r.value);
        EXPECT_EQ(insert.execSQL(), 1);
    }
    db::Query update;
    // The parameter stands inside an expression here, so the stored text becomes Estorno
    // (revisto).
    update.setSql("UPDATE FW_HISTORICO SET OBSERVACAO = :Observação || ' (revisto)' WHERE CODIGO = :Código");
    update.params().byName("Observação").setAsString("Estorno");
    update.params().byName("Código").setAsInteger(8);
    EXPECT_EQ(update.execSQL(), 1);
    db::ForwardQuery read;
    read.setSql("SELECT CODIGO, OBSERVACAO, VALOR FROM FW_HISTORICO WHERE CODIGO >= :Código ORDER BY CODIGO");
    read.params().byName("Código").setAsInteger(7);
    read.open();
    std::vector<std::string> got;
    for (; !read.eof(); read.next())
        got.push_back(read.field(0).asString() + "|" + read.field(1).asString() + "|" + read.field(2).asString());
    // Row 7 is untouched by the update. VALOR reads as 3 and not 3,00, since the text does not
    // fill up to the column's scale.
    EXPECT_EQ(got, (std::vector<std::string>{"7|Ajuste de crédito|12,5", "8|Estorno (revisto)|3"}));
}

// A parameter's type comes from its value on a server: a date bound in `:D - 1` makes a date, and
// TRUNC(date, 'MM') the first day of its month. The columns are read once the values are bound.
TEST_F(ForwardQueryTest, ColumnsOfExpressionsOverParametersTakeTheTypesOfTheValuesBound)
{
    const char* sql = "SELECT TRUNC(:D - 1, 'MM') INICIO, :D + 1 SEGUINTE, ADD_MONTHS(:D, -1) ANTERIOR FROM DUAL";
    const base::DateTime day = base::DateTime::fromParts(2024, 3, 1);
    // From 1 March 2024: one day back is 29 February, whose month starts on 01/02; one day on is
    // 02/03; one month back is 01/02.
    const std::vector<std::string> expected{"01/02/2024", "02/03/2024", "01/02/2024"};
    // Generic, so that both query classes go through the same checks. It returns a value, which
    // rules out the ASSERT macros inside, as they need a void function.
    auto texts = [](auto& q) {
        std::vector<std::string> out;
        for (int c = 0; c < q.fieldCount(); ++c) {
            EXPECT_EQ(q.field(c).dataType(), db::ColumnType::DateTime) << q.field(c).name();
            out.push_back(q.field(c).asDateTime().toBrDate());
        }
        return out;
    };
    db::Query query;
    query.setSql(sql);
    query.paramByName("D").setAsDateTime(day);
    ASSERT_NO_THROW(query.open());
    EXPECT_EQ(texts(query), expected);
    db::ForwardQuery walk;
    walk.setSql(sql);
    walk.paramByName("D").setAsDateTime(day);
    ASSERT_NO_THROW(walk.open());
    EXPECT_EQ(texts(walk), expected);

    // Opened again with another day, the prepared statement gives that day's month.
    walk.paramByName("D").setAsDateTime(base::DateTime::fromParts(2024, 1, 1));
    walk.open();
    // One day before 1 January 2024 is 31 December 2023, so the month and the year both change.
    EXPECT_EQ(walk.field(0).asDateTime().toBrDate(), "01/12/2023");
}

// A statement asked for its columns before a value was bound describes them with the types it
// can guess; its run reads them again with the values' own.
TEST_F(ForwardQueryTest, AStatementDescribedBeforeItsValuesReadsItsColumnsAgainFromItsRun)
{
    db::Statement st(t.conn(), "SELECT :D + 1 SEGUINTE FROM DUAL");
    // Asking for the column count before any bind forces the early description that this test is
    // about.
    ASSERT_EQ(st.columnCount(), 1);
    EXPECT_EQ(st.columnName(0), "SEGUINTE");
    st.bind("D", base::DateTime::fromParts(2024, 2, 28));
    // True means there is a row to read, which the calls below need.
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.columnCount(), 1);
    const db::Value v = st.value(0);
    // With a type guessed for an unbound :D the sum could have come back as something other than a
    // date. The check stops the test before the value is read as one.
    ASSERT_EQ(v.kind(), db::Kind::DateTime) << v.toString();
    // 2024 is a leap year, so the day after 28 February is the 29th.
    EXPECT_EQ(v.toDateTime(), base::DateTime::fromParts(2024, 2, 29));
}

} // namespace
