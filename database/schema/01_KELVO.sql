-- Schema KELVO: the suite's general tables.
-- @version 1

-- Rows the host leaves for a module before it hands over its connection (names beginning with
-- "*BDE*" become the module's connection parameters). They belong to the host's session.
CREATE GLOBAL TEMPORARY TABLE KELVO.KELVO_SESSION (
  NAME VARCHAR2(100) NOT NULL,
  C_VALUE VARCHAR2(4000),
  N_VALUE NUMBER
) ON COMMIT PRESERVE ROWS;

-- The one-row settings table, read one column at a time by name.
CREATE TABLE KELVO.CONFIG_KELVO (
  ATIVA_LOG_AUDITORIA NUMBER(1),
  PERMITE_ALT_PERIODO_APURACAO NUMBER(1),
  NUMERO_PAGINA_LIVRO_ENTRADA NUMBER(6),
  PAGINA_INICIAL_LIVRO_ENTRADA NUMBER(6),
  VALIDAR_INSCRICAO_ESTADUAL NUMBER(1)
);

-- The audit log.
CREATE TABLE KELVO.LOG_KELVO (
  USUARIO VARCHAR2(30),
  DATA DATE,
  FORM VARCHAR2(100),
  ACTION VARCHAR2(100),
  OBSERVACAO VARCHAR2(4000)
);

-- Key lists handed from code to later SQL and stored procedures, private to each session.
CREATE GLOBAL TEMPORARY TABLE KELVO.CLAUSULA_IN (
  CHAVE NUMBER(10) NOT NULL,
  NUMERO NUMBER,
  DATA DATE,
  CARACTER VARCHAR2(4000)
) ON COMMIT PRESERVE ROWS;

-- The insert, update and delete restrictions that KELVO.PKG_KELVO gives a session: per database
-- user, for one company or (CODIGO_EMPRESA null) for every company; 1 means not allowed. A row for
-- the session's company wins over the row for every company.
CREATE TABLE KELVO.RESTRICAO_USUARIO (
  USUARIO VARCHAR2(30) NOT NULL,
  CODIGO_EMPRESA NUMBER(6),
  NO_INSERT NUMBER(1),
  NO_UPDATE NUMBER(1),
  NO_DELETE NUMBER(1)
);

-- Password-protected roles: the salted SHA-256 digest of each role's password (never the
-- password itself). KELVO.PKG_KELVO.SET_ROLE checks a session's password against it.
CREATE TABLE KELVO.PAPEL_SENHA (
  PAPEL VARCHAR2(30) NOT NULL PRIMARY KEY,
  SAL VARCHAR2(64) NOT NULL,
  RESUMO VARCHAR2(64) NOT NULL
);
