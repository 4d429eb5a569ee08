-- CR25 to CR28 of the older writer: the reimbursement rows of the CR20's assessment item
-- (:id_apuracao_icms_item), ordered by table, registration, invoice and authorisation code.
SELECT SUBSTR(r.TIPO_TABELA, 2, 2) TIPO_TABELA,
       REPLACE(TRIM(r.IE), '.', '') IE,
       TRIM(r.NOTA_FISCAL) NOTA_FISCAL,
       ROUND(r.VALOR, 2) VALOR,
       TRIM(r.CODIGO_AUTORIZACAO) CODIGO_AUTORIZACAO
  FROM KELVO_FIS.RESSARCIMENTO r
 WHERE r.ID_APURACAO_ICMS_ITEM = :id_apuracao_icms_item
 ORDER BY r.TIPO_TABELA, r.IE, r.NOTA_FISCAL, r.CODIGO_AUTORIZACAO, r.ID_RESSARCIMENTO
