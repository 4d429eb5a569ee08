-- Schema SYS: the part of the data dictionary the modules read, as names and grants only. A row
-- of USER$ is a database user (TYPE# 1) or a role (TYPE# 0); a row of SYSAUTH$ grants the role
-- PRIVILEGE# to the user GRANTEE#. No password, digest or other secret is kept here: the roles'
-- password digests stay in KELVO.PAPEL_SENHA.
-- @version 5
CREATE TABLE SYS.USER$ (
  USER# NUMBER(9) NOT NULL PRIMARY KEY,
  NAME VARCHAR2(128) NOT NULL,
  TYPE# NUMBER(1) NOT NULL
);
CREATE UNIQUE INDEX SYS.IX_USER_NAME ON SYS.USER$ (NAME);

CREATE TABLE SYS.SYSAUTH$ (
  GRANTEE# NUMBER(9) NOT NULL,
  PRIVILEGE# NUMBER(9) NOT NULL,
  PRIMARY KEY (GRANTEE#, PRIVILEGE#)
);

-- The suite's user role.
INSERT INTO SYS.USER$ (USER#, NAME, TYPE#) VALUES (100, 'KELVO_USER', 0);
