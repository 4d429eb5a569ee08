-- Schema KELVO_NFE: the working tables of the EFD writers' registration choice.
-- @version 3

-- The registrations chosen for register 0015 (substitute registrations by state) and for the
-- participants of register 0150 in the current run. Private to each session and kept across
-- commits, as the key lists are, so two runs on two connections never meet and filling them
-- commits nothing of the caller's.
CREATE GLOBAL TEMPORARY TABLE KELVO_NFE.TEMP_INSCRICAO_ESTADUAL_0015 (
  UF_DEST VARCHAR2(2),
  INSCRICAO_ESTADUAL_DEST VARCHAR2(20)
) ON COMMIT PRESERVE ROWS;

CREATE GLOBAL TEMPORARY TABLE KELVO_NFE.TEMP_INSCRICAO_ESTADUAL_0150 (
  INSCRICAO_ESTADUAL_DEST VARCHAR2(20),
  ID_ENTIDADE_DEST NUMBER,
  TIPO_DEST VARCHAR2(1),
  NOME_DEST VARCHAR2(100),
  CODIGO_PAIS_DEST NUMBER,
  CNPJ_DEST VARCHAR2(14),
  CPF_DEST VARCHAR2(11),
  CODIGO_MUNICIPIO_DEST NUMBER,
  SUFRAMA_DEST VARCHAR2(9),
  LOGRADOURO_DEST VARCHAR2(60),
  NUMERO_DEST VARCHAR2(60),
  BAIRRO_DEST VARCHAR2(60),
  CODIGO_CLIENTE NUMBER,
  UF_DEST VARCHAR2(2),
  CEP VARCHAR2(8),
  FONE VARCHAR2(20)
) ON COMMIT PRESERVE ROWS;
