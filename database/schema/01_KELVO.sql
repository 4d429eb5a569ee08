-- Schema KELVO: the suite's general tables.
-- @version 1
CREATE TABLE DUAL (DUMMY VARCHAR2(1));
INSERT INTO DUAL (DUMMY) VALUES ('X');
