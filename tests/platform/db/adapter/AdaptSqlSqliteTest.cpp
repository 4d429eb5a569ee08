// Adapted statements run on a real SQLite database: the rewritten names, placeholders and
// functions must be what SQLite accepts, not only what the rewrite table says.

#include "db/SqlAdapter.h"
#include "sqlfuncs/SqlFunctions.h"
#include "FakeCatalog.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Row = std::vector<std::string>;
using Params = std::map<std::string, std::string>;

// Passes the byte length explicitly, and SQLITE_TRANSIENT makes SQLite copy the text before the
// call returns. The callers hand in literals turned into temporary strings, which are gone once
// the lambda's statement ends, so a static destructor kind here would leave SQLite with a dangling
// pointer.
void resultText(sqlite3_context* context, const std::string& text)
{
    sqlite3_result_text(context, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The Oracle functions as every connection has them, and stand-ins for the connection's own
// (clock, user, sequences, routines), just enough to see them called.
class AdaptedSqliteTest : public ::testing::Test {
protected:
    // Runs before each test body, in an order that matters: the connection first, then the
    // functions, then DUAL, whose creation already goes through exec and therefore through the
    // adapter.
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        // The function library gets the address of nls_, not a value. As a fixture member it
        // outlives the connection, which TearDown closes before the members are destroyed.
        sqlfuncs::registerAll(db_, &nls_);
        // SQLite takes a plain function pointer, so the lambdas given to add cannot capture
        // anything. The fixture travels as user data instead, and a callback that needs it gets it
        // back with sqlite3_user_data.
        auto add = [&](const char* name, int args, void (*fn)(sqlite3_context*, int, sqlite3_value**)) {
            ASSERT_EQ(sqlite3_create_function(db_, name, args, SQLITE_UTF8, this, fn, nullptr, nullptr), SQLITE_OK);
        };
        // A fixed clock makes results that depend on SYSDATE constant: TRUNC(SYSDATE) - 1 must
        // give 2024-05-30 00:00:00, and SYSDATE + 1 rolls over the month end to 2024-06-01
        // 10:20:30.
        add("kelvo_sysdate", 0, [](sqlite3_context* c, int, sqlite3_value**) { resultText(c, "2024-05-31 10:20:30"); });
        add("kelvo_user", 0, [](sqlite3_context* c, int, sqlite3_value**) { resultText(c, "KELVO_USER_DEMO"); });
        // Counts per sequence name. A name seen for the first time gets a zero entry in the map,
        // and the increment before the read makes the first value 1 and the next 2. The adapter
        // writes the name in capitals, so two spellings of one sequence share a counter.
        add("kelvo_nextval", 1, [](sqlite3_context* c, int, sqlite3_value** v) {
            auto* self = static_cast<AdaptedSqliteTest*>(sqlite3_user_data(c));
            const std::string name(reinterpret_cast<const char*>(sqlite3_value_text(v[0])));
            sqlite3_result_int64(c, ++self->sequences_[name]);
        });
        // Registered under the flattened name that the adapter writes for
        // KELVO.PKG_KELVO.GET_EMPRESA, with zero arguments because a call without parentheses is
        // rewritten with empty ones. The constant 7 is what the tests expect back.
        add("KELVO__PKG_KELVO__GET_EMPRESA", 0, [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_int(c, 7); });
        exec("CREATE TABLE DUAL (DUMMY VARCHAR2(1))");
        // One row in DUAL is what makes SELECT ... FROM DUAL give exactly one result row; an empty
        // table would give none.
        exec("INSERT INTO DUAL VALUES ('X')");
    }

    // sqlite3_close answers SQLITE_BUSY and leaves the connection open while a prepared statement
    // is alive, so exec and columns finalize their statements before they return.
    void TearDown() override { sqlite3_close(db_); }

    // Adapts, prepares, binds by name and returns every row as text ("NULL" for null).
    std::vector<Row> exec(const std::string& oracleSql, const Params& params = {})
    {
        // The fixture's catalog is consulted for every statement, so a routine that a test adds to
        // it must be there before exec is called with a statement that uses it.
        const db::AdaptedSql adapted = db::adaptSql(oracleSql, catalog_);
        sqlite3_stmt* stmt = nullptr;
        // A statement SQLite cannot parse or resolve ends here. After a failed prepare stmt is
        // null, so there is nothing to finalize, and the adapted text goes into the message
        // because that is what SQLite refused.
        if (sqlite3_prepare_v2(db_, adapted.sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + adapted.sql);
        // SQLite reports the highest placeholder number, not how many times placeholders occur.
        // For :a || :A || :b the text holds ?1, ?1 and ?2, so the count is 2, the same as the two
        // names.
        EXPECT_EQ(sqlite3_bind_parameter_count(stmt), static_cast<int>(adapted.paramNames.size())) << adapted.sql;
        for (std::size_t i = 0; i < adapted.paramNames.size(); ++i) {
            // The adapter gives names in capitals, so the keys of params must be capitals too,
            // whatever the case in the statement. A name without a value makes at() throw
            // std::out_of_range, which is not the runtime_error of a refused statement.
            const std::string& value = params.at(adapted.paramNames[i]);
            // Placeholders count from 1 while the vector counts from 0. Every value is bound as
            // text; compared with or stored in a NUMBER column it takes the column's numeric
            // affinity, so "2" matches the number 2.
            sqlite3_bind_text(stmt, static_cast<int>(i + 1), value.c_str(), -1, SQLITE_TRANSIENT);
        }
        std::vector<Row> rows;
        int rc = SQLITE_ROW;
        // Anything but SQLITE_ROW ends the loop, failure as well as the normal end, so rc has to
        // be checked afterwards. Statements that return no rows pass through here too: the first
        // step is what executes them.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            Row row;
            for (int col = 0; col < sqlite3_column_count(stmt); ++col) {
                // SQLite converts numbers to text here, which is why the expected rows hold
                // strings such as "0.5" and "7". A null pointer stands for SQL NULL. The buffer
                // belongs to the statement and is valid only until the next step or the finalize,
                // so the row keeps a copy.
                const unsigned char* text = sqlite3_column_text(stmt, col);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            rows.push_back(std::move(row));
        }
        // The message is copied before the finalize, since the pointer belongs to the connection
        // and later calls on it may change the text.
        const std::string error = sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        // Errors that show up during execution surface here instead of at prepare: a broken unique
        // index, or a function that raises an ORA- code. The statement is already finalized, so
        // throwing leaves nothing open.
        if (rc != SQLITE_DONE)
            throw std::runtime_error(error + " in: " + adapted.sql);
        return rows;
    }

    // Column names and declared types of a query, as the dataset layer reads them.
    std::vector<std::pair<std::string, std::string>> columns(const std::string& oracleSql)
    {
        const db::AdaptedSql adapted = db::adaptSql(oracleSql, catalog_);
        sqlite3_stmt* stmt = nullptr;
        // Preparing is enough: names and declared types are known without a step, so the query
        // runs no row and the tables may be empty.
        EXPECT_EQ(sqlite3_prepare_v2(db_, adapted.sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        std::vector<std::pair<std::string, std::string>> result;
        for (int col = 0; col < sqlite3_column_count(stmt); ++col) {
            // Only a result column that comes straight from a table column has a declared type.
            // For an expression SQLite returns null, which becomes an empty string here.
            const char* type = sqlite3_column_decltype(stmt, col);
            result.emplace_back(sqlite3_column_name(stmt, col), type ? type : "");
        }
        sqlite3_finalize(stmt);
        return result;
    }

    sqlfuncs::Nls nls_;
    sqlite3* db_ = nullptr;
    FakeCatalog catalog_;
    // GoogleTest builds a new fixture object for each test, so the counters start empty and the
    // first NEXTVAL of a sequence is 1 in each of them.
    std::map<std::string, long long> sequences_;
};

// To SQLite an unquoted KELVO_FIS.EMPRESA means a table EMPRESA in an attached database KELVO_FIS,
// and none is attached. Each statement can only succeed if the adapter turns the whole dotted name
// into one quoted name, and the same one each time. The steps build on each other: row 1 goes from
// Alfa to Gama to Delta, row 2 is deleted on the way.
TEST_F(AdaptedSqliteTest, QuotedDottedNameServesAsTableInEveryStatement)
{
    exec("CREATE TABLE KELVO_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(10) NOT NULL, RAZAO_SOCIAL VARCHAR2(60), "
         "PRIMARY KEY (CODIGO_EMPRESA))");
    exec("insert into kelvo_fis.empresa (codigo_empresa, razao_social) values (:c, :r)", {{"C", "1"}, {"R", "Alfa"}});
    exec("INSERT INTO KELVO_FIS.EMPRESA VALUES (:C, :R)", {{"C", "2"}, {"R", "Beta"}});
    EXPECT_EQ(exec("SELECT KELVO_FIS.EMPRESA.RAZAO_SOCIAL FROM KELVO_FIS.EMPRESA WHERE KELVO_FIS.EMPRESA.CODIGO_EMPRESA = :e",
                   {{"E", "2"}}),
              (std::vector<Row>{{"Beta"}}));
    exec("UPDATE KELVO_FIS.EMPRESA SET RAZAO_SOCIAL = 'Gama' WHERE CODIGO_EMPRESA = :e", {{"E", "1"}});
    EXPECT_EQ(exec("select E.RAZAO_SOCIAL NOME from KELVO_FIS.EMPRESA E order by 1"),
              (std::vector<Row>{{"Beta"}, {"Gama"}}));
    // Oracle allows DELETE without FROM, SQLite does not; the adapter has to add the word.
    exec("DELETE KELVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :e", {{"E", "2"}});
    EXPECT_EQ(exec("SELECT COUNT(*) FROM KELVO_FIS.EMPRESA"), (std::vector<Row>{{"1"}}));
    // SQLite wants AS before the alias of an updated table and refuses a qualifier on the assigned
    // column, while the WHERE clause may keep E. The adapter must change the first two and leave
    // the third.
    exec("UPDATE KELVO_FIS.EMPRESA E SET E.RAZAO_SOCIAL = 'Delta' WHERE E.CODIGO_EMPRESA = :e", {{"E", "1"}});
    EXPECT_EQ(exec("SELECT RAZAO_SOCIAL FROM KELVO_FIS.EMPRESA"), (std::vector<Row>{{"Delta"}}));
    // Code 99 does not exist, so this checks that the aliased form is accepted and that its
    // condition is still applied: the count stays 1.
    exec("DELETE KELVO_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = 99");
    EXPECT_EQ(exec("SELECT COUNT(*) FROM KELVO_FIS.EMPRESA"), (std::vector<Row>{{"1"}}));
    exec("DELETE FROM KELVO_FIS.EMPRESA");
    EXPECT_EQ(exec("SELECT COUNT(*) FROM KELVO_FIS.EMPRESA"), (std::vector<Row>{{"0"}}));
}

// If the schema were dropped from the name, the second CREATE would fail because the table exists.
// The 5 stored in one table must not be seen in the other.
TEST_F(AdaptedSqliteTest, SchemaTableIsNotTheSameAsTableOfOtherSchema)
{
    exec("CREATE TABLE KELVO.PARAMETROS (A NUMBER)");
    exec("CREATE TABLE KELVO_VEN.PARAMETROS (A NUMBER)");
    exec("INSERT INTO KELVO_VEN.PARAMETROS VALUES (5)");
    EXPECT_EQ(exec("SELECT COUNT(*) FROM KELVO.PARAMETROS"), (std::vector<Row>{{"0"}}));
    EXPECT_EQ(exec("SELECT A FROM KELVO_VEN.PARAMETROS"), (std::vector<Row>{{"5"}}));
}

TEST_F(AdaptedSqliteTest, SameParameterNameTakesOneValue)
{
    EXPECT_EQ(exec("SELECT :a || '-' || :A || '-' || :b FROM DUAL", {{"A", "x"}, {"B", "y"}}),
              (std::vector<Row>{{"x-x-y"}}));
}

TEST_F(AdaptedSqliteTest, DeclaredOracleTypesReachTheReader)
{
    // SQLite accepts only numbers between the parentheses of a type, so the CHAR in VARCHAR2(40
    // CHAR) has to go before the table can be created. The other types are stored as written and
    // come back through the declared type.
    exec("CREATE TABLE KELVO_FIS.APURACAO (CODIGO NUMBER(10), VALOR NUMBER(15,2), NOME VARCHAR2(40 CHAR), "
         "DATA DATE, ARQ BLOB, N NUMBER)");
    const auto cols = columns("SELECT CODIGO, VALOR, NOME, DATA, ARQ, N FROM KELVO_FIS.APURACAO");
    const std::vector<std::pair<std::string, std::string>> expected{
        {"CODIGO", "NUMBER(10)"}, {"VALOR", "NUMBER(15,2)"}, {"NOME", "VARCHAR2(40)"},
        {"DATA", "DATE"},         {"ARQ", "BLOB"},           {"N", "NUMBER"}};
    EXPECT_EQ(cols, expected);
}

TEST_F(AdaptedSqliteTest, ViewAndIndexOnSchemaNames)
{
    exec("CREATE TABLE KELVO_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(10), RAZAO_SOCIAL VARCHAR2(60))");
    exec("CREATE UNIQUE INDEX KELVO_FIS.IX_EMPRESA ON KELVO_FIS.EMPRESA (CODIGO_EMPRESA)");
    exec("CREATE VIEW KELVO_FIS.V_EMPRESA AS SELECT CODIGO_EMPRESA, UPPER(RAZAO_SOCIAL) NOME FROM KELVO_FIS.EMPRESA");
    exec("INSERT INTO KELVO_FIS.EMPRESA VALUES (1, 'alfa')");
    // The first row already has code 1, so the unique index makes the step fail and exec throw.
    // The refused row is not stored, which is why the view below still gives the single row ALFA.
    EXPECT_THROW(exec("INSERT INTO KELVO_FIS.EMPRESA VALUES (1, 'beta')"), std::runtime_error);
    EXPECT_EQ(exec("SELECT V.NOME FROM KELVO_FIS.V_EMPRESA V"), (std::vector<Row>{{"ALFA"}}));
}

TEST_F(AdaptedSqliteTest, GlobalTemporaryTableLivesInTheConnectionsTempSchema)
{
    // Calls the adapter directly, not through exec, because the temporaryTable flag is needed and
    // exec returns rows alone.
    const db::AdaptedSql create = db::adaptSql(
        "CREATE GLOBAL TEMPORARY TABLE KELVO.CLAUSULA_IN (CHAVE NUMBER(10), NUMERO NUMBER, DATA DATE, "
        "CARACTER VARCHAR2(200)) ON COMMIT PRESERVE ROWS",
        catalog_);
    ASSERT_TRUE(create.temporaryTable);
    ASSERT_EQ(sqlite3_exec(db_, create.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    // sqlite_temp_master lists the objects of this connection's temp schema. Finding the table
    // there, with the dot inside its name, shows that it was not created in the main database.
    EXPECT_EQ(exec("SELECT COUNT(*) FROM sqlite_temp_master WHERE name = 'KELVO.CLAUSULA_IN'"), (std::vector<Row>{{"1"}}));
    exec("INSERT INTO KELVO.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )", {{"CHAVE", "3"}, {"DADOS", "10"}});
    exec("INSERT INTO KELVO.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )", {{"CHAVE", "4"}, {"DADOS", "11"}});
    // The statement says :Chave and the key is CHAVE. Of the rows 3 and 4, the one with key 3 goes
    // and (4, 11) remains.
    exec("DELETE KELVO.CLAUSULA_IN WHERE CHAVE = :Chave", {{"CHAVE", "3"}});
    EXPECT_EQ(exec("SELECT CHAVE, NUMERO FROM KELVO.CLAUSULA_IN"), (std::vector<Row>{{"4", "11"}}));
}

TEST_F(AdaptedSqliteTest, ClockUserAndDefaultsComeFromTheConnection)
{
    // SQLite takes a function call as a default only inside parentheses. The first insert leaves
    // USUARIO and DATA out and so uses the defaults; the second names USER and sysdate itself, and
    // both rows must come out alike.
    exec("CREATE TABLE KELVO.LOG_KELVO (USUARIO VARCHAR2(30) DEFAULT USER, DATA DATE DEFAULT SYSDATE, FORM VARCHAR2(40))");
    exec("insert into KELVO.LOG_KELVO (FORM) values (:form)", {{"FORM", "F_X"}});
    exec("insert into KELVO.LOG_KELVO (USUARIO, DATA, FORM) values (USER, sysdate, :form )", {{"FORM", "F_Y"}});
    EXPECT_EQ(exec("SELECT USUARIO, DATA, FORM FROM KELVO.LOG_KELVO ORDER BY FORM"),
              (std::vector<Row>{{"KELVO_USER_DEMO", "2024-05-31 10:20:30", "F_X"},
                                {"KELVO_USER_DEMO", "2024-05-31 10:20:30", "F_Y"}}));
    // A quoted alias keeps its letter case, so "Data" must reach the reader as written although
    // unquoted names go to capitals.
    const auto cols = columns("select user \"USER\", SYSDATE \"Data\" from dual");
    EXPECT_EQ(cols[0].first, "USER");
    EXPECT_EQ(cols[1].first, "Data");
}

TEST_F(AdaptedSqliteTest, SequencesFunctionsAndRowLimits)
{
    EXPECT_EQ(exec("SELECT KELVO_MAT.SQ_CATEGORIA.NEXTVAL SEQUENCIAL FROM DUAL"), (std::vector<Row>{{"1"}}));
    EXPECT_EQ(exec("SELECT kelvo_mat.sq_categoria.nextval FROM DUAL"), (std::vector<Row>{{"2"}}));
    EXPECT_EQ(exec("select KELVO.PKG_KELVO.Get_Empresa EMPRESA from dual"), (std::vector<Row>{{"7"}}));
    exec("CREATE TABLE KELVO.T (A NUMBER, D DATE)");
    exec("INSERT INTO KELVO.T VALUES (1, '2023-02-10 00:00:00')");
    exec("INSERT INTO KELVO.T VALUES (2, '2024-03-11 00:00:00')");
    exec("INSERT INTO KELVO.T VALUES (3, '2024-04-12 00:00:00')");
    EXPECT_EQ(exec("SELECT A FROM KELVO.T ORDER BY A DESC FETCH FIRST 2 ROWS ONLY"), (std::vector<Row>{{"3"}, {"2"}}));
    // MINUS becomes EXCEPT: {1, 2, 3} without {2} leaves 1 and 3. The ORDER BY belongs to the
    // whole compound query, not to its second half.
    EXPECT_EQ(exec("SELECT A FROM KELVO.T MINUS SELECT A FROM KELVO.T WHERE A = 2 ORDER BY 1"),
              (std::vector<Row>{{"1"}, {"3"}}));
    // Dates are text in the fixed layout YYYY-MM-DD HH:MM:SS, so comparing the text compares the
    // dates. Only 2024-04-12 reaches the bound, and EXTRACT gives the month as the number 4,
    // without a leading zero.
    EXPECT_EQ(exec("SELECT EXTRACT(YEAR FROM D), EXTRACT(MONTH FROM D) FROM KELVO.T WHERE D >= DATE '2024-04-01'"),
              (std::vector<Row>{{"2024", "4"}}));
    // 7 - 4 is 3. The call has no parentheses in the source and stands directly before the minus,
    // so the adapter must see it as a complete operand.
    EXPECT_EQ(exec("SELECT A FROM KELVO.T WHERE A = KELVO.PKG_KELVO.GET_EMPRESA - 4"), (std::vector<Row>{{"3"}}));
}

// SQLite names the column "rowid" whatever the case written; the dialogs that hide a ROWID column
// compare the name in any letter case.
TEST_F(AdaptedSqliteTest, RowidColumnIsTheRowsIdInAnyCase)
{
    exec("CREATE TABLE KELVO.PRODUTO (CODIGO NUMBER, NOME VARCHAR2(40))");
    exec("INSERT INTO KELVO.PRODUTO VALUES (10, 'Parafuso')");
    // The first row of a table without an integer primary key gets rowid 1. The outer SELECT *
    // must still see that column after it passes through the subquery, with the line breaks and
    // clause comments left in place.
    EXPECT_EQ(exec("SELECT * FROM (\nSELECT ROWID, CODIGO, NOME FROM KELVO.PRODUTO\n)\n/* Clausula WHERE */\n"
                   "WHERE NOME LIKE :P\n/* Clausula ORDER BY */\nORDER BY \"NOME\"",
                   {{"P", "Par%"}}),
              (std::vector<Row>{{"1", "10", "Parafuso"}}));
    std::string name = columns("SELECT ROWID, NOME FROM KELVO.PRODUTO")[0].first;
    // toupper takes an int that must fit an unsigned char, hence the cast before the call and the
    // one back.
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(name, "ROWID");
}

TEST_F(AdaptedSqliteTest, TableFunctionCallIsReadInFrom)
{
    // json_each stands for a registered pipelined function: both are SQLite table-valued functions.
    catalog_.addRoutine("JSON_EACH", db::RoutineKind::Pipelined);
    // TABLE(...) has to disappear, because SQLite reads a table-valued function directly in FROM.
    // The list [3,1,2] gives one row per element, and ORDER BY 1 sorts them.
    EXPECT_EQ(exec("SELECT P.VALUE FROM TABLE(JSON_EACH(:LISTA)) P ORDER BY 1", {{"LISTA", "[3,1,2]"}}),
              (std::vector<Row>{{"1"}, {"2"}, {"3"}}));
}

// Each row is checked by its printed text, so the exact form counts. DATE '2026-01-31' + 1/24/60 *
// 90 adds ninety minutes and gives 01:30:00; this depends on the exact division the adapter
// writes, since SQLite's own 1/24 on integers is 0 and would leave the date unmoved.
struct ValueCase {
    const char* oracle; // one expression, selected FROM DUAL
    const char* value;  // its text as SQLite gives it back, "NULL" for null
};

// Oracle's date arithmetic (SQL Language Reference, "Datetime/Interval Arithmetic") and plain
// numbers, as the adapted statement computes them.
const ValueCase arithmeticCases[] = {
    {"TO_DATE('31/01/2026','DD/MM/YYYY') + 1", "2026-02-01 00:00:00"},
    {"1 + TO_DATE('31/01/2026','DD/MM/YYYY')", "2026-02-01 00:00:00"},
    {"DATE '2026-01-31' + 1/24", "2026-01-31 01:00:00"},
    {"DATE '2026-01-31' + 1/24/60 * 90", "2026-01-31 01:30:00"},
    {"DATE '2026-01-31' + 0.5 - 1/86400", "2026-01-31 11:59:59"},
    {"DATE '2026-03-31' - DATE '2026-03-01'", "30"},
    {"TO_DATE('01/01/2026 12:00','DD/MM/YYYY HH24:MI') - DATE '2026-01-01'", "0.5"},
    {"DATE '2026-01-31' - DATE '2026-01-01' + 1", "31"},
    {"(DATE '2026-01-02' - DATE '2026-01-01') * 24", "24"},
    {"DATE '2026-03-01' - 1", "2026-02-28 00:00:00"},
    {"DATE '2024-03-01' - 1", "2024-02-29 00:00:00"},
    {"DATE '2026-01-01' - 1", "2025-12-31 00:00:00"},
    {"DATE '2025-12-31' + 1", "2026-01-01 00:00:00"},
    {"TRUNC(SYSDATE) - 1", "2024-05-30 00:00:00"},
    {"SYSDATE + 1", "2024-06-01 10:20:30"},
    {"ADD_MONTHS(DATE '2026-01-31', 1) - 1", "2026-02-27 00:00:00"},
    {"LAST_DAY(DATE '2026-02-10') + 1", "2026-03-01 00:00:00"},
    {"TO_CHAR(DATE '2026-01-31' + 1, 'DD/MM/YYYY')", "01/02/2026"},
    {"7 - 2 - 1", "4"},
    {"-3 + 10", "7"},
    {"2 + 3 * 4 - 6 / 4", "12.5"},
    {"10 - (2 + 3)", "5"},
    {"1.5 + 1", "2.5"},
    {"- 2 * - 3 + 1", "7"},
    {"'n=' || 2 * 3", "n=6"},
    {"'n=' || (2 + 3)", "n=5"},
    {"CASE WHEN DATE '2026-01-02' - DATE '2026-01-01' > 0 THEN 'depois' ELSE 'antes' END", "depois"},
    {"NULL + 1", "NULL"},
    {"1 - NULL", "NULL"},
    {"DATE '2026-01-01' + NULL", "NULL"},
    {"DATE '2026-01-01' - NULL", "NULL"},
    {"NVL(NULL + 1, 0) + 1", "1"},
    {"'' + 1", "NULL"},
    {"TRIM(LEADING '0' FROM '000123')", "123"},
    {"TRIM(TRAILING 'x' FROM 'abcxx')", "abc"},
    {"TRIM(BOTH FROM '  a  ') || '|'", "a|"},
    {"TRIM('-' FROM '--a-b--')", "a-b"},
    {"TRIM(LEADING '0' FROM '0012') + 1", "13"},
    {"TRIM(LEADING '0' FROM '000')", "NULL"},
    {"TRIM(LEADING '' FROM 'abc')", "NULL"},
    {"TRIM(LEADING 'ã' FROM 'ããb')", "b"},
};

// Takes exec and the prepared connection from the fixture and adds the parameter, so each
// expression runs on a database of its own.
class ArithmeticSqliteTest : public AdaptedSqliteTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ArithmeticSqliteTest, ComputesAsOracle)
{
    const ValueCase& c = GetParam();
    EXPECT_EQ(exec(std::string("SELECT ") + c.oracle + " FROM DUAL"), (std::vector<Row>{{c.value}})) << c.oracle;
}

// Test names may hold only letters, digits and underscores, which the expressions do not satisfy,
// so the position in the table is the name. A row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(DatesAndNumbers, ArithmeticSqliteTest, ::testing::ValuesIn(arithmeticCases),
                         [](const ::testing::TestParamInfo<ValueCase>& info) { return std::to_string(info.index); });

// Dates bound as parameters and held in DATE columns, as the period queries have them.
TEST_F(AdaptedSqliteTest, PeriodBoundsMoveByDaysOnColumnsAndParameters)
{
    exec("CREATE TABLE KELVO_FIS.NOTA (NUMERO NUMBER(9), DATA_EMISSAO DATE, DATA_ENTRADA DATE)");
    exec("INSERT INTO KELVO_FIS.NOTA VALUES (1, '2026-01-31 00:00:00', '2026-02-03 00:00:00')");
    exec("INSERT INTO KELVO_FIS.NOTA VALUES (2, '2026-02-01 15:00:00', '2026-02-01 18:00:00')");
    exec("INSERT INTO KELVO_FIS.NOTA VALUES (3, '2026-03-01 00:00:00', NULL)");
    // The lower bound moves to 2026-01-31 00:00:00 and lets note 1 in. The upper one moves to
    // 2026-03-01 00:00:00 and, being strict, keeps out note 3, issued at exactly that moment. Both
    // dates arrive as bound text.
    EXPECT_EQ(exec("SELECT NUMERO FROM KELVO_FIS.NOTA WHERE DATA_EMISSAO >= :data_inicial - 1 "
                   "AND DATA_EMISSAO < :data_final + 1 ORDER BY NUMERO",
                   {{"DATA_INICIAL", "2026-02-01 00:00:00"}, {"DATA_FINAL", "2026-02-28 00:00:00"}}),
              (std::vector<Row>{{"1"}, {"2"}}));
    // From 15:00 to 18:00 is three hours, 3/24 = 0.125 of a day. Note 3 has no entry date, so its
    // difference is NULL.
    EXPECT_EQ(exec("SELECT NUMERO, DATA_ENTRADA - DATA_EMISSAO, DATA_EMISSAO + 1 FROM KELVO_FIS.NOTA ORDER BY NUMERO"),
              (std::vector<Row>{{"1", "3", "2026-02-01 00:00:00"},
                                {"2", "0.125", "2026-02-02 15:00:00"},
                                {"3", "NULL", "2026-03-02 00:00:00"}}));
    // The alias is dropped from the assigned names but kept in the values: 2026-03-01 plus 2 days
    // is 2026-03-03, and 3 + 10 is 13.
    exec("UPDATE KELVO_FIS.NOTA N SET N.DATA_ENTRADA = N.DATA_EMISSAO + 2, N.NUMERO = N.NUMERO + 10 WHERE N.NUMERO = 3");
    EXPECT_EQ(exec("SELECT NUMERO, DATA_ENTRADA FROM KELVO_FIS.NOTA WHERE NUMERO > 10"),
              (std::vector<Row>{{"13", "2026-03-03 00:00:00"}}));
}

TEST_F(AdaptedSqliteTest, RefusesWhatOracleRefusesInDateArithmetic)
{
    const char* refused[][2] = {
        {"SELECT DATE '2026-01-01' + DATE '2026-01-02' FROM DUAL", "ORA-00975"},
        {"SELECT 1 - DATE '2026-01-02' FROM DUAL", "ORA-00932"},
        {"SELECT '31/01/2026' + 1 FROM DUAL", "ORA-01722"},
        {"SELECT DATE '9999-12-31' + 1 FROM DUAL", "ORA-01841"},
    };
    // The code may come up at prepare or at a step; exec turns both into a runtime_error whose
    // message holds it. The last statement would need the year 10000, past Oracle's last year
    // 9999.
    for (const auto& [sql, code] : refused) {
        try {
            exec(sql);
            ADD_FAILURE() << "accepted: " << sql;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(code), std::string::npos) << e.what();
        }
    }
}

// Numbers-only expressions give what SQLite's own operators give: the calls must keep the
// grouping of every + and - exactly (precedence, left association, signs, parentheses).
TEST_F(AdaptedSqliteTest, NumberArithmeticKeepsItsValueThroughTheCalls)
{
    // The fixed seed makes each run of the same build draw the same expressions, so a failure can
    // be repeated.
    std::mt19937 random(20260131);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Builds a sum of one to four terms, each a product of one to three factors. The type is
    // std::function because the lambda calls itself. depth falls by one with each parenthesis and
    // only numbers are drawn at 0, so the recursion ends.
    std::function<std::string(int)> expression = [&](int depth) -> std::string {
        std::string text;
        const int terms = 1 + pick(4);
        for (int t = 0; t < terms; ++t) {
            if (t > 0)
                text += pick(2) ? " + " : " - ";
            const int factors = 1 + pick(3);
            for (int f = 0; f < factors; ++f) {
                // Division is left out on purpose of the comparison: the adapter makes it exact,
                // so 7 / 2 gives 3.5 through exec but 3 from SQLite's own operator.
                if (f > 0)
                    text += " * ";
                // The space after the sign matters: two minus signs side by side would start a
                // line comment and swallow the rest of the expression.
                if (pick(4) == 0)
                    text += "- ";
                if (depth > 0 && pick(3) == 0)
                    text += "(" + expression(depth - 1) + ")";
                else
                    text += std::to_string(pick(20)) + (pick(5) == 0 ? ".5" : "");
            }
        }
        return text;
    };
    // Runs the text without the adapter, so SQLite's own precedence and grouping give the
    // reference value. The operands hold no NULL, and the value is copied before the finalize
    // frees its buffer.
    auto native = [&](const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_ROW) << sql;
        const std::string value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        return value;
    };
    for (int k = 0; k < 400; ++k) {
        const std::string sql = "SELECT " + expression(3) + " FROM DUAL";
        EXPECT_EQ(exec(sql), (std::vector<Row>{{native(sql)}})) << sql;
    }
}

// Two connections on one file: each one creates the working table for itself and sees only its
// own rows, as two Oracle sessions see their own rows of a global temporary table.
TEST(AdaptedTemporaryTable, EachConnectionHasItsOwnRows)
{
    FakeCatalog catalog;
    // Two connections to ":memory:" would be two separate databases, so a real file is needed for
    // them to have anything in common. The process id keeps test runs in parallel off each other's
    // file.
    const std::string path = ::testing::TempDir() + "adapter_temporary_table_" + std::to_string(::getpid()) + ".db";
    std::remove(path.c_str());
    sqlite3* first = nullptr;
    sqlite3* second = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &first), SQLITE_OK);
    ASSERT_EQ(sqlite3_open(path.c_str(), &second), SQLITE_OK);
    // Returns the result code instead of throwing, and takes the connection as an argument, so
    // that the same statement can be tried on both.
    auto run = [&](sqlite3* db, const std::string& oracleSql) {
        const std::string sql = db::adaptSql(oracleSql, catalog).sql;
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    };
    auto count = [&](sqlite3* db) {
        sqlite3_stmt* stmt = nullptr;
        const std::string sql = db::adaptSql("SELECT COUNT(*) FROM KELVO.CLAUSULA_IN", catalog).sql;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        const int n = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        return n;
    };
    const std::string create =
        "CREATE GLOBAL TEMPORARY TABLE KELVO.CLAUSULA_IN (CHAVE NUMBER(10), NUMERO NUMBER) ON COMMIT PRESERVE ROWS";
    EXPECT_EQ(run(first, create), SQLITE_OK);
    // This second creation is the decisive one: a table kept in the shared file would already
    // exist for the second connection and the statement would fail.
    EXPECT_EQ(run(second, create), SQLITE_OK);
    EXPECT_EQ(run(first, "INSERT INTO KELVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 10)"), SQLITE_OK);
    EXPECT_EQ(run(first, "INSERT INTO KELVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 11)"), SQLITE_OK);
    EXPECT_EQ(run(second, "INSERT INTO KELVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 20)"), SQLITE_OK);
    // Two rows here and one below; a shared table would show 3 on both sides.
    EXPECT_EQ(count(first), 2);
    EXPECT_EQ(count(second), 1);
    sqlite3_close(first);
    sqlite3_close(second);
    std::remove(path.c_str());
}

} // namespace
