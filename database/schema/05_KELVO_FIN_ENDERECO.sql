-- Schema KELVO_FIN: postcodes and cities, as the file writers read a company's or an entity's
-- municipality.
-- @version 3

-- Cities with their IBGE municipality code (seven digits), the code the EFD files carry.
CREATE TABLE KELVO_FIN.CIDADE (
  ID_CIDADE NUMBER(9) NOT NULL PRIMARY KEY,
  CODIGO NUMBER(9),
  DESCRICAO VARCHAR2(60),
  UF VARCHAR2(2),
  CODIGO_GIA VARCHAR2(10),
  CODIGO_MUNICIPIO_IBGE NUMBER(7)
);

-- Postcodes (eight digits, stored without "-") and the city each belongs to.
CREATE TABLE KELVO_FIN.CEP (
  CEP VARCHAR2(9) NOT NULL PRIMARY KEY,
  CODIGO_CIDADE NUMBER(9) NOT NULL
);
CREATE INDEX KELVO_FIN.IX_CEP_CIDADE ON KELVO_FIN.CEP (CODIGO_CIDADE);
