/*
 * Runs an expression or query on a bare SQLite handle or through the engine, and turns the
 * outcome, failures included, into tagged text that tests can compare. expectCases sends each row
 * down one or both paths: the bare path compares the text exactly, while the engine path first
 * rewrites ISO dates and then compares loosely with engineMatches. The fixture owns both
 * connections. The bare handle exists only when the run is not on the server, and the engine
 * database opens on first use.
 */
#include "SqlCase.h"

#include "base/Text.h"
#include "db/Statement.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace sqlfuncs::testing {

namespace {

std::string shortest(double value)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

bool isNumber(const std::string& result)
{
    return result.rfind("int:", 0) == 0 || result.rfind("real:", 0) == 0;
}

std::string numberPart(const std::string& result)
{
    return result.substr(result.find(':') + 1);
}

} // namespace

std::string evaluate(sqlite3* db, const std::string& expression)
{
    const std::string sql = "SELECT " + expression;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        // The message belongs to the handle and can change with the next call on it, so it is
        // copied before the statement is finalized.
        std::string message = "error:" + std::string(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        return message;
    }
    std::string out;
    const int rc = sqlite3_step(stmt);
    // A query that yields no row also ends up here and is reported as an error.
    if (rc != SQLITE_ROW) {
        out = "error:" + std::string(sqlite3_errmsg(db));
    } else {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_NULL: out = "NULL"; break;
        case SQLITE_INTEGER: out = "int:" + std::to_string(sqlite3_column_int64(stmt, 0)); break;
        case SQLITE_FLOAT: out = "real:" + shortest(sqlite3_column_double(stmt, 0)); break;
        default:
            // The length comes from the byte count, so bytes that are not valid UTF-8, or a zero
            // byte, survive into the result.
            out = "text:" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                        static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        }
    }
    sqlite3_finalize(stmt);
    return out;
}

namespace {

// Gives engine values the same tags as the bare handle. A Bool becomes int:1 or int:0, because
// SQLite gives a comparison such as LIKE as an integer.
std::string resultOf(const db::Value& v)
{
    switch (v.kind()) {
    case db::Kind::Null: return "NULL";
    case db::Kind::Bool: return v.toBool() ? "int:1" : "int:0";
    case db::Kind::Int32:
    case db::Kind::Int64: return "int:" + std::to_string(v.toInt64());
    case db::Kind::Float:
    case db::Kind::Currency: return "real:" + shortest(v.toDouble());
    case db::Kind::DateTime: return "text:" + v.dateTimeIf()->toIso();
    default: return "text:" + v.toString();
    }
}

} // namespace

std::string evaluate(db::Connection& conn, const std::string& expression)
{
    // The search is purely textual, so the FROM inside EXTRACT(YEAR FROM ...) or TRIM(... FROM
    // ...) counts as well, and such a row is sent without FROM DUAL.
    const bool ownFrom = base::text::upper(expression).find(" FROM ") != std::string::npos;
    const std::string sql = "SELECT " + expression + (ownFrom ? "" : " FROM DUAL");
    try {
        db::Statement st(conn, sql);
        if (!st.execute())
            return "error:no row";
        return resultOf(st.value(0));
    } catch (const db::SqlError& e) {
        return "error:" + e.cause();
    }
}

std::vector<ResultRow> evaluateRows(db::Connection& conn, const std::string& sql, const testdb::Params& params)
{
    std::vector<ResultRow> rows;
    try {
        db::Statement st(conn, sql);
        for (const auto& [name, value] : params)
            st.bind(name, value);
        // execute reports whether there is a first row and next whether there is another, so an
        // empty result gives an empty list.
        for (bool more = st.execute(); more; more = st.next()) {
            ResultRow row;
            for (int i = 0; i < st.columnCount(); ++i)
                row.push_back(resultOf(st.value(i)));
            rows.push_back(std::move(row));
        }
    } catch (const db::SqlError& e) {
        // A failure part way through drops the rows already read, leaving just the error.
        return {{"error:" + e.cause()}};
    }
    return rows;
}

// The two arguments are not interchangeable: the leniency on error codes and on empty text follows
// from what is expected.
bool engineMatches(const std::string& actual, const std::string& expected)
{
    if (expected.rfind("error:", 0) == 0) {
        // The server's own refusals (a literal of the wrong type, a function without that
        // overload) carry its message; where it gives an Oracle code, it is the one expected.
        const std::string code = expected.substr(6, 9);
        // With ORA-01899 expected, an error without any ORA- code passes and one naming a
        // different ORA- code fails. An expected "error:" alone leaves the code empty and accepts
        // any error.
        if (actual.rfind("error:", 0) != 0)
            return false;
        return code.rfind("ORA-", 0) != 0 || actual.find("ORA-") == std::string::npos
            || actual.find(code) != std::string::npos;
    }
    if (actual == expected || (expected == "text:" && actual == "NULL")) // an empty text is null
        return true;
    if (!isNumber(actual) || !isNumber(expected))
        return false;
    // 0.30000000000000004 and 0.3 both print as 0.3 at 15 digits and so match. The direct
    // comparison also lets 0 equal -0, whose printed texts differ.
    const double a = std::strtod(numberPart(actual).c_str(), nullptr);
    const double e = std::strtod(numberPart(expected).c_str(), nullptr);
    char at15[32], et15[32];
    std::snprintf(at15, sizeof at15, "%.15g", a);
    std::snprintf(et15, sizeof et15, "%.15g", e);
    return a == e || std::string_view(at15) == std::string_view(et15);
}

// Only quoted texts in ISO form change: TRUNC('2024-02-15', 'MM') becomes TRUNC(DATE '2024-02-15',
// 'MM'), and a text with a time becomes a TO_DATE call.
std::string oracleExpression(const SqlCase& c)
{
    if (c.form != SqlCase::Form::IsoDates)
        return c.expression;
    auto isoDate = [](std::string_view body) {
        auto digits = [&](std::size_t from, std::size_t count) {
            for (std::size_t k = from; k < from + count; ++k)
                if (body[k] < '0' || body[k] > '9')
                    return false;
            return true;
        };
        // Looks at digits and separators, not at the calendar. The length test must come first,
        // since the index accesses after it rely on it.
        const bool date = body.size() >= 10 && digits(0, 4) && body[4] == '-' && digits(5, 2) && body[7] == '-'
            && digits(8, 2);
        if (body.size() == 10)
            return date;
        return date && body.size() == 19 && body[10] == ' ' && digits(11, 2) && body[13] == ':' && digits(14, 2)
            && body[16] == ':' && digits(17, 2);
    };
    std::string out;
    const std::string& e = c.expression;
    // The loop body moves i itself, by one character outside quotes or past the closing quote of a
    // whole literal.
    for (std::size_t i = 0; i < e.size();) {
        const std::size_t close = e[i] == '\'' ? e.find('\'', i + 1) : std::string::npos;
        // An ordinary character, or a quote that has no closing partner, is copied as it is.
        if (close == std::string::npos) {
            out += e[i++];
            continue;
        }
        const std::string_view body(e.data() + i + 1, close - i - 1);
        if (!isoDate(body))
            out.append(e, i, close + 1 - i);
        else if (body.size() == 10)
            out += "DATE '" + std::string(body) + "'";
        else
            out += "TO_DATE('" + std::string(body) + "', 'YYYY-MM-DD HH24:MI:SS')";
        i = close + 1;
    }
    return out;
}

bool inOracleSubset(const std::string& expression)
{
    // Upper case first, so that a helper written in lower case, such as group_concat, is found
    // too.
    const std::string text = base::text::upper(expression);
    return text.find("KELVO_") == std::string::npos && text.find("GROUP_CONCAT") == std::string::npos &&
           text.find("EXTRACT('") == std::string::npos; // EXTRACT(field FROM value) in the subset
}

// On the server run db_ stays null, so eval must not be called there. The registration receives
// the address of nls_, a member that still exists when TearDown closes the handle.
void SqlFunctionsTest::SetUp()
{
    if (onServer())
        return;
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    registerAll(db_, &nls_);
}

void SqlFunctionsTest::TearDown()
{
    if (db_)
        sqlite3_close(db_);
}

// Each test has its own fixture object, so the database is opened at most once per test, and not
// at all when no row needs it.
testdb::TestDatabase& SqlFunctionsTest::engineDb()
{
    if (!engine_)
        engine_ = std::make_unique<testdb::TestDatabase>(testdb::Options{.databaseName = {}});
    return *engine_;
}

void SqlFunctionsTest::expectCases(const std::vector<SqlCase>& cases)
{
    int throughTheEngine = 0;
    for (const SqlCase& c : cases) {
        // The bare handle is held to the exact text, type tag included. Errors are compared by
        // their start, because the message continues after the code.
        if (!onServer() && c.form != SqlCase::Form::Engine) {
            const std::string actual = eval(c.expression);
            if (c.expected.rfind("error:", 0) == 0)
                EXPECT_EQ(actual.substr(0, c.expected.size()), c.expected) << c.expression << " gave " << actual;
            else
                EXPECT_EQ(actual, c.expected) << c.expression;
        }
        if (c.form == SqlCase::Form::SqliteOnly || !inOracleSubset(c.expression))
            continue;
        // Copied before each row, so that both paths read dates and numbers by the same settings
        // even if a test has changed nls_.
        engineDb().conn().nls() = nls_;
        const std::string expression = oracleExpression(c);
        const std::string actual = evaluate(engineDb().conn(), expression);
        // The module's own SQL is refused with Oracle's code on every backend: the engine names it.
        const bool codeNamed = c.form != SqlCase::Form::Engine || c.expected.rfind("error:ORA-", 0) != 0
            || actual.find(c.expected.substr(6, 9)) != std::string::npos;
        EXPECT_TRUE(engineMatches(actual, c.expected) && codeNamed)
            << expression << " through the engine on " << testdb::backendName(testdb::defaultBackend())
            << " gave " << actual << ", expected " << c.expected;
        ++throughTheEngine;
    }
    // On the server no bare-handle check runs, so a table with no row for the engine would
    // otherwise pass without having checked anything.
    if (onServer() && throughTheEngine == 0)
        GTEST_SKIP() << "SQLite only: every row is in SQLite's own terms (its helpers such as KELVO_ADD, or no Oracle "
                        "counterpart), for the bare handle";
}

// Row order and row count both matter. Sizes are compared before any value is indexed, and the
// loops stop at the first difference; the failure message then prints both results in full.
void SqlFunctionsTest::expectRows(const std::string& sql, const testdb::Params& params,
                                  const std::vector<ResultRow>& expected)
{
    engineDb().conn().nls() = nls_;
    const std::vector<ResultRow> actual = evaluateRows(engineDb().conn(), sql, params);
    bool same = actual.size() == expected.size();
    for (std::size_t r = 0; same && r < actual.size(); ++r) {
        same = actual[r].size() == expected[r].size();
        for (std::size_t col = 0; same && col < actual[r].size(); ++col)
            same = engineMatches(actual[r][col], expected[r][col]);
    }
    auto text = [](const std::vector<ResultRow>& rows) {
        std::string out;
        for (const ResultRow& row : rows) {
            out += "\n ";
            for (const std::string& value : row)
                out += " " + value;
        }
        return out;
    };
    EXPECT_TRUE(same) << sql << " through the engine on " << testdb::backendName(testdb::defaultBackend()) << " gave"
                      << text(actual) << "\nexpected" << text(expected);
}

void SqlFunctionsTest::setSysdate(const base::DateTime& at)
{
    // The engine takes an offset from the real clock, not a fixed time. For 10:00:00 set at
    // 09:00:00.000 the offset is 3,600,500 ms, and time runs on from there, so this belongs right
    // before the statement that reads SYSDATE.
    engineDb().conn().setClockOffsetMs(at.addMsecs(500).msecs() - base::DateTime::now().msecs());
}

} // namespace sqlfuncs::testing
