#include "db/SqlDialect.h"

#include "SqlRewriter.h"

#include "base/Text.h"

#include <algorithm>
#include <array>

namespace db {
namespace {

std::string questionPlaceholder(std::size_t index)
{
    return "?" + std::to_string(index);
}

std::string dollarPlaceholder(std::size_t index)
{
    return "$" + std::to_string(index);
}

std::string asWritten(std::string_view text)
{
    return std::string(text);
}

std::string sqliteDate(std::string_view isoDate)
{
    return "'" + std::string(isoDate) + " 00:00:00'";
}

// The values as Oracle's texts (numbers and dates in the session's formats: 0,5 and not 0.5, 3 and
// not SQLite's 3.0), in the key's order.
std::string sqliteListagg(std::string_view value, std::string_view separator, std::string_view key, bool descending)
{
    return "KELVO_LISTAGG(TO_CHAR(" + std::string(value) + "), " + std::string(separator) + ", " + std::string(key) + ", "
        + (descending ? "1" : "0") + ")";
}

// A server has the schemas themselves: the name goes as written, unquoted (folded there).
std::string serverObjectName(std::string_view qualifiedName)
{
    return base::text::upper(qualifiedName);
}

// SCHEMA.PKG.FN is the server function SCHEMA.PKG__FN (the server has no packages); SCHEMA.FN stays.
std::string serverRoutineName(std::string_view qualifiedName)
{
    std::string name = base::text::upper(qualifiedName);
    const auto first = name.find('.');
    const auto second = first == std::string::npos ? std::string::npos : name.find('.', first + 1);
    if (second != std::string::npos)
        name.replace(second, 1, "__");
    return name;
}

// A working table is a temporary table of the session named SCHEMA__TABLE (a temporary table
// lives in the session's own schema, not in SCHEMA): every dot joined by "__", as a routine's
// name on SQLite.
std::string serverTemporaryTableName(std::string_view qualifiedName)
{
    return sqliteRoutineName(qualifiedName);
}

// The server folds unquoted names to lower case where Oracle folds them to upper case. A quoted
// name therefore goes with its ASCII letters' case swapped: "NOME" reaches the column an unquoted
// NOME made, and the statement swaps result names back, so "Valor" stays "Valor".
std::string serverQuotedName(std::string_view quoted)
{
    std::string result(quoted);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

// Oracle's functions that the engine's schema kelvo_engine defines on the server with Oracle's
// rules; called qualified, so that no built-in function of the same name wins an overload.
constexpr std::array<std::string_view, 33> engineFunctions = {
    "ABS",   "ADD_MONTHS", "ASCII",   "CEIL",    "CHR",  "CONCAT", "FLOOR",   "GREATEST", "INITCAP",
    "INSTR", "LAST_DAY",   "LEAST",   "LENGTH",  "LOWER", "LPAD",  "LTRIM",   "MOD",      "MONTHS_BETWEEN",
    "NVL",   "NVL2",       "REPLACE", "ROUND",   "RPAD", "RTRIM",  "SIGN",    "SUBSTR",   "TO_CHAR",
    "TO_DATE", "TO_NUMBER", "TRANSLATE", "TRIM", "TRUNC", "UPPER",
};

std::string serverFunction(std::string_view upperName)
{
    if (std::find(engineFunctions.begin(), engineFunctions.end(), upperName) != engineFunctions.end())
        return "KELVO_ENGINE." + std::string(upperName);
    return std::string(upperName);
}

std::string serverColumnType(std::string_view upperName)
{
    static constexpr std::pair<std::string_view, std::string_view> types[] = {
        {"NUMBER", "NUMERIC"}, {"VARCHAR2", "VARCHAR"}, {"NVARCHAR2", "VARCHAR"},
        {"DATE", "TIMESTAMP(0)"}, {"CLOB", "TEXT"},     {"BLOB", "BYTEA"},
    };
    for (const auto& [oracle, server] : types) {
        if (upperName == oracle)
            return std::string(server);
    }
    return std::string(upperName);
}

// An index lives in its table's schema: CREATE INDEX takes the name alone.
std::string serverIndexName(std::string_view qualifiedName)
{
    const std::string name = base::text::upper(qualifiedName);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

std::string serverDate(std::string_view isoDate)
{
    return "TIMESTAMP '" + std::string(isoDate) + " 00:00:00'";
}

// The values as Oracle's texts (numbers and dates in the session's formats), in the key's order.
std::string serverListagg(std::string_view value, std::string_view separator, std::string_view key, bool descending)
{
    return "STRING_AGG(KELVO_ENGINE.TO_CHAR(" + std::string(value) + "), " + std::string(separator) + " ORDER BY "
        + std::string(key) + (descending ? " DESC)" : ")");
}

// Oracle's NUMBER for a whole number, a text as a text (the engine's operators read it as a number,
// as Oracle does), and NULL as a NUMBER, as Oracle takes an operand of arithmetic.
std::string serverOperandLiteral(OperandLiteral kind, std::string_view literal)
{
    switch (kind) {
    case OperandLiteral::WholeNumber: return std::string(literal) + "::NUMERIC";
    case OperandLiteral::Text: return std::string(literal) + "::TEXT";
    case OperandLiteral::Null: break;
    }
    return "CAST(NULL AS NUMERIC)";
}

// The wait for another session's row lock ends with an error after `ms` (SQLSTATE 55P03), as the
// file's busy timeout does; for the rest of the transaction.
std::string serverLockWait(int ms)
{
    return "SET LOCAL lock_timeout = " + std::to_string(ms);
}

// A query's cursor outlives commits (WITH HOLD), which a locking query cannot do: the lock is taken
// in a subquery of a count.
std::string serverLockingCount(std::string_view adaptedSelect)
{
    return "WITH kelvo_locked AS (" + std::string(adaptedSelect) + " FOR UPDATE) SELECT COUNT(*) FROM kelvo_locked";
}

} // namespace

const SqlDialect& sqliteDialect()
{
    static const SqlDialect dialect{
        "SQLite",
        questionPlaceholder,
        sqliteObjectName,
        sqliteRoutineName,
        sqliteObjectName, // a TEMP table of that name hides the file's
        sqliteObjectName,
        asWritten,
        asWritten,
        asWritten, // SQLite takes Oracle's type names as they are
        sqliteDate,
        sqliteListagg,
        false,
        false,
        "CREATE TEMP TABLE",
        false,
        "kelvo_sysdate()",
        "kelvo_user()",
        "EXCEPT",
        "kelvo_nextval",
        "kelvo_currval",
        "LIMIT",
        // SQLite divides two integers as integers (7/2 = 3); making the left side real keeps the
        // order of evaluation.
        "* 1.0 /",
        "EXTRACT",
        true,
        "", // the engine's LIKE function follows Oracle's rules
        nullptr, // KELVO_ADD and KELVO_SUB type their operands as Oracle does
        "KELVO_NUMBER", // a SQLite column keeps whatever number it is given
        nullptr, // BEGIN IMMEDIATE took the file's write lock: another writer waits for the commit
        nullptr,
        true, // the driver rounds a bound value stored whole (SqliteStatement)
        "BEGIN DEFERRED", // a read transaction: the journal's state at its first read, writers going on
        "SELECT COUNT(*) FROM sqlite_master",
    };
    return dialect;
}

const SqlDialect& postgresqlDialect()
{
    static const SqlDialect dialect{
        "PostgreSQL",
        dollarPlaceholder,
        serverObjectName,
        serverRoutineName,
        serverTemporaryTableName,
        serverIndexName,
        serverQuotedName,
        serverFunction,
        serverColumnType,
        serverDate,
        serverListagg,
        true,
        true,
        "CREATE TEMP TABLE",
        true,
        "KELVO_ENGINE.SYSDATE()",
        "KELVO_ENGINE.SESSION_USER_NAME()",
        "EXCEPT",
        "NEXTVAL",
        "CURRVAL",
        "LIMIT",
        // Two integers divide as integers on the server too.
        "* 1.0 /",
        "KELVO_ENGINE.EXTRACT_FIELD",
        false,
        "KELVO_ENGINE.LIKE_PATTERN",
        serverOperandLiteral,
        "",
        serverLockWait,
        serverLockingCount,
        false,
        "BEGIN ISOLATION LEVEL REPEATABLE READ", // the snapshot of the first statement, to the end
        "SELECT 1",
    };
    return dialect;
}

AdaptedSql adaptSql(std::string_view oracleSql, const SqlCatalog& catalog, const SqlDialect& dialect)
{
    return SqlRewriter(oracleSql, catalog, dialect).run();
}

} // namespace db
