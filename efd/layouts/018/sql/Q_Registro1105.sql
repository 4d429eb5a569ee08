-- Register 1105, the exit documents of an export invoice: the items of the notes of the orders
-- loaded in its containers, ordered by container and item. After the seven fields, the container
-- and the assessment, which bind register 1110.
SELECT '1105' REG,
       NVL(TRIM(x.MODELO), '55') COD_MOD,
       SUBSTR(TRIM(x.SERIE), 1, 3) SERIE,
       SUBSTR(TRIM(x.DOCUMENTO), 1, 9) NUM_DOC,
       x.CHAVE_ACESSO CHV_NFE,
       TO_CHAR(x.DATA_EMISSAO, 'DDMMYYYY') DT_DOC,
       x.CODIGO_PRODUTO COD_ITEM,
       x.ID_CONTAINER,
       :id_apuracao_icms ID_APURACAO_ICMS
  FROM (/*@include itens_exportacao*/) x
 WHERE x.ID_INVOICE = :id_invoice
 ORDER BY x.ID_CONTAINER, x.ID_ITEM_NOTA
