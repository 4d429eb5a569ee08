#include "db/SqlError.h"
#include "db/Transaction.h"
#include "EngineFixture.h"

#include <functional>
#include <optional>

using db::Value;

namespace {

// A NUMBER(p,s) column stores its value rounded half away from zero to s decimals, on the decimal
// value (a double near 10.005 stores 10.01), and refuses one with more than p - s digits before the
// point once rounded (ORA-01438), however the value comes: bound, literal or computed.
struct StoredCase {
    const char* column;     // of KELVO.T_STORED
    const char* expression; // the value as the statement writes it
    double bound;           // the same value bound from the program
    const char* stored;     // what the column reads back, in the module's text form; nullptr: refused
};

const StoredCase kStoredCases[] = {
    {"DOIS", "10.004", 10.004, "10"},
    {"DOIS", "10.005", 10.005, "10,01"}, // the double of 10.005 is 10.00499999...
    {"DOIS", "-10.005", -10.005, "-10,01"},
    {"DOIS", "2.675", 2.675, "2,68"},
    {"DOIS", "1.005", 1.005, "1,01"},
    {"DOIS", "0.1 + 0.2", 0.1 + 0.2, "0,3"},
    {"DOIS", "19.99 * 3", 19.99 * 3, "59,97"},
    {"DOIS", "100 / 3", 100.0 / 3, "33,33"},
    {"DOIS", "9999999999999.99", 9999999999999.99, "9999999999999,99"},
    {"DOIS", "10000000000000", 10000000000000.0, nullptr},
    {"DOIS", "-12345678901234.5", -12345678901234.5, nullptr},
    {"INTEIRO", "2.5", 2.5, "3"},
    {"INTEIRO", "-2.5", -2.5, "-3"},
    {"INTEIRO", "2.4999", 2.4999, "2"},
    {"INTEIRO", "999999999", 999999999.0, "999999999"},
    {"INTEIRO", "999999999.5", 999999999.5, nullptr}, // rounds to ten digits
    {"INTEIRO", "1000000000", 1000000000.0, nullptr},
    {"QUATRO", "1.23455", 1.23455, "1,2346"},
    {"QUATRO", "-0.00005", -0.00005, "-0,0001"},
    {"QUATRO", "999.99994", 999.99994, "999,9999"},
    {"QUATRO", "999.99995", 999.99995, nullptr},
    {"FLAG", "0.5", 0.5, "1"},
    {"FLAG", "-9.4", -9.4, "-9"},
    {"FLAG", "10", 10.0, nullptr},
    {"LIVRE", "10.005", 10.005, "10,005"}, // NUMBER alone keeps every decimal
};

class StoredNumber : public EngineTest {
protected:
    void SetUp() override
    {
        conn->execute("CREATE TABLE KELVO.T_STORED (ID NUMBER(9) PRIMARY KEY, DOIS NUMBER(15,2), INTEIRO NUMBER(9), "
                      "QUATRO NUMBER(7, 4), FLAG NUMBER(1), LIVRE NUMBER, NOME VARCHAR2(20))");
    }

    // What the column holds after `store` ran for row ID, or the refusal's message.
    std::string outcome(const StoredCase& c, int id, const std::function<void()>& store)
    {
        try {
            store();
        } catch (const db::SqlError& e) {
            return e.cause();
        }
        db::Statement st(*conn, std::string("SELECT ") + c.column + " FROM KELVO.T_STORED WHERE ID = :ID");
        st.bind("ID", Value(id));
        if (!st.execute())
            return "no row";
        return st.value(0).toString();
    }

    static std::string expected(const StoredCase& c)
    {
        return c.stored ? c.stored : "ORA-01438: value larger than specified precision allowed for this column";
    }

    // The refusal's message begins with Oracle's; the embedded file names the column after it.
    static std::string comparable(const std::string& outcome)
    {
        const std::string code = "ORA-01438: value larger than specified precision allowed for this column";
        return outcome.rfind(code, 0) == 0 ? code : outcome;
    }
};


TEST_F(StoredNumber, RoundsToTheColumnsScaleAndRefusesBeyondItsPrecisionHoweverTheValueComes)
{
    int id = 0;
    for (const StoredCase& c : kStoredCases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.expression);
        const std::string column = c.column;
        const std::string values = "INSERT INTO KELVO.T_STORED (ID, " + column + ") VALUES (:ID, ";
        const struct {
            const char* path;
            std::function<void(int)> store;
        } paths[] = {
            {"literal", [&](int row) { conn->execute(values + c.expression + ")", {{"ID", row}}); }},
            {"bound", [&](int row) { conn->execute(values + ":V)", {{"ID", row}, {"V", c.bound}}); }},
            {"update",
             [&](int row) {
                 conn->execute("INSERT INTO KELVO.T_STORED (ID) VALUES (:ID)", {{"ID", row}});
                 conn->execute("UPDATE KELVO.T_STORED SET NOME = 'x', " + column + " = " + c.expression
                                   + " WHERE ID = :ID",
                               {{"ID", row}});
             }},
            {"insert select",
             [&](int row) {
                 conn->execute("INSERT INTO KELVO.T_STORED (ID, " + column + ") SELECT :ID, " + c.expression
                                   + " FROM DUAL",
                               {{"ID", row}});
             }},
        };
        for (const auto& p : paths) {
            const int row = ++id;
            const std::string got = outcome(c, row, [&] { p.store(row); });
            EXPECT_EQ(comparable(got), expected(c)) << p.path;
        }
    }
}

TEST_F(StoredNumber, ARefusedRowLeavesTheStatementsOtherRowsUnstored)
{
    conn->execute("INSERT INTO KELVO.T_STORED (ID, DOIS) VALUES (1, 5)");
    conn->execute("INSERT INTO KELVO.T_STORED (ID, DOIS) VALUES (2, 50)");
    try {
        // 5 000 000 000 000 fits, 50 000 000 000 000 does not: neither row changes.
        conn->execute("UPDATE KELVO.T_STORED SET DOIS = DOIS * 1000000000000");
        ADD_FAILURE() << "a value of 14 digits before the point was stored in a NUMBER(15,2)";
    } catch (const db::SqlError& e) {
        EXPECT_EQ(e.cause().rfind("ORA-01438", 0), 0u) << e.cause();
    }
    try {
        conn->execute("INSERT INTO KELVO.T_STORED (ID, DOIS) SELECT 3, 1.005 FROM DUAL UNION ALL "
                      "SELECT 4, 10000000000000 FROM DUAL");
        ADD_FAILURE() << "a value of 14 digits before the point was stored in a NUMBER(15,2)";
    } catch (const db::SqlError& e) {
        EXPECT_EQ(e.cause().rfind("ORA-01438", 0), 0u) << e.cause();
    }
    EXPECT_EQ(t.rows("SELECT ID, DOIS FROM KELVO.T_STORED ORDER BY ID"), (std::vector<std::string>{"1|5", "2|50"}));
}

TEST_F(StoredNumber, ARefusedBoundValueFailsItsRunAndTheStatementStoresTheNext)
{
    // A value bound into a row of VALUES is rounded once, as it is bound: a refused one fails that
    // run and stores nothing, and the same statement stores the next value bound.
    db::Statement insert(*conn, "INSERT INTO KELVO.T_STORED (ID, DOIS) VALUES (:ID, :V)");
    insert.bind("ID", Value(1));
    insert.bind("V", Value(10000000000000.0));
    try {
        insert.execute();
        ADD_FAILURE() << "a value of 14 digits before the point was stored in a NUMBER(15,2)";
    } catch (const db::SqlError& e) {
        EXPECT_EQ(e.cause().rfind("ORA-01438", 0), 0u) << e.cause();
    }
    EXPECT_EQ(t.rows("SELECT ID FROM KELVO.T_STORED"), std::vector<std::string>{});
    insert.bind("V", Value(1.005));
    insert.execute();
    insert.bind("ID", Value(2));
    insert.bind("V", Value());
    insert.execute();
    // One parameter in two columns goes to each column's own scale.
    conn->execute("INSERT INTO KELVO.T_STORED (ID, DOIS, QUATRO) VALUES (:ID, :V, :V)", {{"ID", 3}, {"V", 1.23455}});
    EXPECT_EQ(t.rows("SELECT ID, DOIS, QUATRO FROM KELVO.T_STORED ORDER BY ID"),
              (std::vector<std::string>{"1|1,01|", "2||", "3|1,23|1,2346"}));
}

TEST_F(StoredNumber, StoresEachColumnOfARowAndOfAQueryByItsOwnScale)
{
    // Columns named in another order than the table's, a row value and a query with a WITH and a
    // UNION of its own: each value goes to its column's scale.
    conn->execute("INSERT INTO KELVO.T_STORED (QUATRO, ID, INTEIRO, DOIS, LIVRE) VALUES (1.23455, 1, 2.5, 2.675, 0.125)");
    conn->execute("INSERT INTO KELVO.T_STORED VALUES (2, 1.005, 3.5, 0.00005, 1, 1.005, 'b')");
    conn->execute("INSERT INTO KELVO.T_STORED (ID, DOIS, INTEIRO) WITH V AS (SELECT 3 N, 1.115 D FROM DUAL) "
                  "SELECT N, D, D FROM V UNION ALL SELECT 4, 0.005, 7.5 FROM DUAL");
    conn->execute("UPDATE KELVO.T_STORED SET (DOIS, QUATRO) = (SELECT 4.445, 4.44445 FROM DUAL) WHERE ID = 4");
    conn->execute("UPDATE KELVO.T_STORED x SET x.INTEIRO = x.INTEIRO + 0.5 WHERE x.ID = 1");
    EXPECT_EQ(t.rows("SELECT ID, DOIS, INTEIRO, QUATRO, LIVRE, NOME FROM KELVO.T_STORED ORDER BY ID"),
              (std::vector<std::string>{"1|2,68|4|1,2346|0,125|", "2|1,01|4|0,0001|1,005|b", "3|1,12|1|||",
                                        "4|4,45|8|4,4445||"}));
}

TEST_F(StoredNumber, RoundsEveryHalfAwayFromZeroOnTheDecimalValue)
{
    // k / 1000 stored at two decimals is (k + 5) / 10 hundredths, cut towards zero (half away from
    // zero on the decimal value): the doubles of half of these values lie below their half, the
    // others above it. The same for k / 100000 at four decimals.
    struct Scale {
        const char* column;
        double divisor;
    };
    for (const Scale s : {Scale{"DOIS", 1000.0}, Scale{"QUATRO", 100000.0}}) {
        SCOPED_TRACE(s.column);
        conn->execute("DELETE FROM KELVO.T_STORED");
        db::Transaction tx(*conn);
        db::Statement insert(*conn, std::string("INSERT INTO KELVO.T_STORED (ID, ") + s.column + ") VALUES (:ID, :V)");
        for (int k = -3000; k <= 3000; ++k) {
            insert.bind("ID", Value(k));
            insert.bind("V", Value(k / s.divisor));
            insert.execute();
        }
        tx.commit();
        db::Statement read(*conn, std::string("SELECT ID, ") + s.column + " FROM KELVO.T_STORED ORDER BY ID");
        int wrong = 0;
        for (bool row = read.execute(); row; row = read.next()) {
            const int k = read.value(0).toInt();
            const int kept = (k >= 0 ? k + 5 : k - 5) / 10;
            const double expected = kept / (s.divisor / 10);
            if (read.value(1).toDouble() != expected && ++wrong <= 5)
                ADD_FAILURE() << k << " / " << s.divisor << " stored as " << read.value(1).toDouble() << ", not "
                              << expected;
        }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
