/*
 * Compares the text that db::adaptSql writes for Oracle statements with the expected text for
 * SQLite and for PostgreSQL; no statement is run on a database. Tables of cases feed parameterised
 * tests: one for rewrites, one for constructs that must be refused with a db::SqlError, and one
 * for CREATE SEQUENCE, which goes through db::parseCreateSequence. Single tests cover what does
 * not fit a row, such as parameters left to the driver, temporary tables and positions in
 * messages. Each test makes its own FakeCatalog, so no state passes between them. Expected texts
 * are compared whole, so spaces, line breaks and comments count as part of the result.
 */
#include "db/SqlAdapter.h"
#include "db/SqlDialect.h"
#include "db/SqlError.h"
#include "FakeCatalog.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The rows fill these fields by position, and params stands between the two expected texts. All
// five have to be given: an omitted last text would be a null pointer, which cannot be compared
// with a std::string.
struct RewriteCase {
    // Names the row in the test's printed parameter and in each failure message. It takes no part
    // in the comparison.
    const char* rule;
    const char* oracle;
    // Spacing follows the source: a + b gives KELVO_ADD(A, B) but a+b-c gives
    // KELVO_SUB(KELVO_ADD(A,B),C). The nesting carries the left association, so a - b - c is
    // KELVO_SUB(KELVO_SUB(A, B), C). Oracle ranks || with + and -, whereas SQLite binds it tighter
    // than *, so a run of || becomes one KELVO_CONCAT call with each product inside an argument:
    // 'n=' || 2 * 3 is KELVO_CONCAT('n=', 2 * 3), and 'a' || 1 + 2 is KELVO_ADD(KELVO_CONCAT('a',
    // 1), 2).
    const char* sqlite;
    // Names in capitals, without the colon, in the order of their first appearance; the entry at
    // position i belongs to placeholder i + 1. For :A, :b, :a, :B, :OLD_CODIGO the list is A, B,
    // OLD_CODIGO and the text has ?1, ?2, ?1, ?2, ?3. Empty when the statement has no parameters.
    std::vector<std::string> params;
    // Here + and - stay operators, and a whole number used in arithmetic gets ::NUMERIC: 100000 *
    // 100000 would overflow PostgreSQL's 32-bit integer. Unquoted names fold to small letters on
    // that server, so quoted names go out with their case swapped: "NOME" becomes "nome" and still
    // finds the column NOME, while "Data" becomes "dATA" and remains distinct from it.
    const char* postgresql;
};

// One row per rule, with the strings, comments and quoted names the rule must leave alone.
const RewriteCase rewriteCases[] = {
    {"unquoted names go out in capitals, strings as written", "select A, b from T where x = 'y' order by 1",
     "SELECT A, B FROM T WHERE X = 'y' ORDER BY 1", {},
     "SELECT A, B FROM T WHERE X = 'y' ORDER BY 1"},
    {"parameter becomes numbered placeholder", "SELECT * FROM T WHERE A = :empresa AND B = :Periodo",
     "SELECT * FROM T WHERE A = ?1 AND B = ?2", {"EMPRESA", "PERIODO"},
     "SELECT * FROM T WHERE A = $1 AND B = $2"},
    {"repeated parameter takes one number whatever its case",
     "SELECT :A, :b, :a, :B, :OLD_CODIGO FROM DUAL", "SELECT ?1, ?2, ?1, ?2, ?3 FROM DUAL", {"A", "B", "OLD_CODIGO"},
     "SELECT $1, $2, $1, $2, $3 FROM DUAL"},
    {"numeric parameter name", "select kelvo.pkg_erro.mensagem_erro(:1) mensagem from dual",
     "SELECT KELVO__PKG_ERRO__MENSAGEM_ERRO(?1) MENSAGEM FROM DUAL", {"1"},
     "SELECT KELVO.PKG_ERRO__MENSAGEM_ERRO($1) MENSAGEM FROM DUAL"},
    {"division is exact, as in Oracle", "SELECT 7 / 2, A/B/C FROM T", "SELECT 7 * 1.0 / 2, A* 1.0 /B* 1.0 /C FROM T", {},
     "SELECT 7::NUMERIC * 1.0 / 2::NUMERIC, A* 1.0 /B* 1.0 /C FROM T"},
    {"double colon is a literal colon and no parameter", "SELECT A :: B FROM T", "SELECT A : B FROM T", {},
     "SELECT A : B FROM T"},
    {"colon inside strings, comments and quoted names is nothing",
     "SELECT ':A' \"B:C\" /* :D */ -- :E\n, :F FROM T", "SELECT ':A' \"B:C\" /* :D */ -- :E\n, ?1 FROM T", {"F"},
     "SELECT ':A' \"b:c\" /* :D */ -- :E\n, $1 FROM T"},
    {"string with doubled quote is one token", "SELECT 'it''s SYSDATE :X' FROM DUAL",
     "SELECT 'it''s SYSDATE :X' FROM DUAL", {},
     "SELECT 'it''s SYSDATE :X' FROM DUAL"},
    {"tag comments and clause markers are kept",
     "/*PRG# 8794*/ SELECT * FROM (SELECT 1 A FROM DUAL)\n/* Clausula WHERE */\n/* Clausula ORDER BY */",
     "/*PRG# 8794*/ SELECT * FROM (SELECT 1 A FROM DUAL)\n/* Clausula WHERE */\n/* Clausula ORDER BY */", {},
     "/*PRG# 8794*/ SELECT * FROM (SELECT 1 A FROM DUAL) KELVO_SUBQUERY_1\n/* Clausula WHERE */\n/* Clausula "
     "ORDER BY */"},
    {"schema-qualified table becomes one quoted name",
     "select RAZAO_SOCIAL NOME from KELVO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa",
     "SELECT RAZAO_SOCIAL NOME FROM \"KELVO_FIS.EMPRESA\" WHERE CODIGO_EMPRESA=?1", {"EMPRESA"},
     "SELECT RAZAO_SOCIAL NOME FROM KELVO_FIS.EMPRESA WHERE CODIGO_EMPRESA=$1"},
    {"schema-qualified names are upper-cased", "select * from kelvo.kelvo_session where name like '*BDE*%' order by n_value",
     "SELECT * FROM \"KELVO.KELVO_SESSION\" WHERE NAME LIKE '*BDE*%' ORDER BY N_VALUE", {},
     "SELECT * FROM KELVO.KELVO_SESSION WHERE NAME LIKE '*BDE*%' ORDER BY N_VALUE"},
    {"schema-qualified column keeps the table as qualifier",
     "SELECT KELVO_FIS.EMPRESA.RAZAO_SOCIAL, KELVO_FIS.EMPRESA.* FROM KELVO_FIS.EMPRESA",
     "SELECT \"KELVO_FIS.EMPRESA\".RAZAO_SOCIAL, \"KELVO_FIS.EMPRESA\".* FROM \"KELVO_FIS.EMPRESA\"", {},
     "SELECT KELVO_FIS.EMPRESA.RAZAO_SOCIAL, KELVO_FIS.EMPRESA.* FROM KELVO_FIS.EMPRESA"},
    {"alias-qualified names are not schemas", "SELECT E.RAZAO_SOCIAL, e.USER, x.SYSDATE FROM KELVO_FIS.EMPRESA E",
     "SELECT E.RAZAO_SOCIAL, e.USER, x.SYSDATE FROM \"KELVO_FIS.EMPRESA\" E", {},
     "SELECT E.RAZAO_SOCIAL, e.USER, x.SYSDATE FROM KELVO_FIS.EMPRESA E"},
    {"a name that only looks like a schema inside a string is left alone",
     "SELECT 'KELVO.EMPRESA' FROM KELVO.EMPRESA", "SELECT 'KELVO.EMPRESA' FROM \"KELVO.EMPRESA\"", {},
     "SELECT 'KELVO.EMPRESA' FROM KELVO.EMPRESA"},
    {"package function without parentheses gets them",
     "SELECT LOGOTIPO FROM KELVO_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = KELVO.PKG_KELVO.GET_EMPRESA",
     "SELECT LOGOTIPO FROM \"KELVO_FIS.EMPRESA\"\n WHERE CODIGO_EMPRESA = KELVO__PKG_KELVO__GET_EMPRESA()", {},
     "SELECT LOGOTIPO FROM KELVO_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = KELVO.PKG_KELVO__GET_EMPRESA()"},
    {"package function in any case, as a column with alias",
     "select KELVO.PKG_KELVO.Get_Empresa EMPRESA from dual", "SELECT KELVO__PKG_KELVO__GET_EMPRESA() EMPRESA FROM "
     "DUAL", {},
     "SELECT KELVO.PKG_KELVO__GET_EMPRESA() EMPRESA FROM DUAL"},
    {"package function inside NVL",
     "SELECT NVL(kelvo.pkg_kelvo.get_NO_INSERT,0) NO_INSERT from DUAL",
     "SELECT NVL(KELVO__PKG_KELVO__GET_NO_INSERT(),0) NO_INSERT FROM DUAL", {},
     "SELECT KELVO_ENGINE.NVL(KELVO.PKG_KELVO__GET_NO_INSERT(),0) NO_INSERT FROM DUAL"},
    {"schema function of two parts with arguments", "SELECT KELVO.FN_FORMATA(A, :B) FROM T",
     "SELECT KELVO__FN_FORMATA(A, ?1) FROM T", {"B"},
     "SELECT KELVO.FN_FORMATA(A, $1) FROM T"},
    {"pipelined function in TABLE() becomes a table-valued function",
     "SELECT P.* FROM TABLE(KELVO_FIS.PKG_APURACAO.LISTA_PERIODOS(:EMPRESA, 2024)) P",
     "SELECT P.* FROM KELVO_FIS__PKG_APURACAO__LISTA_PERIODOS(?1, 2024) P", {"EMPRESA"},
     "SELECT P.* FROM KELVO_FIS.PKG_APURACAO__LISTA_PERIODOS($1, 2024) P"},
    {"pipelined function without arguments in TABLE()",
     "select * from table ( kelvo_fis.pkg_apuracao.periodo_atual ) x",
     "SELECT * FROM KELVO_FIS__PKG_APURACAO__PERIODO_ATUAL() X", {},
     "SELECT * FROM KELVO_FIS.PKG_APURACAO__PERIODO_ATUAL() X"},
    {"sequence NEXTVAL, schema-qualified", "SELECT KELVO_MAT.SQ_CATEGORIA_ENTRADA_USUARIO.NEXTVAL FROM DUAL",
     "SELECT kelvo_nextval('KELVO_MAT.SQ_CATEGORIA_ENTRADA_USUARIO') FROM DUAL", {},
     "SELECT NEXTVAL('KELVO_MAT.SQ_CATEGORIA_ENTRADA_USUARIO') FROM DUAL"},
    {"sequence NEXTVAL in an insert, lower case",
     "insert into kelvo_fis.inventario_efd (id, empresa) values (kelvo_fis.sq_inventario_efd.nextval, :empresa)",
     "INSERT INTO \"KELVO_FIS.INVENTARIO_EFD\" (ID, EMPRESA) VALUES (kelvo_nextval('KELVO_FIS.SQ_INVENTARIO_EFD'), ?1)",
     {"EMPRESA"},
     "INSERT INTO KELVO_FIS.INVENTARIO_EFD (ID, EMPRESA) VALUES (NEXTVAL('KELVO_FIS.SQ_INVENTARIO_EFD'), $1)"},
    {"unqualified sequence and CURRVAL", "SELECT SQ_X.NEXTVAL SEQUENCIAL, kelvo.sq_y.currval FROM DUAL",
     "SELECT kelvo_nextval('SQ_X') SEQUENCIAL, kelvo_currval('KELVO.SQ_Y') FROM DUAL", {},
     "SELECT NEXTVAL('SQ_X') SEQUENCIAL, CURRVAL('KELVO.SQ_Y') FROM DUAL"},
    {"SYSDATE is the connection clock", "SELECT SYSDATE \"Data\", sysdate-1 FROM DUAL",
     "SELECT kelvo_sysdate() \"Data\", KELVO_SUB(kelvo_sysdate(),1) FROM DUAL", {},
     "SELECT KELVO_ENGINE.SYSDATE() \"dATA\", KELVO_ENGINE.SYSDATE()-1::NUMERIC FROM DUAL"},
    {"USER is the connection user, the quoted alias stays", "select user \"USER\" from dual",
     "SELECT kelvo_user() \"USER\" FROM DUAL", {},
     "SELECT KELVO_ENGINE.SESSION_USER_NAME() \"user\" FROM DUAL"},
    {"USER and SYSDATE in an insert",
     "insert into KELVO.LOG_KELVO (USUARIO, DATA, FORM) values (USER, sysdate, :form )",
     "INSERT INTO \"KELVO.LOG_KELVO\" (USUARIO, DATA, FORM) VALUES (kelvo_user(), kelvo_sysdate(), ?1 )", {"FORM"},
     "INSERT INTO KELVO.LOG_KELVO (USUARIO, DATA, FORM) VALUES (KELVO_ENGINE.SESSION_USER_NAME(), "
     "KELVO_ENGINE.SYSDATE(), $1 )"},
    {"DELETE without FROM gets FROM", "delete kelvo.kelvo_session where name like '*BDE*%'",
     "DELETE FROM \"KELVO.KELVO_SESSION\" WHERE NAME LIKE '*BDE*%'", {},
     "DELETE FROM KELVO.KELVO_SESSION WHERE NAME LIKE '*BDE*%'"},
    {"DELETE of a whole table without FROM", "DELETE KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO",
     "DELETE FROM \"KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO\"", {},
     "DELETE FROM KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO"},
    {"DELETE with FROM is kept", "DELETE FROM KELVO.CLAUSULA_IN WHERE CHAVE = :Chave",
     "DELETE FROM \"KELVO.CLAUSULA_IN\" WHERE CHAVE = ?1", {"CHAVE"},
     "DELETE FROM KELVO.CLAUSULA_IN WHERE CHAVE = $1"},
    {"UPDATE alias gets AS", "UPDATE KELVO_FIS.APURACAO A SET A.VALOR = 1 WHERE A.CODIGO = :C",
     "UPDATE \"KELVO_FIS.APURACAO\" AS A SET VALOR = 1 WHERE A.CODIGO = ?1", {"C"},
     "UPDATE KELVO_FIS.APURACAO AS A SET VALOR = 1 WHERE A.CODIGO = $1"},
    {"UPDATE SET targets lose their qualifier, values keep theirs",
     "UPDATE KELVO.T T SET T.A = T.B, B = NVL(T.C, 0), (T.D, KELVO.T.E) = (SELECT U.D, U.E FROM KELVO.U U WHERE "
     "U.ID = T.ID), "
     "F = (SELECT MAX(X.F) FROM KELVO.X X WHERE X.A = T.A) WHERE T.ID IN (SELECT G.ID FROM KELVO.G G)",
     "UPDATE \"KELVO.T\" AS T SET A = T.B, B = NVL(T.C, 0), (D, E) = (SELECT U.D, U.E FROM \"KELVO.U\" U WHERE "
     "U.ID = T.ID), "
     "F = (SELECT MAX(X.F) FROM \"KELVO.X\" X WHERE X.A = T.A) WHERE T.ID IN (SELECT G.ID FROM \"KELVO.G\" G)",
     {},
     "UPDATE KELVO.T AS T SET A = T.B, B = KELVO_ENGINE.NVL(T.C, 0), (D, E) = (SELECT U.D, U.E FROM KELVO.U U "
     "WHERE U.ID = T.ID), F = (SELECT MAX(X.F) FROM KELVO.X X WHERE X.A = T.A) WHERE T.ID IN (SELECT G.ID FROM "
     "KELVO.G G)"},
    {"DELETE alias gets AS, with and without FROM", "DELETE KELVO.T X WHERE X.A = 1",
     "DELETE FROM \"KELVO.T\" AS X WHERE X.A = 1", {},
     "DELETE FROM KELVO.T AS X WHERE X.A = 1"},
    {"DELETE FROM alias gets AS", "delete from kelvo.t x", "DELETE FROM \"KELVO.T\" AS X", {},
     "DELETE FROM KELVO.T AS X"},
    {"UPDATE without alias and with AS is kept", "UPDATE KELVO.T AS X SET A = 1", "UPDATE \"KELVO.T\" AS X SET A = 1", {},
     "UPDATE KELVO.T AS X SET A = 1"},
    {"FETCH FIRST n ROWS ONLY becomes LIMIT", "SELECT A FROM T ORDER BY A FETCH FIRST 10 ROWS ONLY",
     "SELECT A FROM T ORDER BY A LIMIT 10", {},
     "SELECT A FROM T ORDER BY A LIMIT 10"},
    {"FETCH NEXT 1 ROW ONLY with a parameter count",
     "SELECT A FROM T FETCH NEXT :N ROW ONLY", "SELECT A FROM T LIMIT ?1", {"N"},
     "SELECT A FROM T LIMIT $1"},
    {"MINUS becomes EXCEPT", "SELECT A FROM T MINUS SELECT A FROM U", "SELECT A FROM T EXCEPT SELECT A FROM U", {},
     "SELECT A FROM T EXCEPT SELECT A FROM U"},
    {"EXTRACT field becomes a text argument", "SELECT EXTRACT(YEAR FROM DATA_INICIAL), extract ( month from :d ) FROM T",
     "SELECT EXTRACT('YEAR', DATA_INICIAL), EXTRACT('MONTH', ?1 ) FROM T", {"D"},
     "SELECT KELVO_ENGINE.EXTRACT_FIELD('YEAR', DATA_INICIAL), KELVO_ENGINE.EXTRACT_FIELD('MONTH', $1 ) FROM T"},
    {"DATE literal becomes ISO text", "SELECT * FROM T WHERE D >= DATE '2024-01-31'",
     "SELECT * FROM T WHERE D >= '2024-01-31 00:00:00'", {},
     "SELECT * FROM T WHERE D >= TIMESTAMP '2024-01-31 00:00:00'"},
    {"ROWID is SQLite's rowid, kept as written", "SELECT ROWID, A FROM KELVO.T", "SELECT ROWID, A FROM \"KELVO.T\"", {},
     "SELECT ROWID, A FROM KELVO.T"},
    {"search dialog wrapping with quoted order column",
     "SELECT * FROM (\nSELECT CODIGO, NOME FROM KELVO.PRODUTO\n)\n/* Clausula WHERE */\nWHERE NOME LIKE :P\n/* "
     "Clausula ORDER BY */\nORDER BY \"NOME\"",
     "SELECT * FROM (\nSELECT CODIGO, NOME FROM \"KELVO.PRODUTO\"\n)\n/* Clausula WHERE */\nWHERE NOME LIKE "
     "?1\n/* Clausula ORDER BY */\nORDER BY \"NOME\"",
     {"P"},
     "SELECT * FROM (\nSELECT CODIGO, NOME FROM KELVO.PRODUTO\n) KELVO_SUBQUERY_1\n/* Clausula WHERE */\nWHERE "
     "NOME LIKE $1 ESCAPE ''\n/* Clausula ORDER BY */\nORDER BY \"nome\""},
    {"disabled optional block with doubled colons is a comment",
     "SELECT A FROM T WHERE 1=1 /*F1(R) AND B = ::B F1(R)*/ /*F2(I)*/ AND C = :C /*F2(F)*/",
     "SELECT A FROM T WHERE 1=1 /*F1(R) AND B = ::B F1(R)*/ /*F2(I)*/ AND C = ?1 /*F2(F)*/", {"C"},
     "SELECT A FROM T WHERE 1=1 /*F1(R) AND B = ::B F1(R)*/ /*F2(I)*/ AND C = $1 /*F2(F)*/"},
    {"hint comments are kept", "SELECT /*+ INDEX(T IX_T) */ A FROM T", "SELECT /*+ INDEX(T IX_T) */ A FROM T", {},
     "SELECT /*+ INDEX(T IX_T) */ A FROM T"},
    {"a subquery in FROM gets an alias where the backend needs one",
     "SELECT X.A FROM (SELECT 1 A FROM DUAL) X, (SELECT 2 B FROM DUAL) JOIN (SELECT 3 C FROM DUAL) ON 1 = 1 "
     "WHERE X.A IN (SELECT 1 FROM DUAL) AND EXISTS (SELECT 1 FROM (SELECT 1 FROM DUAL) AS Y, (SELECT 1 FROM DUAL))",
     "SELECT X.A FROM (SELECT 1 A FROM DUAL) X, (SELECT 2 B FROM DUAL) JOIN (SELECT 3 C FROM DUAL) ON 1 = 1 "
     "WHERE X.A IN (SELECT 1 FROM DUAL) AND EXISTS (SELECT 1 FROM (SELECT 1 FROM DUAL) AS Y, (SELECT 1 FROM DUAL))",
     {},
     "SELECT X.A FROM (SELECT 1 A FROM DUAL) X, (SELECT 2 B FROM DUAL) KELVO_SUBQUERY_1 JOIN (SELECT 3 C FROM DUAL) "
     "KELVO_SUBQUERY_2 ON 1 = 1 WHERE X.A IN (SELECT 1 FROM DUAL) AND EXISTS (SELECT 1 FROM (SELECT 1 FROM DUAL) AS Y, "
     "(SELECT 1 FROM DUAL) KELVO_SUBQUERY_3)"},
    {"ANSI joins and subqueries", "SELECT E.A FROM KELVO.E E LEFT JOIN KELVO_FIS.F F ON F.ID = E.ID WHERE EXISTS (SELECT 1 FROM KELVO.G G WHERE G.ID = E.ID)",
     "SELECT E.A FROM \"KELVO.E\" E LEFT JOIN \"KELVO_FIS.F\" F ON F.ID = E.ID WHERE EXISTS (SELECT 1 FROM "
     "\"KELVO.G\" G WHERE G.ID = E.ID)", {},
     "SELECT E.A FROM KELVO.E E LEFT JOIN KELVO_FIS.F F ON F.ID = E.ID WHERE EXISTS (SELECT 1 FROM KELVO.G G "
     "WHERE G.ID = E.ID)"},
    {"update with old-value parameters",
     "UPDATE KELVO_FIS.APURACAO SET VALOR = :VALOR WHERE CODIGO = :OLD_CODIGO",
     "UPDATE \"KELVO_FIS.APURACAO\" SET VALOR = ?1 WHERE CODIGO = ?2", {"VALOR", "OLD_CODIGO"},
     "UPDATE KELVO_FIS.APURACAO SET VALOR = $1 WHERE CODIGO = $2"},
    {"trailing semicolon is kept", "SELECT 1 FROM DUAL;", "SELECT 1 FROM DUAL;", {},
     "SELECT 1 FROM DUAL;"},
    {"CREATE TABLE keeps the Oracle column types",
     "CREATE TABLE KELVO_FIS.APURACAO (CODIGO NUMBER(10) NOT NULL, VALOR NUMBER(15,2) DEFAULT 0, NOME VARCHAR2(40), "
     "UF CHAR(2), DATA DATE, ARQ BLOB, OBS CLOB, N NUMBER, PRIMARY KEY (CODIGO))",
     "CREATE TABLE \"KELVO_FIS.APURACAO\" (CODIGO NUMBER(10) NOT NULL, VALOR NUMBER(15,2) DEFAULT 0, NOME "
     "VARCHAR2(40), "
     "UF CHAR(2), DATA DATE, ARQ BLOB, OBS CLOB, N NUMBER, PRIMARY KEY (CODIGO))",
     {},
     "CREATE TABLE KELVO_FIS.APURACAO (CODIGO NUMERIC(10) NOT NULL, VALOR NUMERIC(15,2) DEFAULT 0, NOME "
     "VARCHAR(40), UF CHAR(2), DATA TIMESTAMP(0), ARQ BYTEA, OBS TEXT, N NUMERIC, PRIMARY KEY (CODIGO))"},
    {"column defaults of SYSDATE and USER are parenthesised",
     "CREATE TABLE KELVO.LOG_KELVO (USUARIO VARCHAR2(30) DEFAULT USER, DATA DATE DEFAULT SYSDATE)",
     "CREATE TABLE \"KELVO.LOG_KELVO\" (USUARIO VARCHAR2(30) DEFAULT (kelvo_user()), DATA DATE DEFAULT "
     "(kelvo_sysdate()))",
     {},
     "CREATE TABLE KELVO.LOG_KELVO (USUARIO VARCHAR(30) DEFAULT (KELVO_ENGINE.SESSION_USER_NAME()), DATA "
     "TIMESTAMP(0) DEFAULT (KELVO_ENGINE.SYSDATE()))"},
    {"any other default expression is parenthesised, literals are not",
     "CREATE TABLE KELVO.T (A DATE DEFAULT TRUNC(SYSDATE) NOT NULL, B NUMBER DEFAULT KELVO.PKG_KELVO.GET_EMPRESA, "
     "C CHAR(1) DEFAULT 'S' NOT NULL, D NUMBER DEFAULT -1, E NUMBER DEFAULT NULL, F DATE DEFAULT SYSDATE)",
     "CREATE TABLE \"KELVO.T\" (A DATE DEFAULT (TRUNC(kelvo_sysdate())) NOT NULL, B NUMBER DEFAULT "
     "(KELVO__PKG_KELVO__GET_EMPRESA()), C CHAR(1) DEFAULT 'S' NOT NULL, D NUMBER DEFAULT -1, E NUMBER DEFAULT NULL, "
     "F DATE DEFAULT (kelvo_sysdate()))",
     {},
     "CREATE TABLE KELVO.T (A TIMESTAMP(0) DEFAULT (KELVO_ENGINE.TRUNC(KELVO_ENGINE.SYSDATE())) NOT NULL, B "
     "NUMERIC DEFAULT (KELVO.PKG_KELVO__GET_EMPRESA()), C CHAR(1) DEFAULT 'S' NOT NULL, D NUMERIC DEFAULT -1::NUMERIC, E "
     "NUMERIC DEFAULT NULL, F TIMESTAMP(0) DEFAULT (KELVO_ENGINE.SYSDATE()))"},
    {"DEFAULT outside a table definition is left alone", "INSERT INTO KELVO.T DEFAULT VALUES",
     "INSERT INTO \"KELVO.T\" DEFAULT VALUES", {},
     "INSERT INTO KELVO.T DEFAULT VALUES"},
    {"character length semantics drop out of the type", "CREATE TABLE KELVO.T (A VARCHAR2(40 CHAR), B VARCHAR2(2 BYTE))",
     "CREATE TABLE \"KELVO.T\" (A VARCHAR2(40), B VARCHAR2(2))", {},
     "CREATE TABLE KELVO.T (A VARCHAR(40), B VARCHAR(2))"},
    {"CREATE VIEW", "CREATE VIEW KELVO_FIS.V_EMPRESA AS SELECT CODIGO_EMPRESA FROM KELVO_FIS.EMPRESA",
     "CREATE VIEW \"KELVO_FIS.V_EMPRESA\" AS SELECT CODIGO_EMPRESA FROM \"KELVO_FIS.EMPRESA\"", {},
     "CREATE VIEW KELVO_FIS.V_EMPRESA AS SELECT CODIGO_EMPRESA FROM KELVO_FIS.EMPRESA"},
    {"CREATE INDEX", "CREATE UNIQUE INDEX KELVO_FIS.IX_EMPRESA ON KELVO_FIS.EMPRESA (CODIGO_EMPRESA)",
     "CREATE UNIQUE INDEX \"KELVO_FIS.IX_EMPRESA\" ON \"KELVO_FIS.EMPRESA\" (CODIGO_EMPRESA)", {},
     "CREATE UNIQUE INDEX IX_EMPRESA ON KELVO_FIS.EMPRESA (CODIGO_EMPRESA)"},
    {"global temporary table becomes a TEMP table",
     "CREATE GLOBAL TEMPORARY TABLE KELVO.CLAUSULA_IN (CHAVE NUMBER(10), NUMERO NUMBER) ON COMMIT PRESERVE ROWS",
     "CREATE TEMP TABLE \"KELVO.CLAUSULA_IN\" (CHAVE NUMBER(10), NUMERO NUMBER)", {},
     "CREATE TEMP TABLE KELVO__CLAUSULA_IN (CHAVE NUMERIC(10), NUMERO NUMERIC) ON COMMIT PRESERVE ROWS"},
    {"ALTER TABLE ADD of one column in parentheses", "ALTER TABLE KELVO_FIS.APURACAO ADD (OBS VARCHAR2(200) DEFAULT SYSDATE)",
     "ALTER TABLE \"KELVO_FIS.APURACAO\" ADD OBS VARCHAR2(200) DEFAULT (kelvo_sysdate())", {},
     "ALTER TABLE KELVO_FIS.APURACAO ADD OBS VARCHAR(200) DEFAULT (KELVO_ENGINE.SYSDATE())"},
    {"ALTER TABLE ADD without parentheses", "ALTER TABLE KELVO.T ADD B NUMBER(1) DEFAULT 0",
     "ALTER TABLE \"KELVO.T\" ADD B NUMBER(1) DEFAULT 0", {},
     "ALTER TABLE KELVO.T ADD B NUMERIC(1) DEFAULT 0"},
    {"national-character literal is a plain text", "SELECT N'Ação', N 'x' FROM DUAL", "SELECT 'Ação', N 'x' FROM DUAL", {},
     "SELECT 'Ação', N 'x' FROM DUAL"},
    {"TRUNCATE TABLE empties the table", "TRUNCATE TABLE KELVO.CLAUSULA_IN", "DELETE FROM \"KELVO.CLAUSULA_IN\"", {},
     "DELETE FROM KELVO.CLAUSULA_IN"},
    // Oracle's + and - know dates; SQLite's do not: every binary + and - becomes a call.
    {"binary plus and minus become date-aware calls", "SELECT a + b, a - b, a+b-c FROM T",
     "SELECT KELVO_ADD(A, B), KELVO_SUB(A, B), KELVO_SUB(KELVO_ADD(A,B),C) FROM T", {},
     "SELECT A + B, A - B, A+B-C FROM T"},
    {"multiplication and division bind tighter than plus and minus",
     "SELECT a + b * c, a * b - c, d + 1/24, a - b / c * e FROM T",
     "SELECT KELVO_ADD(A, B * C), KELVO_SUB(A * B, C), KELVO_ADD(D, 1* 1.0 /24), KELVO_SUB(A, B * 1.0 / C * E) "
     "FROM T", {},
     "SELECT A + B * C, A * B - C, D + 1::NUMERIC* 1.0 /24::NUMERIC, A - B * 1.0 / C * E FROM T"},
    {"plus and minus group from the left", "SELECT a - b - c, a - b + c, dt_fim - dt_ini + 1 dias FROM T",
     "SELECT KELVO_SUB(KELVO_SUB(A, B), C), KELVO_ADD(KELVO_SUB(A, B), C), KELVO_ADD(KELVO_SUB(DT_FIM, DT_INI), "
     "1) DIAS FROM T",
     {},
     "SELECT A - B - C, A - B + C, DT_FIM - DT_INI + 1::NUMERIC DIAS FROM T"},
    {"a unary sign stays a sign", "SELECT -a + b, a * -1, - -a, a - -1, -(a - b) FROM T",
     "SELECT KELVO_ADD(-A, B), A * -1, - -A, KELVO_SUB(A, -1), -(KELVO_SUB(A, B)) FROM T", {},
     "SELECT -A + B, A * -1::NUMERIC, - -A, A - -1::NUMERIC, -(A - B) FROM T"},
    {"signs after keywords, commas, parentheses and comparisons are no operators",
     "SELECT -1, +2 FROM T WHERE -A > -2 AND B IN (-1, +2) OR NOT C = -D AND E <= -1 AND F <> +G",
     "SELECT -1, +2 FROM T WHERE -A > -2 AND B IN (-1, +2) OR NOT C = -D AND E <= -1 AND F <> +G", {},
     "SELECT -1::NUMERIC, +2::NUMERIC FROM T WHERE -A > -2::NUMERIC AND B IN (-1::NUMERIC, +2::NUMERIC) OR NOT C = -D AND E <= -1::NUMERIC AND F <> +G"},
    {"parentheses are operands and hold their own expressions",
     "SELECT d - (d2 + 1), (a + b) * (c - d), ((a - 1)) FROM T",
     "SELECT KELVO_SUB(D, (KELVO_ADD(D2, 1))), (KELVO_ADD(A, B)) * (KELVO_SUB(C, D)), ((KELVO_SUB(A, 1))) FROM T", {},
     "SELECT D - (D2 + 1::NUMERIC), (A + B) * (C - D), ((A - 1::NUMERIC)) FROM T"},
    {"BETWEEN bounds are expressions, its AND no condition",
     "SELECT * FROM T WHERE X BETWEEN a - 1 AND b + 1 AND Y NOT BETWEEN -1 AND c - 2",
     "SELECT * FROM T WHERE X BETWEEN KELVO_SUB(A, 1) AND KELVO_ADD(B, 1) AND Y NOT BETWEEN -1 AND KELVO_SUB(C, 2)", {},
     "SELECT * FROM T WHERE X BETWEEN A - 1::NUMERIC AND B + 1::NUMERIC AND Y NOT BETWEEN -1::NUMERIC AND C - 2::NUMERIC"},
    {"CASE branches are expressions and CASE is an operand",
     "SELECT CASE WHEN a - 1 > 0 THEN b + 1 ELSE c END, CASE x WHEN 1 THEN -1 END - 1 FROM T",
     "SELECT CASE WHEN KELVO_SUB(A, 1) > 0 THEN KELVO_ADD(B, 1) ELSE C END, KELVO_SUB(CASE X WHEN 1 THEN -1 END, "
     "1) FROM T",
     {},
     "SELECT CASE WHEN A - 1::NUMERIC > 0 THEN B + 1::NUMERIC ELSE C END, CASE X WHEN 1 THEN -1::NUMERIC END - 1::NUMERIC FROM T"},
    {"nested CASE",
     "SELECT CASE WHEN a = 1 THEN CASE WHEN b > 0 THEN b - 1 END ELSE a + 1 END + 2 FROM T",
     "SELECT KELVO_ADD(CASE WHEN A = 1 THEN CASE WHEN B > 0 THEN KELVO_SUB(B, 1) END ELSE KELVO_ADD(A, 1) END, 2) "
     "FROM T",
     {},
     "SELECT CASE WHEN A = 1 THEN CASE WHEN B > 0 THEN B - 1::NUMERIC END ELSE A + 1::NUMERIC END + 2::NUMERIC FROM T"},
    {"function arguments are expressions and calls are operands",
     "SELECT f(a + 1, b - 2), NVL(a, 0) + 1, COUNT(*) - 1, MAX(a) * 2 + 1 FROM T",
     "SELECT F(KELVO_ADD(A, 1), KELVO_SUB(B, 2)), KELVO_ADD(NVL(A, 0), 1), KELVO_SUB(COUNT(*), 1), "
     "KELVO_ADD(MAX(A) * 2, 1) FROM T",
     {},
     "SELECT F(A + 1::NUMERIC, B - 2::NUMERIC), KELVO_ENGINE.NVL(A, 0) + 1::NUMERIC, COUNT(*) - 1::NUMERIC, MAX(A) * 2::NUMERIC + 1::NUMERIC FROM T"},
    {"a subquery is an operand", "SELECT (SELECT MAX(d) FROM t) + 1 FROM DUAL WHERE EXISTS (SELECT 1 FROM U WHERE U.A = 1 - 1)",
     "SELECT KELVO_ADD((SELECT MAX(D) FROM T), 1) FROM DUAL WHERE EXISTS (SELECT 1 FROM U WHERE U.A = "
     "KELVO_SUB(1, 1))", {},
     "SELECT (SELECT MAX(D) FROM T) + 1::NUMERIC FROM DUAL WHERE EXISTS (SELECT 1 FROM U WHERE U.A = 1::NUMERIC - 1::NUMERIC)"},
    {"plus and minus in strings, quoted names and comments are untouched",
     "SELECT 'a + b - c' \"x-y\", A /* 1 + 2 */ FROM T -- 3 - 4",
     "SELECT 'a + b - c' \"x-y\", A /* 1 + 2 */ FROM T -- 3 - 4", {},
     "SELECT 'a + b - c' \"X-Y\", A /* 1 + 2 */ FROM T -- 3 - 4"},
    {"a comment before the operator stays", "SELECT A -- first\n- B /* x */ + C FROM T",
     "SELECT KELVO_ADD(KELVO_SUB(A -- first\n, B) /* x */ , C) FROM T", {},
     "SELECT A -- first\n- B /* x */ + C FROM T"},
    {"the sign of an exponent belongs to the number", "SELECT 1e-5 - 1E+3, 2.5E-1+1 FROM DUAL",
     "SELECT KELVO_SUB(1e-5, 1E+3), KELVO_ADD(2.5E-1,1) FROM DUAL", {},
     "SELECT 1e-5 - 1E+3, 2.5E-1+1::NUMERIC FROM DUAL"},
    {"a literal operand of arithmetic is typed as Oracle types it where the backend would not: a whole number a "
     "NUMBER, NULL and '' a NULL NUMBER, a text a text; elsewhere a literal stays as written",
     "SELECT NULL - NULL, '' + 1, '5' + 1, 100000 * 100000, A - 1.5, 'a' || NULL, SUBSTR(A, 1, 2) FROM T "
     "WHERE B = 1 AND C IS NULL ORDER BY 1",
     "SELECT KELVO_SUB(NULL, NULL), KELVO_ADD(NULL, 1), KELVO_ADD('5', 1), 100000 * 100000, KELVO_SUB(A, 1.5), "
     "KELVO_CONCAT('a', NULL), SUBSTR(A, 1, 2) FROM T WHERE B = 1 AND C IS NULL ORDER BY 1",
     {},
     "SELECT CAST(NULL AS NUMERIC) - CAST(NULL AS NUMERIC), CAST(NULL AS NUMERIC) + 1::NUMERIC, '5'::TEXT + "
     "1::NUMERIC, 100000::NUMERIC * 100000::NUMERIC, A - 1.5, 'a' || NULL, KELVO_ENGINE.SUBSTR(A, 1, 2) FROM T "
     "WHERE B = 1 AND C IS NULL ORDER BY 1"},
    {"names, schema columns, parameters, clock, date literals and package functions as operands",
     "SELECT E.A + KELVO_FIS.EMPRESA.B - :P, TRUNC(SYSDATE) - 1, DATE '2024-01-31' + 1, "
     "KELVO.PKG_KELVO.GET_EMPRESA + 1, SQ_X.NEXTVAL - 1, EXTRACT(YEAR FROM d) - 1 FROM KELVO_FIS.EMPRESA E",
     "SELECT KELVO_SUB(KELVO_ADD(E.A, \"KELVO_FIS.EMPRESA\".B), ?1), KELVO_SUB(TRUNC(kelvo_sysdate()), 1), "
     "KELVO_ADD('2024-01-31 00:00:00', 1), KELVO_ADD(KELVO__PKG_KELVO__GET_EMPRESA(), 1), "
     "KELVO_SUB(kelvo_nextval('SQ_X'), 1), KELVO_SUB(EXTRACT('YEAR', D), 1) FROM \"KELVO_FIS.EMPRESA\" E",
     {"P"},
     "SELECT E.A + KELVO_FIS.EMPRESA.B - $1, KELVO_ENGINE.TRUNC(KELVO_ENGINE.SYSDATE()) - 1::NUMERIC, TIMESTAMP "
     "'2024-01-31 00:00:00' + 1::NUMERIC, KELVO.PKG_KELVO__GET_EMPRESA() + 1::NUMERIC, NEXTVAL('SQ_X') - 1::NUMERIC, "
     "KELVO_ENGINE.EXTRACT_FIELD('YEAR', D) - 1::NUMERIC FROM KELVO_FIS.EMPRESA E"},
    {"concatenation groups with plus and minus, as in Oracle",
     "SELECT 'a' || 1 + 2, a + b || c, a || b - c || d FROM T",
     "SELECT KELVO_ADD(KELVO_CONCAT('a', 1), 2), KELVO_CONCAT(KELVO_ADD(A, B), C), "
     "KELVO_CONCAT(KELVO_SUB(KELVO_CONCAT(A, B), C), D) FROM T", {},
     "SELECT ('a' || 1::NUMERIC) + 2::NUMERIC, A + B || C, (A || B) - C || D FROM T"},
    {"a run of || is one concatenation, a product beside it one of its arguments",
     "SELECT 'n=' || 2 * 3, a * b || c, a || -b * c || d, a || b * c + 1 FROM T",
     "SELECT KELVO_CONCAT('n=', 2 * 3), KELVO_CONCAT(A * B, C), KELVO_CONCAT(A, -B * C, D), "
     "KELVO_ADD(KELVO_CONCAT(A, B * C), 1) FROM T", {},
     "SELECT 'n=' || 2::NUMERIC * 3::NUMERIC, A * B || C, A || -B * C || D, (A || B * C) + 1::NUMERIC FROM T"},
    {"the empty text is NULL", "SELECT '', N'', 'it''s', '''' FROM T WHERE A = '' OR B || '' IS NULL",
     "SELECT NULL, NULL, 'it''s', '''' FROM T WHERE A = NULL OR KELVO_CONCAT(B, NULL) IS NULL", {},
     "SELECT NULL, NULL, 'it''s', '''' FROM T WHERE A = NULL OR B || NULL IS NULL"},
    {"plus and minus in UPDATE, INSERT and conditions",
     "UPDATE KELVO.T T SET T.A = T.A + 1, B = :data_inicial - 1 WHERE T.D <= :data_final + 1 AND T.E - 1 IS NULL",
     "UPDATE \"KELVO.T\" AS T SET A = KELVO_ADD(T.A, 1), B = KELVO_SUB(?1, 1) WHERE T.D <= KELVO_ADD(?2, 1) AND "
     "KELVO_SUB(T.E, 1) IS NULL",
     {"DATA_INICIAL", "DATA_FINAL"},
     "UPDATE KELVO.T AS T SET A = T.A + 1::NUMERIC, B = $1 - 1::NUMERIC WHERE T.D <= $2 + 1::NUMERIC AND T.E - 1::NUMERIC IS NULL"},
    {"plus and minus in inserted values", "INSERT INTO KELVO.T (A, B) VALUES (:A + 1, -2)",
     "INSERT INTO \"KELVO.T\" (A, B) VALUES (KELVO_ADD(?1, 1), -2)", {"A"},
     "INSERT INTO KELVO.T (A, B) VALUES ($1 + 1::NUMERIC, -2::NUMERIC)"},
    {"a column default with arithmetic is parenthesised around the call",
     "CREATE TABLE KELVO.T (A DATE DEFAULT SYSDATE + 1, B NUMBER DEFAULT -1, C NUMBER(15,2) DEFAULT 0)",
     "CREATE TABLE \"KELVO.T\" (A DATE DEFAULT (KELVO_ADD(kelvo_sysdate(), 1)), B NUMBER DEFAULT -1, C "
     "NUMBER(15,2) DEFAULT 0)",
     {},
     "CREATE TABLE KELVO.T (A TIMESTAMP(0) DEFAULT (KELVO_ENGINE.SYSDATE() + 1::NUMERIC), B NUMERIC DEFAULT -1::NUMERIC, C "
     "NUMERIC(15,2) DEFAULT 0)"},
    {"analytic and ordered-set calls are one operand with their OVER and WITHIN GROUP",
     "SELECT SUM(a) OVER (PARTITION BY b ORDER BY c - 1) - 1, LISTAGG(a, ',') WITHIN GROUP (ORDER BY b) || 'x' FROM T",
     "SELECT KELVO_SUB(SUM(A) OVER (PARTITION BY B ORDER BY KELVO_SUB(C, 1)), 1), KELVO_CONCAT(KELVO_LISTAGG(TO_CHAR(A), ',', B, 0), 'x') FROM T",
     {},
     "SELECT SUM(A) OVER (PARTITION BY B ORDER BY C - 1::NUMERIC) - 1::NUMERIC, STRING_AGG(KELVO_ENGINE.TO_CHAR(A), ',' ORDER BY B) "
     "|| 'x' FROM T"},
    {"quoted names and national texts as operands", "SELECT T.\"Valor\" + 1, \"Total\" - 1, N'a' || 1 + 2 FROM T",
     "SELECT KELVO_ADD(T.\"Valor\", 1), KELVO_SUB(\"Total\", 1), KELVO_ADD(KELVO_CONCAT('a', 1), 2) FROM T", {},
     "SELECT T.\"vALOR\" + 1::NUMERIC, \"tOTAL\" - 1::NUMERIC, ('a' || 1::NUMERIC) + 2::NUMERIC FROM T"},
    {"a plus without its right operand is left for SQLite to report", "SELECT A + FROM T", "SELECT A + FROM T", {},
     "SELECT A + FROM T"},
    {"DECODE is the CASE it stands for where the backend lacks it, two NULLs being equal",
     "SELECT DECODE(a, 1, 'um', NULL, 'nada', 'outro'), decode(NVL(b, 0) + 1, :p, c) FROM T",
     "SELECT DECODE(A, 1, 'um', NULL, 'nada', 'outro'), DECODE(KELVO_ADD(NVL(B, 0), 1), ?1, C) FROM T", {"P"},
     "SELECT CASE WHEN (A) IS NOT DISTINCT FROM (1) THEN 'um' WHEN (A) IS NOT DISTINCT FROM (NULL) THEN 'nada' "
     "ELSE 'outro' END, CASE WHEN (KELVO_ENGINE.NVL(B, 0) + 1::NUMERIC) IS NOT DISTINCT FROM ($1) THEN C END FROM T"},
    {"TRIM with FROM becomes LTRIM, RTRIM or TRIM of the text and the character",
     "SELECT TRIM(LEADING '0' FROM a), TRIM(TRAILING ' ' FROM b), TRIM(BOTH 'x' FROM c), TRIM('x' FROM d), "
     "TRIM(LEADING FROM e), trim(both from f), TRIM(g) FROM T",
     "SELECT LTRIM(A, '0'), RTRIM(B, ' '), TRIM(C, 'x'), TRIM(D, 'x'), LTRIM(E, ' '), TRIM(F, ' '), TRIM(G) FROM T", {},
     "SELECT KELVO_ENGINE.LTRIM(A, '0'), KELVO_ENGINE.RTRIM(B, ' '), KELVO_ENGINE.TRIM(C, 'x'), "
     "KELVO_ENGINE.TRIM(D, 'x'), KELVO_ENGINE.LTRIM(E, ' '), KELVO_ENGINE.TRIM(F, ' '), KELVO_ENGINE.TRIM(G) FROM T"},
    {"TRIM FROM with expressions, parameters and arithmetic around it",
     "SELECT TRIM(LEADING :c FROM SUBSTR(a, 1, 3) || b), TRIM(LEADING '0' FROM a) + 1, TRIM((SELECT MAX(x) FROM u)), "
     "TRIM(TRAILING '''' FROM a - 1) FROM T",
     "SELECT LTRIM(KELVO_CONCAT(SUBSTR(A, 1, 3), B), ?1), KELVO_ADD(LTRIM(A, '0'), 1), TRIM((SELECT MAX(X) FROM U)), "
     "RTRIM(KELVO_SUB(A, 1), '''') FROM T",
     {"C"},
     "SELECT KELVO_ENGINE.LTRIM(KELVO_ENGINE.SUBSTR(A, 1, 3) || B, $1), KELVO_ENGINE.LTRIM(A, '0') + 1::NUMERIC, "
     "KELVO_ENGINE.TRIM((SELECT MAX(X) FROM U)), KELVO_ENGINE.RTRIM(A - 1::NUMERIC, '''') FROM T"},
    {"LISTAGG WITHIN GROUP becomes the engine's ordered aggregate, the key after the values",
     "SELECT LISTAGG(codigo, ',') WITHIN GROUP (ORDER BY codigo) a, LISTAGG(nome || :s) WITHIN GROUP (ORDER BY n "
     "+ 1 DESC) b "
     "FROM T GROUP BY g",
     "SELECT KELVO_LISTAGG(TO_CHAR(CODIGO), ',', CODIGO, 0) A, KELVO_LISTAGG(TO_CHAR(KELVO_CONCAT(NOME, ?1)), NULL, KELVO_ADD(N, 1), 1) B FROM T GROUP BY G",
     {"S"},
     "SELECT STRING_AGG(KELVO_ENGINE.TO_CHAR(CODIGO), ',' ORDER BY CODIGO) A, STRING_AGG(KELVO_ENGINE.TO_CHAR(NOME "
     "|| $1), NULL ORDER BY N + 1::NUMERIC DESC) B FROM T GROUP BY G"},
    {"LIKE without ESCAPE has no escape character: a literal pattern stays a plain LIKE, its backslashes doubled "
     "where the backend's LIKE escapes with one, and another pattern goes with no escape there",
     "SELECT A FROM T WHERE A LIKE 'a%' AND B LIKE 'c:\\d\\%' AND C NOT LIKE :p AND D LIKE '%' || :q || '%' "
     "AND E LIKE '' ORDER BY 1",
     "SELECT A FROM T WHERE A LIKE 'a%' AND B LIKE 'c:\\d\\%' AND C NOT LIKE ?1 AND D LIKE KELVO_CONCAT('%', ?2, "
     "'%') AND E LIKE NULL ORDER BY 1",
     {"P", "Q"},
     "SELECT A FROM T WHERE A LIKE 'a%' AND B LIKE 'c:\\\\d\\\\%' AND C NOT LIKE $1 ESCAPE '' AND D LIKE '%' || $2 "
     "|| '%' ESCAPE '' AND E LIKE NULL ORDER BY 1"},
    {"LIKE with ESCAPE takes the pattern through the server's check of what may follow the escape",
     "SELECT CASE WHEN A LIKE '50!%' ESCAPE '!' THEN 1 END, B FROM T WHERE NVL(B, 'x') NOT LIKE :p || '%' ESCAPE :e",
     "SELECT CASE WHEN A LIKE '50!%' ESCAPE '!' THEN 1 END, B FROM T WHERE NVL(B, 'x') NOT LIKE KELVO_CONCAT(?1, "
     "'%') ESCAPE ?2",
     {"P", "E"},
     "SELECT CASE WHEN A LIKE KELVO_ENGINE.LIKE_PATTERN('50!%', '!') THEN 1 END, B FROM T WHERE "
     "KELVO_ENGINE.NVL(B, 'x') NOT LIKE KELVO_ENGINE.LIKE_PATTERN($1 || '%', $2)"},
    {"INSERT stores each value of a bounded NUMBER column through the rounding function, on SQLite alone",
     "INSERT INTO KELVO_FIS.VALORES (NOME, VALOR, ID) VALUES (:N, :V + 1, 7)",
     "INSERT INTO \"KELVO_FIS.VALORES\" (NOME, VALOR, ID) VALUES (?1, KELVO_NUMBER(KELVO_ADD(?2, 1), 15, 2, "
     "'KELVO_FIS.VALORES.VALOR'), KELVO_NUMBER(7, 9, 0, 'KELVO_FIS.VALORES.ID'))",
     {"N", "V"},
     "INSERT INTO KELVO_FIS.VALORES (NOME, VALOR, ID) VALUES ($1, $2 + 1::NUMERIC, 7)"},
    {"INSERT without columns stores by the table's order", "INSERT INTO KELVO_FIS.VALORES VALUES (1, 'a', 2.555)",
     "INSERT INTO \"KELVO_FIS.VALORES\" VALUES (KELVO_NUMBER(1, 9, 0, 'KELVO_FIS.VALORES.ID'), 'a', "
     "KELVO_NUMBER(2.555, 15, 2, 'KELVO_FIS.VALORES.VALOR'))",
     {},
     "INSERT INTO KELVO_FIS.VALORES VALUES (1, 'a', 2.555)"},
    {"INSERT of a query stores its columns through a named subquery",
     "INSERT INTO KELVO_FIS.VALORES (ID, VALOR) SELECT ID + 1, VALOR / 3 FROM KELVO_FIS.VALORES UNION ALL SELECT 1, 2 "
     "FROM DUAL",
     "INSERT INTO \"KELVO_FIS.VALORES\" (ID, VALOR) WITH KELVO_STORED(KELVO_STORED_1, KELVO_STORED_2) AS (SELECT "
     "KELVO_ADD(ID, 1), VALOR * 1.0 / 3 FROM \"KELVO_FIS.VALORES\" UNION ALL SELECT 1, 2 FROM DUAL) SELECT "
     "KELVO_NUMBER(KELVO_STORED_1, 9, 0, 'KELVO_FIS.VALORES.ID'), KELVO_NUMBER(KELVO_STORED_2, 15, 2, "
     "'KELVO_FIS.VALORES.VALOR') FROM KELVO_STORED",
     {},
     "INSERT INTO KELVO_FIS.VALORES (ID, VALOR) SELECT ID + 1::NUMERIC, VALOR * 1.0 / 3::NUMERIC FROM "
     "KELVO_FIS.VALORES UNION ALL SELECT 1, 2 FROM DUAL"},
    {"UPDATE stores each assigned value, a row value by its columns",
     "UPDATE KELVO_FIS.VALORES v SET v.VALOR = v.VALOR * 1.1, NOME = 'b', (ID, VALOR) = (SELECT 1, 2 FROM DUAL) "
     "WHERE v.ID = :ID RETURNING VALOR",
     "UPDATE \"KELVO_FIS.VALORES\" AS V SET VALOR = KELVO_NUMBER(v.VALOR * 1.1, 15, 2, 'KELVO_FIS.VALORES.VALOR'), "
     "NOME = 'b', (ID, VALOR) = (WITH KELVO_STORED(KELVO_STORED_1, KELVO_STORED_2) AS (SELECT 1, 2 FROM DUAL) SELECT "
     "KELVO_NUMBER(KELVO_STORED_1, 9, 0, 'KELVO_FIS.VALORES.ID'), KELVO_NUMBER(KELVO_STORED_2, 15, 2, "
     "'KELVO_FIS.VALORES.VALOR') FROM KELVO_STORED) WHERE v.ID = ?1 RETURNING VALOR",
     {"ID"},
     "UPDATE KELVO_FIS.VALORES AS V SET VALOR = v.VALOR * 1.1, NOME = 'b', (ID, VALOR) = (SELECT 1, 2 FROM DUAL) "
     "WHERE v.ID = $1 RETURNING VALOR"},
};

// GoogleTest finds this overload through the namespace of RewriteCase, so the two must stay in the
// same one. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const RewriteCase& c, std::ostream* os)
{
    *os << c.rule;
}

// Needs no set-up of its own: the adapter works on text, and the catalog is a local of the test
// body.
class RewriteTest : public ::testing::TestWithParam<RewriteCase> {};

// Adapts each statement three times: with no dialect given, with SQLite's and with PostgreSQL's.
// The checks are EXPECT, not ASSERT, so one run shows all the differences of a row; a change in
// the shared analysis then appears on both backends, and a change in one dialect on that side
// alone.
TEST_P(RewriteTest, RewritesOracleForEachBackend)
{
    const RewriteCase& c = GetParam();
    FakeCatalog catalog;
    // The shortest call, without a dialect. It has to accept each statement of the table: a
    // db::SqlError would escape the body and fail the row.
    const db::AdaptedSql adapted = db::adaptSql(c.oracle, catalog);
    // Among the reasons behind the expected text: SQLite divides integers by truncating, so 7 / 2
    // goes out as 7 * 1.0 / 2 and gives 3.5 as in Oracle. Oracle takes the empty text for NULL, so
    // '' is written as NULL. SQLite allows no qualifier on an assigned column, so SET T.A = T.B
    // becomes SET A = T.B, the value keeping its own.
    EXPECT_EQ(adapted.sql, c.sqlite) << c.rule;
    // The order matters as much as the names, because callers bind by position: exchanged entries
    // would send each value to the wrong placeholder.
    EXPECT_EQ(adapted.paramNames, c.params) << c.rule;
    // The same statement and catalog with the dialect named; an equal text shows that the default
    // argument and sqliteDialect() lead to the same rewriting.
    const db::AdaptedSql sqlite = db::adaptSql(c.oracle, catalog, db::sqliteDialect());
    EXPECT_EQ(sqlite.sql, c.sqlite) << "SQLite's dialect is the default: " << c.rule;
    // PostgreSQL has real schemas, so KELVO_FIS.EMPRESA stays a qualified name and only the
    // package part is joined to the routine: KELVO.PKG_KELVO.GET_EMPRESA becomes
    // KELVO.PKG_KELVO__GET_EMPRESA(). An index name loses its schema, since an index is created in
    // the schema of its table, and a temporary table gets KELVO__CLAUSULA_IN, since it cannot be
    // put in a named schema.
    const db::AdaptedSql server = db::adaptSql(c.oracle, catalog, db::postgresqlDialect());
    // Subqueries in FROM without an alias are numbered KELVO_SUBQUERY_1, 2, 3 through the whole
    // statement, nested ones included, and those that have an alias take no number. PostgreSQL's
    // LIKE treats the backslash as escape even without ESCAPE, where Oracle has none: a literal
    // pattern gets its backslashes doubled, and a pattern computed at run time gets ESCAPE ''.
    // Dropping either would change which rows match.
    EXPECT_EQ(server.sql, c.postgresql) << c.rule;
    // Both dialects must number the parameters alike, ?1 and $1 for the same name, so one list of
    // values serves either backend.
    EXPECT_EQ(server.paramNames, c.params) << c.rule;
}

// Without a name generator the tests are numbered by their place in the table, so a new row in the
// middle shifts the numbers after it. The rule printed with a failure is the steadier way to find
// a row.
INSTANTIATE_TEST_SUITE_P(Rules, RewriteTest, ::testing::ValuesIn(rewriteCases));

// Covers the one rewriting that moves work out of the SQL text: the placeholder stays bare and its
// precision and scale go into storedParams. Both halves must agree, since a bare placeholder
// without an entry would be stored unrounded.
TEST(AdaptSql, LeavesAParameterStoredWholeInARowOfValuesForTheDriverToRound)
{
    // :V is the whole value of VALOR in a row of VALUES: SQLite's driver rounds it as it is bound.
    // :N is no number's, :I is stored in two places (one value bound for both), :W is computed on,
    // and an UPDATE may write no row: these stay in the text's own storing.
    FakeCatalog catalog;
    const db::AdaptedSql insert = db::adaptSql(
        "INSERT INTO KELVO_FIS.VALORES (ID, NOME, VALOR) VALUES (:I, :N, :V), (:I, 'b', :W + 1)", catalog);
    // Compare ?3 with the rest: ID is wrapped in both rows with precision 9 and scale 0, NOME is
    // no number column and needs nothing, and :W + 1 is a computed value that does not exist until
    // the statement runs, so the call around it has to do the rounding.
    EXPECT_EQ(insert.sql, "INSERT INTO \"KELVO_FIS.VALORES\" (ID, NOME, VALOR) VALUES (KELVO_NUMBER(?1, 9, 0, "
                          "'KELVO_FIS.VALORES.ID'), ?2, ?3), (KELVO_NUMBER(?1, 9, 0, 'KELVO_FIS.VALORES.ID'), 'b', "
                          "KELVO_NUMBER(KELVO_ADD(?4, 1), 15, 2, 'KELVO_FIS.VALORES.VALOR'))");
    // An ASSERT, because the lines below read element 0 and must not run on an empty list.
    ASSERT_EQ(insert.storedParams.size(), 1u);
    // Counts from 0, as paramNames does: 2 is the third name, V, which the text shows as ?3. A
    // driver that binds from 1 has to add one.
    EXPECT_EQ(insert.storedParams[0].index, 2u);
    EXPECT_EQ(insert.storedParams[0].precision, 15);
    EXPECT_EQ(insert.storedParams[0].scale, 2);
    // The same column name that KELVO_NUMBER receives as its last argument when the rounding stays
    // in the text, so both ways identify the column alike.
    EXPECT_EQ(insert.storedParams[0].column, "KELVO_FIS.VALORES.VALOR");
    // The table in capitals with its schema, without the quotes it has in the SQL, and listed
    // once. KELVO_NUMBER's text arguments add no names.
    EXPECT_EQ(insert.objectNames, std::vector<std::string>{"KELVO_FIS.VALORES"});
    // The same column and a parameter that is again the whole value, but in an UPDATE. The result
    // must be the call in the text and an empty list; with both present the value would be rounded
    // twice.
    const db::AdaptedSql update = db::adaptSql("UPDATE KELVO_FIS.VALORES SET VALOR = :V WHERE ID = 1", catalog);
    EXPECT_EQ(update.sql, "UPDATE \"KELVO_FIS.VALORES\" SET VALOR = KELVO_NUMBER(?1, 15, 2, 'KELVO_FIS.VALORES.VALOR') "
                          "WHERE ID = 1");
    EXPECT_TRUE(update.storedParams.empty());
    // The server's NUMERIC(p,s) rounds: nothing is left to its driver.
    const db::AdaptedSql server = db::adaptSql("INSERT INTO KELVO_FIS.VALORES (VALOR) VALUES (:V)", catalog,
                                               db::postgresqlDialect());
    // No call and no entry: PostgreSQL rounds to the column's declared scale by itself when it
    // stores a NUMERIC(p,s).
    EXPECT_EQ(server.sql, "INSERT INTO KELVO_FIS.VALORES (VALOR) VALUES ($1)");
    EXPECT_TRUE(server.storedParams.empty());
}

// Looks at what the adapter reports beside the SQL. A temporary table exists for one connection,
// so a caller has to learn from the flag that the statement must be repeated on each connection,
// and from objectName which table it concerns.
TEST(AdaptSql, MarksOnlyGlobalTemporaryTablesAsPerConnection)
{
    FakeCatalog catalog;
    // Both dialects are tried because the answer comes from the Oracle statement, not from the
    // text written for the backend.
    for (const db::SqlDialect* dialect : {&db::sqliteDialect(), &db::postgresqlDialect()}) {
        const db::AdaptedSql adapted = db::adaptSql(
            "CREATE GLOBAL TEMPORARY TABLE kelvo.clausula_in (A NUMBER) ON COMMIT PRESERVE ROWS", catalog, *dialect);
        EXPECT_TRUE(adapted.temporaryTable) << dialect->name;
        // The name is the Oracle one in capitals even though the source is in small letters. It is
        // the same for both dialects, although the SQL itself says "KELVO.CLAUSULA_IN" for SQLite
        // and KELVO__CLAUSULA_IN for PostgreSQL.
        EXPECT_EQ(adapted.objectName, "KELVO.CLAUSULA_IN") << dialect->name;
    }
    // A table without a schema is marked in the same way; the flag does not depend on a qualified
    // name.
    EXPECT_TRUE(db::adaptSql("CREATE GLOBAL TEMPORARY TABLE X (A NUMBER) ON COMMIT PRESERVE ROWS", catalog).temporaryTable);
    // The created name is quoted even without a schema, and the ON COMMIT clause disappears:
    // SQLite has no such clause, and its temporary tables keep their rows after a commit anyway.
    EXPECT_EQ(db::adaptSql("CREATE GLOBAL TEMPORARY TABLE X (A NUMBER) ON COMMIT PRESERVE ROWS", catalog).sql,
              "CREATE TEMP TABLE \"X\" (A NUMBER)");
    // An ordinary table and a query must leave the flag false, otherwise a caller would treat a
    // permanent table as one that each connection has to create.
    EXPECT_FALSE(db::adaptSql("CREATE TABLE KELVO.X (A NUMBER)", catalog).temporaryTable);
    EXPECT_FALSE(db::adaptSql("SELECT 1 FROM DUAL", catalog).temporaryTable);
}

// Edge cases at the end of the input, where a scanner that looks for one more character or a
// closing line break could lose text.
TEST(AdaptSql, KeepsLineCommentAtEndOfText)
{
    FakeCatalog catalog;
    // The comment ends with the text, without a line break. It must be kept whole, and :B inside
    // it stays as it is instead of becoming ?2.
    EXPECT_EQ(db::adaptSql("SELECT :A FROM DUAL -- last :B", catalog).sql, "SELECT ?1 FROM DUAL -- last :B");
    // An empty statement is no error: it gives an empty text back, not a refusal.
    EXPECT_EQ(db::adaptSql("", catalog).sql, "");
}

// These two functions give the names by themselves, for code that creates or registers things
// outside an adapted statement. They must agree with what adaptSql writes, or a table would not be
// found and a registered function would not be called.
TEST(AdaptSql, NamesObjectsAndRoutinesForSqlite)
{
    // The whole dotted name goes inside one pair of quotes. Quoting each part would make SQLite
    // read a database name and a table name.
    EXPECT_EQ(db::sqliteObjectName("kelvo_fis.Empresa"), "\"KELVO_FIS.EMPRESA\"");
    // A name without a schema is quoted as well, so the result can be put into a statement without
    // asking which kind it was.
    EXPECT_EQ(db::sqliteObjectName("DUAL"), "\"DUAL\"");
    // Dots become double underscores and no quotes are added, so the result can be used directly
    // as the name given to sqlite3_create_function, as the tests on a real database do with this
    // very routine.
    EXPECT_EQ(db::sqliteRoutineName("kelvo.pkg_kelvo.get_empresa"), "KELVO__PKG_KELVO__GET_EMPRESA");
    // A function outside a package has two parts and so one separator; the number of parts is not
    // fixed.
    EXPECT_EQ(db::sqliteRoutineName("KELVO.FN_FORMATA"), "KELVO__FN_FORMATA");
}

// One statement the adapter must reject. There is no expected SQL, because a refusal gives none:
// it comes as an exception that carries the cause and the statement.
struct RefusalCase {
    // Also the expected value of the error's statement(), so it serves as input and as result.
    const char* oracle;
    const char* messagePart; // the construct the message must name
};

// Three kinds of refusal stand here. Some rows use Oracle syntax with no rewriting, such as ROWNUM
// or MERGE; some are malformed, such as an open quote or a second statement; some depend on the
// catalog, such as a routine that is not registered or a procedure used as a function. When a
// statement holds two such constructs the first one is named: START WITH ... CONNECT BY reports
// START WITH. The message uses a normal spelling, so ( + ) with spaces is reported as (+).
const RefusalCase refusalCases[] = {
    {"SELECT A.X, B.Y FROM A, B WHERE A.ID = B.ID(+)", "(+)"},
    {"SELECT A.X FROM A, B WHERE A.ID = B.ID ( + )", "(+)"},
    {"SELECT A FROM T WHERE ROWNUM = 1", "ROWNUM"},
    {"SELECT A FROM T START WITH P IS NULL CONNECT BY PRIOR ID = P", "START WITH"},
    {"SELECT A FROM T CONNECT BY PRIOR ID = P", "CONNECT BY"},
    {"MERGE INTO T USING U ON (T.ID = U.ID) WHEN MATCHED THEN UPDATE SET A = 1", "MERGE"},
    {"UPDATE T SET A := 1", ":="},
    {"DECLARE X NUMBER; BEGIN NULL; END;", "DECLARE"},
    {"BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:empresa); END;", "BEGIN ... END"},
    {"SELECT A FROM T FOR UPDATE", "FOR UPDATE"},
    {"SELECT A FROM T OFFSET 10 ROWS", "OFFSET"},
    {"SELECT A FROM T FETCH FIRST 10 PERCENT ROWS ONLY", "FETCH FIRST"},
    {"SELECT A FROM T FETCH FIRST 5 ROWS WITH TIES", "WITH TIES"},
    {"SELECT A FROM T FETCH FIRST A ROWS ONLY", "FETCH FIRST"},
    {"SELECT (A FROM T", "Unbalanced parentheses"},
    {"SELECT A) FROM T", "Unbalanced parentheses"},
    {"SELECT 'abc FROM T", "Unterminated string literal"},
    {"SELECT \"abc FROM T", "Unterminated quoted name"},
    {"SELECT A /* open FROM T", "Unterminated comment"},
    {"SELECT 1 FROM DUAL; SELECT 2 FROM DUAL", "one statement"},
    {"SELECT A : B FROM T", "':'"},
    {"SELECT ::X FROM DUAL", "literal colon"},
    {"SELECT A FROM T WHERE B = ?", "'?'"},
    {"SELECT A FROM T WHERE B = $B", "'$'"},
    {"SELECT A FROM KELVO.T@REMOTO", "Database links"},
    {"ALTER TABLE KELVO.T ADD (A NUMBER, B NUMBER)", "one column at a time"},
    {"ALTER TABLE KELVO.T MODIFY (A NUMBER(12))", "MODIFY"},
    {"SELECT * FROM \"KELVO\".\"T\"", "unquoted"},
    {"SELECT KELVO.FN_FORMATA(P => 1) FROM DUAL", "=>"},
    {"SELECT KELVO.PKG_NADA.FUNCAO(1) FROM DUAL", "KELVO.PKG_NADA.FUNCAO is not registered"},
    {"SELECT KELVO.PKG_KELVO.SET_EMPRESA(1) FROM DUAL", "procedure KELVO.PKG_KELVO.SET_EMPRESA"},
    {"SELECT * FROM KELVO_FIS.PKG_APURACAO.LISTA_PERIODOS(1)", "TABLE(KELVO_FIS.PKG_APURACAO.LISTA_PERIODOS"},
    {"SELECT * FROM TABLE(KELVO.PKG_KELVO.GET_EMPRESA)", "KELVO.PKG_KELVO.GET_EMPRESA is not one"},
    {"SELECT * FROM TABLE(KELVO_FIS.PKG_APURACAO.LISTA_PERIODOS(1) + 1)", "nothing else"},
    {"SELECT EXTRACT(WEEK FROM D) FROM T", "WEEK"},
    {"SELECT * FROM T WHERE D = DATE '31/01/2024'", "DATE 'YYYY-MM-DD'"},
    {"CREATE OR REPLACE VIEW KELVO.V AS SELECT 1 A FROM DUAL", "CREATE OR REPLACE"},
    {"CREATE SEQUENCE KELVO.SQ_X", "parseCreateSequence"},
    {"CREATE GLOBAL TEMPORARY TABLE KELVO.X (A NUMBER) ON COMMIT DELETE ROWS", "ON COMMIT DELETE ROWS"},
    {"CREATE GLOBAL TEMPORARY TABLE KELVO.X (A NUMBER)", "ON COMMIT PRESERVE ROWS"},
    {"CREATE PROCEDURE KELVO.P AS BEGIN NULL; END;", "CREATE PROCEDURE"},
    {"SELECT D + INTERVAL '1' DAY FROM T", "INTERVAL"},
    {"SELECT A MOD 2 FROM T", "MOD(a, b)"},
    {"SELECT TRIM('ab' FROM A) FROM T", "one character"},
    {"SELECT TRIM(LEADING '0' FROM) FROM T", "after FROM"},
    {"SELECT TRIM(FROM A) FROM T", "LEADING, TRAILING, BOTH"},
};

// Prints the statement itself, since these rows have no separate title. Like the other overloads
// it has to be in the namespace of its type to be found.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.oracle;
}

// A type of its own, although it is empty, because the parameter type differs from that of
// RewriteTest and each suite needs its own class.
class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// The analysis and its refusals are the same whatever the backend.
TEST_P(RefusalTest, RefusesConstructOutsideSubsetNamingIt)
{
    const RefusalCase& c = GetParam();
    FakeCatalog catalog;
    // Pointers, because an initializer list cannot hold references. Each dialect has its own try
    // block inside the loop, so a failure with SQLite does not stop the check with PostgreSQL.
    for (const db::SqlDialect* dialect : {&db::sqliteDialect(), &db::postgresqlDialect()}) {
        try {
            // The result is dropped: reaching the next line at all means that the statement was
            // accepted.
            db::adaptSql(c.oracle, catalog, *dialect);
            // Marks the failure without leaving the loop, and names the dialect, since one backend
            // could accept what the other refuses.
            ADD_FAILURE() << dialect->name << " accepted: " << c.oracle;
        } catch (const db::SqlError& e) {
            // Looks for a part of the cause and not for the full sentence, so the wording may
            // change as long as the construct is still named.
            EXPECT_NE(e.cause().find(c.messagePart), std::string::npos) << dialect->name << ": " << e.cause();
            // The error must carry the Oracle text as the caller gave it, not a half rewritten
            // one, so that the message can be traced to its source.
            EXPECT_EQ(e.statement(), c.oracle);
        }
    }
}

// Numbered by position like the rewriting cases; the printed statement tells the rows apart.
INSTANTIATE_TEST_SUITE_P(Subset, RefusalTest, ::testing::ValuesIn(refusalCases));

// Checks the position inside a statement of several lines, which the table of refusals does not
// look at.
TEST(AdaptSql, RefusalTellsWhereTheConstructStands)
{
    FakeCatalog catalog;
    try {
        db::adaptSql("SELECT A\n  FROM T\n WHERE ROWNUM < 2", catalog);
        // Reached only if the statement was accepted; FAIL records the failure and leaves the
        // test.
        FAIL();
    } catch (const db::SqlError& e) {
        // Lines and columns count from 1. The third line begins with a space, WHERE takes columns
        // 2 to 6, a space is in 7, and ROWNUM starts at 8.
        EXPECT_NE(e.cause().find("line 3, column 8"), std::string::npos) << e.cause();
    }
}

// Pairs a CREATE SEQUENCE text with the definition to be read from it; no catalog and no dialect
// are involved.
struct SequenceCase {
    const char* oracle;
    // Filled by position: name, start, increment, lowest value, highest value, cycle. An empty
    // pair of braces means that the sequence has no such limit, which is different from a limit of
    // 0.
    db::SequenceDef expected;
};

// The rows show how absent options are filled in. Without any, start and increment are 1. Without
// START WITH an ascending sequence begins at its MINVALUE, 10 in the third row, and a descending
// one at its MAXVALUE, 0 in the fourth. The long row of nines exceeds a 64-bit integer and is read
// as no upper limit. CACHE, NOCACHE and NOORDER are accepted and leave nothing in the expected
// definition.
const SequenceCase sequenceCases[] = {
    {"CREATE SEQUENCE KELVO_MAT.SQ_CATEGORIA_ENTRADA_USUARIO", {"KELVO_MAT.SQ_CATEGORIA_ENTRADA_USUARIO", 1, 1, {}, {}, false}},
    {"create sequence kelvo_fis.sq_inventario_efd start with 100 increment by 5 nocache;",
     {"KELVO_FIS.SQ_INVENTARIO_EFD", 100, 5, {}, {}, false}},
    {"CREATE SEQUENCE SQ_X MINVALUE 10 MAXVALUE 9999999999999999999999999999 CACHE 20 NOORDER NOCYCLE",
     {"SQ_X", 10, 1, 10, {}, false}},
    {"CREATE SEQUENCE KELVO.SQ_DESC INCREMENT BY -1 MAXVALUE 0 CYCLE", {"KELVO.SQ_DESC", 0, -1, {}, 0, true}},
    {"CREATE SEQUENCE KELVO.SQ_NEG START WITH -5 INCREMENT BY -2 MINVALUE -100 NOMAXVALUE",
     {"KELVO.SQ_NEG", -5, -2, -100, {}, false}},
};

// Shows the statement when a row fails, in place of a byte dump of the nested definition.
void PrintTo(const SequenceCase& c, std::ostream* os)
{
    *os << c.oracle;
}

// Empty for the same reason as the other parameterised classes: it ties the suite to its parameter
// type.
class SequenceTest : public ::testing::TestWithParam<SequenceCase> {};

// Compares the definition field by field, so a failure tells which option was misread.
TEST_P(SequenceTest, ReadsCreateSequence)
{
    const SequenceCase& c = GetParam();
    // The parser answers with an optional, empty for a statement that is not a CREATE SEQUENCE;
    // options it cannot read come as an exception instead.
    const std::optional<db::SequenceDef> def = db::parseCreateSequence(c.oracle);
    // Has to be an ASSERT: the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(def.has_value());
    // The name comes in capitals with its schema and without quotes, also when the source is in
    // small letters: kelvo_fis.sq_inventario_efd gives KELVO_FIS.SQ_INVENTARIO_EFD.
    EXPECT_EQ(def->name, c.expected.name);
    // Depends on the other options when START WITH is absent, so a fault in reading the sign of
    // the increment or a limit can show here first.
    EXPECT_EQ(def->start, c.expected.start);
    // The sign gives the direction: -1 and -2 make the sequence descend.
    EXPECT_EQ(def->increment, c.expected.increment);
    // Optionals compare as a whole: two empty ones are equal, and an empty one differs from any
    // number, 0 included.
    EXPECT_EQ(def->minValue, c.expected.minValue);
    // NOMAXVALUE, an absent MAXVALUE and one too large to hold all have to end as the same empty
    // value.
    EXPECT_EQ(def->maxValue, c.expected.maxValue);
    // True in the CYCLE row alone; NOCYCLE and no mention both mean false.
    EXPECT_EQ(def->cycle, c.expected.cycle);
}

INSTANTIATE_TEST_SUITE_P(Options, SequenceTest, ::testing::ValuesIn(sequenceCases));

// An empty result means "not a sequence" and is no error, so a caller can offer any statement here
// first and pass the rest to adaptSql, which itself refuses CREATE SEQUENCE and names this
// function.
TEST(ParseCreateSequence, IgnoresOtherStatements)
{
    // The word SEQUENCE stands in the table's name, so searching the text for it would be wrong;
    // the statement kind is decided by the words after CREATE.
    EXPECT_FALSE(db::parseCreateSequence("CREATE TABLE KELVO.SEQUENCE (A NUMBER)").has_value());
    // The words stand in a comment before a query. Comments have to be skipped before the first
    // words are read.
    EXPECT_FALSE(db::parseCreateSequence("/* CREATE SEQUENCE X */ SELECT 1 FROM DUAL").has_value());
}

// Once a statement has been recognised as CREATE SEQUENCE, an error throws and does not return an
// empty result; otherwise a mistyped sequence would pass for some other statement.
TEST(ParseCreateSequence, RefusesUnknownOptionsAndBadNumbers)
{
    // The option before the unknown word is valid, so the parser has to read on to the end and not
    // stop at what it understood.
    EXPECT_THROW(db::parseCreateSequence("CREATE SEQUENCE KELVO.SQ START WITH 1 KEEP"), db::SqlError);
    // An increment of 0 is a well-formed number but would give the same value for ever; Oracle
    // refuses it too.
    EXPECT_THROW(db::parseCreateSequence("CREATE SEQUENCE KELVO.SQ INCREMENT BY 0"), db::SqlError);
    EXPECT_THROW(db::parseCreateSequence("CREATE SEQUENCE KELVO.SQ START WITH X"), db::SqlError);
    // Sequence values are whole numbers, so a fraction is refused and not cut down to 1.
    EXPECT_THROW(db::parseCreateSequence("CREATE SEQUENCE KELVO.SQ START WITH 1.5"), db::SqlError);
    // The text ends where the name should be, so the parser must check for the end before it reads
    // a name.
    EXPECT_THROW(db::parseCreateSequence("CREATE SEQUENCE"), db::SqlError);
}

} // namespace
