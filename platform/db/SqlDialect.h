#pragma once
// What the SQL adapter writes for one backend. The analysis of the module's Oracle SQL and its
// refusals are the same for every backend (SqlRewriter); the text written where Oracle and the
// backend differ comes from the backend's dialect, so that a backend adds a table, not `if`s.
//
// db::Connection adapts every statement with the dialect that bears its driver's backendName().

#include "db/SqlAdapter.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace db {

// A literal standing as an operand of +, -, * or /.
enum class OperandLiteral {
    WholeNumber, // digits alone: 12
    Text,        // a text, with its quotes: '12'
    Null,        // NULL, or the empty text that Oracle takes for it
};

struct SqlDialect {
    const char* name; // the backend, as db::Driver::backendName() gives it

    // The placeholder of the parameter `index` (1-based).
    std::string (*placeholder)(std::size_t index);
    // A schema-qualified table, view, index or sequence ("KELVO_FIS.EMPRESA"), upper case.
    std::string (*objectName)(std::string_view qualifiedName);
    // A registered function ("KELVO.PKG_KELVO.GET_EMPRESA"), upper case, without the parentheses.
    std::string (*routineName)(std::string_view qualifiedName);
    // A per-session working table ("KELVO.CLAUSULA_IN") in its definition. Where a statement
    // names one, it is written as any table (a driver that names its working tables apart from the
    // schema's, PostgreSQL's, writes the references itself).
    std::string (*temporaryTableName)(std::string_view qualifiedName);
    // The name of an index in CREATE INDEX ("KELVO_FIS.IX_EMPRESA").
    std::string (*indexName)(std::string_view qualifiedName);
    // A quoted name ("Valor", with its quotes) as the backend must receive it.
    std::string (*quotedName)(std::string_view quoted);
    // Oracle's built-in function `upperName` (TO_CHAR, NVL, ...: the ones the engine provides),
    // as the backend calls it.
    std::string (*function)(std::string_view upperName);
    // An Oracle column type word of a table definition (NUMBER, VARCHAR2, DATE, CLOB, BLOB, ...),
    // as the backend declares it; the precision in parentheses follows as written.
    std::string (*columnType)(std::string_view upperName);
    // A DATE 'YYYY-MM-DD' literal, given the date's text: the backend's value of that midnight.
    std::string (*dateLiteral)(std::string_view isoDate);
    // LISTAGG(value, separator) WITHIN GROUP (ORDER BY key [DESC]), given the backend's text of
    // each part (`separator` is "NULL" when Oracle's text has none).
    std::string (*listagg)(std::string_view value, std::string_view separator, std::string_view key, bool descending);

    // Whether a subquery in FROM needs an alias (Oracle's needs none).
    bool subqueryNeedsAlias;
    // Whether DECODE(e, s1, r1, ..., default) is written as the CASE it stands for (Oracle's DECODE
    // takes two NULLs as equal); false: the backend has the function.
    bool decodeAsCase;
    // What begins the definition of a working table (CREATE GLOBAL TEMPORARY TABLE ...), and
    // whether Oracle's closing ON COMMIT PRESERVE ROWS is kept.
    std::string_view createTemporaryTable;
    bool keepsOnCommitPreserveRows;

    std::string_view sysdate; // Oracle's SYSDATE: the session's clock
    std::string_view user;    // Oracle's USER: the session's database user
    std::string_view minus;   // Oracle's MINUS
    // The functions that draw and read a sequence value, called with the sequence's qualified
    // name as a text literal: kelvo_nextval('KELVO.SQ_X').
    std::string_view nextval;
    std::string_view currval;
    // What stands for FETCH FIRST, followed by the row count.
    std::string_view rowLimit;
    // What stands for Oracle's "/", which divides exactly also two integers.
    std::string_view division;
    // Oracle's EXTRACT(field FROM value): empty keeps it; else the function called as
    // f('FIELD', value).
    std::string_view extractFunction;
    // Whether Oracle's binary +, - and || are written as the engine's functions KELVO_ADD(a, b),
    // KELVO_SUB(a, b) and KELVO_CONCAT(a, b, ...) (the backend's operators add no days to dates
    // and give NULL for 'a' || NULL); false: the backend's operators are Oracle's (the server's
    // engine schema defines them), and only the grouping Oracle gives them is written out where
    // the backend's precedence differs (+ and - bind tighter than || there).
    bool operatorsAsFunctions;
    // Oracle's LIKE has no escape character but the one ESCAPE names, and that one may stand only
    // before %, _ or itself (ORA-01424). Empty: the backend's LIKE is Oracle's. Else the backend's
    // LIKE takes a backslash as its escape: a pattern written as one literal goes with its
    // backslashes doubled (still a plain LIKE, which an index serves), any other pattern with
    // ESCAPE '', and a pattern with ESCAPE c as the call likePattern(pattern, c), which refuses what
    // Oracle refuses and writes the pattern with the backend's escapes.
    std::string_view likePattern;
    // A literal operand of +, -, * or / as the backend must receive it for Oracle's arithmetic,
    // given its text; nullptr: as written. A server types a whole number as an integer of 32 or 64
    // bits, whose arithmetic overflows where a NUMBER's does not (100000 * 100000), NULL as of no
    // type (NULL - NULL finds no one operator), and a text as of the other operand's type (so that
    // '31/01/2026' + 1 would fail as no integer, where Oracle reads the text as a number).
    std::string (*operandLiteral)(OperandLiteral kind, std::string_view literal);
    // The function through which INSERT and UPDATE store a value in a NUMBER(p) or NUMBER(p,s)
    // column, called f(value, p, s, 'TABLE.COLUMN'): it rounds the value to the column's scale and
    // refuses one beyond its precision, as Oracle does on storing. Empty: the backend's own column
    // type does both (a server's NUMERIC(p,s)).
    std::string_view storedNumber;
    // How Connection::lockRows locks the rows of a query for the open transaction: the backend's
    // statement that bounds the wait for another session's lock to `ms` milliseconds, and the
    // query (already adapted) that locks the rows and gives their count. nullptr: the backend's
    // write transaction holds the whole database already, and the query only counts.
    std::string (*lockWait)(int ms);
    std::string (*lockingCount)(std::string_view adaptedSelect);
    // A parameter bound as the whole value stored, at its one place in the text, is rounded by the
    // driver as it is bound (AdaptedSql::storedParams) instead of through storedNumber: once per
    // value bound, not once per row the statement writes through a function call.
    bool storedNumberAtBind = false;
    // How db::Snapshot begins a read transaction that sees one state of the database to its end,
    // and the read that fixes that state at once.
    std::string_view beginSnapshot;
    std::string_view fixSnapshot;
};

// The SQLite file: qualified names as one quoted name, ?N, the engine's SQL functions.
const SqlDialect& sqliteDialect();
// A PostgreSQL server with the engine's objects (schema kelvo_engine): real schemas, $N.
const SqlDialect& postgresqlDialect();

// Rewrites one statement for the dialect's backend (adaptSql of SqlAdapter.h writes SQLite's).
AdaptedSql adaptSql(std::string_view oracleSql, const SqlCatalog& catalog, const SqlDialect& dialect);

} // namespace db
