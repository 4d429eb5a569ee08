#pragma once
// A connection with the Oracle functions registered, and a runner for tables of
// "expression -> expected result" rows. A result is written as "NULL", "int:N", "real:X" (the
// shortest text of the double), "text:..." or "error:..." (the start of the message), so that a
// row checks the type as well as the value.

#include "sqlfuncs/SqlFunctions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace sqlfuncs::testing {

struct SqlCase {
    std::string expression;
    std::string expected;
};

// What `SELECT expression` gives on the connection, in the form above.
std::string evaluate(sqlite3* db, const std::string& expression);

class SqlFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string eval(const std::string& expression) { return evaluate(db_, expression); }
    void expectCases(const std::vector<SqlCase>& cases);

    Nls nls_;
    sqlite3* db_ = nullptr;
};

} // namespace sqlfuncs::testing
