-- Register 0150, the participants the preparation chose, each code once, ordered by code (an
-- agency's code, its CNPJ, after the entities when its number is higher). The code of an entity is
-- its identifier; an agency, which has none, is coded by its CNPJ of 14 digits.
SELECT DISTINCT '0150' REG,
       NVL(TO_CHAR(t.ID_ENTIDADE_DEST), t.CNPJ_DEST) COD_PART,
       t.NOME_DEST NOME,
       LPAD(TO_CHAR(t.CODIGO_PAIS_DEST), 5, '0') COD_PAIS,
       t.CNPJ_DEST CNPJ,
       t.CPF_DEST CPF,
       t.INSCRICAO_ESTADUAL_DEST IE,
       LPAD(TO_CHAR(t.CODIGO_MUNICIPIO_DEST), 7, '0') COD_MUN,
       t.SUFRAMA_DEST SUFRAMA,
       t.LOGRADOURO_DEST ENDERECO,
       t.NUMERO_DEST NUM,
       ' ' COMPL,
       t.BAIRRO_DEST BAIRRO,
       NVL(t.ID_ENTIDADE_DEST, TO_NUMBER(t.CNPJ_DEST)) ORDEM
  FROM KELVO_NFE.TEMP_INSCRICAO_ESTADUAL_0150 t
 ORDER BY ORDEM, COD_PART
