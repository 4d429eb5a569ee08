/*
 * Checks SUM, AVG and LISTAGG against hand-worked results. The fixture loads the same small tables
 * into a raw SQLite handle, when there is one, and into the engine's database. Each case pairs the
 * text of a query with an expected string that carries the result's type as well as its value, so
 * int:5 and real:5 are different answers. The tests depend on the exact rows, above all on the
 * NULL and empty values among the first five ids, so changing a row means working the expected
 * values out again.
 */
#include "SqlCase.h"

namespace sqlfuncs::testing {
namespace {

class AggregatesTest : public SqlFunctionsTest {
protected:
    // Repeats the same rows in two dialects, so an edit to one half needs the same edit in the
    // other. A fatal assertion here ends the set-up and keeps the test body from running on
    // half-filled tables.
    void SetUp() override
    {
        // Has to come first, because the next lines already read db_ and use the engine's
        // database.
        SqlFunctionsTest::SetUp();
        if (db_) {
            ASSERT_EQ(sqlite3_exec(db_,
                                   "CREATE TABLE n (id INTEGER, grp TEXT, v REAL, i INTEGER, t TEXT);"
                                   "INSERT INTO n VALUES (1, 'a', 0.1, 1, '12'), (2, 'a', 0.1, 2, ''), (3, 'a', 0.1, NULL, NULL),"
                                   " (4, 'a', 0.1, 3, '1.5'), (5, 'a', 0.1, 4, NULL), (6, 'b', 0.1, 5, NULL), (7, 'b', 0.1, 6, NULL),"
                                   " (8, 'b', 0.1, 7, NULL), (9, 'b', 0.1, 8, NULL), (10, 'b', 0.1, 9, NULL);"
                                   "CREATE TABLE big (i INTEGER); INSERT INTO big VALUES (9223372036854775807), (1);"
                                   "CREATE TABLE bad (t TEXT); INSERT INTO bad VALUES ('1'), ('x');",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK)
                << sqlite3_errmsg(db_);
        }
        testdb::TestDatabase& t = engineDb();
        t.execute("CREATE TABLE n (id NUMBER(9), grp VARCHAR2(1), v NUMBER, i NUMBER(19), t VARCHAR2(10))");
        // Covers ids 1 to 4 only; the nullptr at id 3 stands for NULL, as distinct from the empty
        // text at id 2.
        const char* texts[] = {"12", "", nullptr, "1.5"};
        for (int id = 1; id <= 10; ++id) {
            db::Value i, text;
            // Row 3 keeps a NULL, and later rows shift down by one so that i runs 1 to 9 without a
            // gap: id 4 gets 3 and id 10 gets 9, which gives the sum of 45.
            if (id != 3)
                i = db::Value(id < 3 ? id : id - 1);
            // The bound on id is tested before the array is read, since texts has four entries and
            // the loop goes to ten.
            if (id <= 4 && texts[id - 1])
                text = db::Value(texts[id - 1]);
            t.execute("INSERT INTO n (id, grp, v, i, t) VALUES (:ID, :GRP, 0.1, :I, :T)",
                      {{"ID", id}, {"GRP", id <= 5 ? "a" : "b"}, {"I", i}, {"T", text}});
        }
        // NUMBER(19) is just wide enough for the 19 digits of the largest 64-bit integer. Adding
        // the second row's 1 takes the sum out of integer range.
        t.execute("CREATE TABLE big (i NUMBER(19))");
        t.execute("INSERT INTO big (i) VALUES (9223372036854775807)");
        t.execute("INSERT INTO big (i) VALUES (1)");
        t.execute("CREATE TABLE bad (t VARCHAR2(1))");
        t.execute("INSERT INTO bad (t) VALUES ('1')");
        t.execute("INSERT INTO bad (t) VALUES ('x')");
    }
};

// Ten times 0.1 must give exactly 1, where adding doubles one by one leaves a residue. AVG(i)
// divides 45 by the nine values that are not NULL, giving 5. The sum over big is
// 9223372036854775808; at fifteen digits that is 9.22337203685478e18, and the nearest double to it
// is 9223372036854779904. Only NULLs, or no rows, give NULL and not 0.
TEST_F(AggregatesTest, SumAndAvgComeOutAtFifteenSignificantDigits)
{
    expectCases({
        {"SUM(v) FROM n", "real:1"},
        {"AVG(v) FROM n", "real:0.1"},
        {"SUM(v) FROM n WHERE id <= 3", "real:0.3"},
        {"SUM(i) FROM n", "int:45"},
        {"AVG(i) FROM n", "real:5"},
        {"SUM(i) FROM n WHERE id = 3", "NULL"},
        {"SUM(v) FROM n WHERE id > 100", "NULL"},
        {"AVG(v) FROM n WHERE id > 100", "NULL"},
        {"SUM(t) FROM n", "real:13.5", kSqliteOnly},
        {"SUM(i) FROM big", "real:9223372036854779904"},
        {"SUM(t) FROM bad", "error:ORA-01722", kSqliteOnly},
        {"SUM(DISTINCT v) FROM n", "real:0.1"},
        {"group_concat(s, ';') FROM (SELECT grp || '=' || SUM(v) AS s FROM n GROUP BY grp ORDER BY grp)", "text:a=0.5;b=0.5"},
        {"LISTAGG(s, ';') WITHIN GROUP (ORDER BY s) FROM (SELECT grp || '=' || SUM(v) AS s FROM n GROUP BY grp)",
         "text:a=0.5;b=0.5", kEngine},
    });
}

// The fourth argument of KELVO_LISTAGG is 0 for ascending and 1 for descending keys. Keys in t
// compare as text, so '1.5' comes before '12', and empty text sorts with the NULLs: last when
// ascending, first when descending. Rows with equal keys keep their order, hence 2, 3, 5 at the
// end. NULL or empty values are left out together with their separator, and nothing left to join
// gives NULL. MOD(id, 3) yields 1, 2, 0 for ids 1 to 3, so descending gives 2,1,3.
TEST_F(AggregatesTest, ListaggJoinsTheValuesInTheOrderOfTheirKeys)
{
    expectCases({
        {"KELVO_LISTAGG(id, ',', id, 0) FROM n WHERE grp = 'b'", "text:6,7,8,9,10"},
        {"KELVO_LISTAGG(id, ',', id, 1) FROM n WHERE grp = 'b'", "text:10,9,8,7,6"},
        {"KELVO_LISTAGG(id, '; ', t, 0) FROM n WHERE grp = 'a'", "text:4; 1; 2; 3; 5"},
        {"KELVO_LISTAGG(t, '-', id, 0) FROM n", "text:12-1.5"},
        {"KELVO_LISTAGG(t, '-', id, 0) FROM n WHERE id > 4", "NULL"},
        {"KELVO_LISTAGG(id, NULL, id, 0) FROM n WHERE id < 4", "text:123"},
        // The module's own SQL: LISTAGG(value, separator) WITHIN GROUP (ORDER BY key).
        {"LISTAGG(id, ',') WITHIN GROUP (ORDER BY id) FROM n WHERE grp = 'b'", "text:6,7,8,9,10", kEngine},
        {"LISTAGG(id, ',') WITHIN GROUP (ORDER BY id ASC) FROM n WHERE grp = 'b'", "text:6,7,8,9,10", kEngine},
        {"LISTAGG(id, ',') WITHIN GROUP (ORDER BY id DESC) FROM n WHERE grp = 'b'", "text:10,9,8,7,6", kEngine},
        {"LISTAGG(id, ',') WITHIN GROUP (ORDER BY i DESC) FROM n WHERE grp = 'a'", "text:3,5,4,2,1", kEngine},
        {"LISTAGG(id, '; ') WITHIN GROUP (ORDER BY t) FROM n WHERE id IN (1, 2, 4)", "text:4; 1; 2", kEngine},
        {"LISTAGG(t, '-') WITHIN GROUP (ORDER BY id) FROM n", "text:12-1.5", kEngine},
        {"LISTAGG(t, '-') WITHIN GROUP (ORDER BY id DESC) FROM n", "text:1.5-12", kEngine},
        {"LISTAGG(t, '-') WITHIN GROUP (ORDER BY id) FROM n WHERE id > 4", "NULL", kEngine},
        {"LISTAGG(id) WITHIN GROUP (ORDER BY id) FROM n WHERE id < 4", "text:123", kEngine},
        {"LISTAGG(id, NULL) WITHIN GROUP (ORDER BY id) FROM n WHERE id < 4", "text:123", kEngine},
        {"LISTAGG(id, '; ') WITHIN GROUP (ORDER BY t DESC) FROM n WHERE id IN (1, 2, 4)", "text:2; 1; 4", kEngine},
        {"LISTAGG(id, ',') WITHIN GROUP (ORDER BY MOD(id, 3) DESC) FROM n WHERE id <= 3", "text:2,1,3", kEngine},
        {"LISTAGG(grp || id, '') WITHIN GROUP (ORDER BY id) FROM n WHERE id IN (5, 6)", "text:a5b6", kEngine},
        // Numbers and dates joined as TO_CHAR writes them, in the session's formats.
        {"LISTAGG(v * id, ';') WITHIN GROUP (ORDER BY id) FROM n WHERE id IN (1, 5, 10)", "text:,1;,5;1", kEngine},
        {"LISTAGG(d, ';') WITHIN GROUP (ORDER BY d DESC) FROM (SELECT DATE '2026-01-31' + id AS d FROM n WHERE id <= 2)",
         "text:02/02/2026;01/02/2026", kEngine},
        {"COUNT(*) FROM (SELECT grp, LISTAGG(id, ',') WITHIN GROUP (ORDER BY id) l FROM n GROUP BY grp) g"
         " WHERE g.l IN ('1,2,3,4,5', '6,7,8,9,10')",
         "int:2", kEngine},
    });
}

TEST_F(AggregatesTest, SumWorksAsAWindowFunction)
{
    expectCases({
        {"group_concat(s, ';') FROM (SELECT SUM(v) OVER (ORDER BY id ROWS BETWEEN 2 PRECEDING AND CURRENT ROW) AS s FROM n"
         " WHERE id <= 5 ORDER BY id)",
         "text:0.1;0.2;0.3;0.3;0.3"},
        {"group_concat(s, ';') FROM (SELECT SUM(i) OVER (PARTITION BY grp ORDER BY id) AS s FROM n ORDER BY id)",
         "text:1;3;3;6;10;5;11;18;26;35"},
        // The module's own SQL: the window's values joined by LISTAGG in the rows' order.
        {"LISTAGG(s, ';') WITHIN GROUP (ORDER BY id) FROM (SELECT id, SUM(v) OVER (ORDER BY id ROWS BETWEEN 2 PRECEDING"
         " AND CURRENT ROW) * 10 AS s FROM n WHERE id <= 5)",
         "text:1;2;3;3;3", kEngine},
        {"LISTAGG(s, ';') WITHIN GROUP (ORDER BY id) FROM (SELECT id, SUM(i) OVER (PARTITION BY grp ORDER BY id) AS s"
         " FROM n)",
         "text:1;3;3;6;10;5;11;18;26;35", kEngine},
        {"LISTAGG(s, ';') WITHIN GROUP (ORDER BY id) FROM (SELECT id, SUM(i) OVER (PARTITION BY grp) AS s FROM n)",
         "text:10;10;10;10;10;35;35;35;35;35", kEngine},
        {"LISTAGG(s, ';') WITHIN GROUP (ORDER BY id) FROM (SELECT id, SUM(i) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING"
         " AND 1 FOLLOWING) AS s FROM n)",
         "text:3;3;5;7;12;15;18;21;24;17", kEngine},
        {"LISTAGG(s, ';') WITHIN GROUP (ORDER BY id) FROM (SELECT id, SUM(i) OVER (PARTITION BY grp ORDER BY id ROWS"
         " BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) - i AS s FROM n WHERE i IS NOT NULL)",
         "text:0;1;3;6;0;5;11;18;26", kEngine},
        {"SUM(v) OVER (ORDER BY id ROWS BETWEEN 2 PRECEDING AND CURRENT ROW) FROM n WHERE id = 3", "real:0.1", kEngine},
        {"MAX(s) FROM (SELECT SUM(v) OVER (PARTITION BY grp ORDER BY id) AS s FROM n)", "real:0.5", kEngine},
    });
}

TEST_F(AggregatesTest, SumReplacesSqlitesBinarySum)
{
    KELVO_SQLITE_ONLY("compares with SQLite's own SUM on a bare handle");
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &plain), SQLITE_OK);
    // Shows that the replacement matters: in doubles 0.1 + 0.2 is 0.30000000000000004, so the
    // library's own SUM must not come out as 0.3.
    EXPECT_NE(evaluate(plain, "SUM(x) FROM (SELECT 0.1 AS x UNION ALL SELECT 0.2)"), "real:0.3");
    sqlite3_close(plain);
    EXPECT_EQ(eval("SUM(x) FROM (SELECT 0.1 AS x UNION ALL SELECT 0.2)"), "real:0.3");
}

} // namespace
} // namespace sqlfuncs::testing
