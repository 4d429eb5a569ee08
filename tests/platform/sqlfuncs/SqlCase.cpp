#include "SqlCase.h"

#include <charconv>

namespace sqlfuncs::testing {

std::string evaluate(sqlite3* db, const std::string& expression)
{
    const std::string sql = "SELECT " + expression;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::string message = "error:" + std::string(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        return message;
    }
    std::string out;
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) {
        out = "error:" + std::string(sqlite3_errmsg(db));
    } else {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_NULL: out = "NULL"; break;
        case SQLITE_INTEGER: out = "int:" + std::to_string(sqlite3_column_int64(stmt, 0)); break;
        case SQLITE_FLOAT: {
            char buf[64];
            auto res = std::to_chars(buf, buf + sizeof buf, sqlite3_column_double(stmt, 0));
            out = "real:" + std::string(buf, res.ptr);
            break;
        }
        default:
            out = "text:" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                        static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        }
    }
    sqlite3_finalize(stmt);
    return out;
}

void SqlFunctionsTest::SetUp()
{
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    registerAll(db_, &nls_);
}

void SqlFunctionsTest::TearDown()
{
    sqlite3_close(db_);
}

void SqlFunctionsTest::expectCases(const std::vector<SqlCase>& cases)
{
    for (const SqlCase& c : cases) {
        const std::string actual = eval(c.expression);
        if (c.expected.rfind("error:", 0) == 0)
            EXPECT_EQ(actual.substr(0, c.expected.size()), c.expected) << c.expression << " gave " << actual;
        else
            EXPECT_EQ(actual, c.expected) << c.expression;
    }
}

} // namespace sqlfuncs::testing
