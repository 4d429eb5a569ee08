/*
 * Checks the scope guard db::Transaction by writing keys to a small table and reading back which
 * ones remain. A guard built with no transaction open begins one and owns it: commit() keeps the
 * work, and leaving the scope without it rolls back. A guard built inside an open transaction
 * joins it and can undo its own part through a savepoint, unless TakeOver makes it the owner. The
 * guards of a test work on one connection, so the order in which they end decides what is kept.
 */
#include "testdb/TestDatabase.h"
#include "db/Transaction.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

class TransactionTest : public ::testing::Test {
protected:
    // The primary key gives the tests a simple way to make a statement fail: inserting the same
    // number twice.
    void SetUp() override { t.execute("CREATE TABLE KELVO.T_TX (A NUMBER(9) PRIMARY KEY)"); }

    void insert(int a) { conn().execute("INSERT INTO KELVO.T_TX (A) VALUES (:A)", {{"A", db::Value(a)}}); }
    std::vector<std::string> stored() { return t.rows("SELECT A FROM KELVO.T_TX ORDER BY A"); }
    db::Connection& conn() { return t.conn(); }

    testdb::TestDatabase t;
};

using Rows = std::vector<std::string>;

TEST_F(TransactionTest, AnOwningGuardCommitsOrRollsBackAtScopeExit)
{
    {
        db::Transaction tx(conn());
        EXPECT_TRUE(tx.owns());
        EXPECT_TRUE(conn().inTransaction());
        insert(1);
        tx.commit();
        EXPECT_FALSE(conn().inTransaction());
    }
    {
        // This guard is built from the database object instead of the connection and ends without
        // commit(), so 2 is rolled back and 1 stays.
        db::Transaction tx(t.database());
        insert(2);
    }
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(stored(), Rows{"1"});
}

TEST_F(TransactionTest, AnErrorLeavingTheScopeUndoesTheWork)
{
    try {
        db::Transaction tx(conn());
        insert(1);
        // The exception destroys tx before the handler runs, so the rollback is already done when
        // the checks below look at the connection.
        insert(1); // the key is taken
        tx.commit();
        ADD_FAILURE() << "the second insert must fail";
    } catch (const db::SqlError& e) {
        EXPECT_EQ(e.category(), db::SqlError::Category::Constraint) << e.what();
    }
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(stored(), Rows{});
}

TEST_F(TransactionTest, NestedGuardsJoinTheOpenTransaction)
{
    db::Transaction outer(conn());
    insert(1);
    {
        db::Transaction inner(conn());
        EXPECT_FALSE(inner.owns());
        insert(2);
        inner.commit();
        EXPECT_TRUE(conn().inTransaction()) << "a joined guard never commits its owner's transaction";
    }
    outer.commit();
    EXPECT_EQ(stored(), (Rows{"1", "2"}));
}

TEST_F(TransactionTest, AFailingInnerGuardUndoesItsOwnWorkAlone)
{
    db::Transaction outer(conn());
    insert(1);
    try {
        db::Transaction inner(conn());
        insert(2);
        insert(3);
        // Unwinding destroys inner, which takes back 2 and 3; 1 came before its savepoint and
        // stays, and 4 still joins the outer work.
        throw std::runtime_error("the inner unit fails");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(conn().inTransaction());
    insert(4);
    outer.commit();
    EXPECT_EQ(stored(), (Rows{"1", "4"}));
}

TEST_F(TransactionTest, TheCommitOfAJoinedGuardDoesNotCommitTheOuterOne)
{
    {
        db::Transaction outer(conn());
        insert(1);
        // Guards end in reverse order: inner goes first, already committed, then outer rolls back
        // both 1 and 2.
        db::Transaction inner(conn());
        insert(2);
        inner.commit();
    } // the outer guard leaves without commit
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(stored(), Rows{});
}

TEST_F(TransactionTest, TakingOverMakesTheCallersTransactionTheGuards)
{
    conn().startTransaction();
    insert(1);
    {
        // Without TakeOver the guard would join the open transaction, and its end would undo 2 but
        // leave 1 pending.
        db::Transaction tx(conn(), db::Transaction::Open::TakeOver);
        EXPECT_TRUE(tx.owns());
        insert(2);
    }
    EXPECT_FALSE(conn().inTransaction()) << "scope exit rolled back the caller's work with the guard's";
    EXPECT_EQ(stored(), Rows{});
    conn().startTransaction();
    insert(3);
    {
        db::Transaction tx(t.database(), db::Transaction::Open::TakeOver);
        insert(4);
        tx.commit();
    }
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(stored(), (Rows{"3", "4"}));
}

TEST_F(TransactionTest, AGuardWhoseTransactionWasEndedMeanwhileLeavesTheConnectionAlone)
{
    db::Transaction outer(conn());
    {
        db::Transaction inner(conn());
        insert(1);
        // This commits 1 and ends the transaction that outer began, along with the savepoint of
        // inner.
        conn().commit(); // a routine that commits whatever is open
        EXPECT_FALSE(conn().inTransaction());
    } // no savepoint is left to roll back to: nothing happens
    {
        // No transaction is open now, so this guard begins and owns a new one, and its commit
        // really stores 2.
        db::Transaction other(conn());
        insert(2);
        other.commit();
    }
    outer.rollback(); // the transaction it began is gone; the later one is not its own
    EXPECT_EQ(stored(), (Rows{"1", "2"}));
}

} // namespace
