-- Register 1110, the entry documents of an indirect export: the entry items recorded for the
-- container and product of the 1105 line, with the cancelled-note rule of register 1105. COD_PART
-- is the container's indirect-export supplier (none when not above 0). Ordered by note and item.
SELECT '1110' REG,
       CASE WHEN c.CODIGO_FORNECEDOR_IND > 0 THEN TO_CHAR(c.CODIGO_FORNECEDOR_IND) END COD_PART,
       NVL(TRIM(v.MODELO), '55') COD_MOD,
       SUBSTR(TRIM(v.SERIE), 1, 3) SER,
       SUBSTR(TRIM(v.DOCUMENTO), 1, 9) NUM_DOC,
       TO_CHAR(v.DATA_EMISSAO, 'DDMMYYYY') DT_DOC,
       v.CHAVE_ACESSO CHV_NFE,
       ' ' NR_MEMO,
       v.QUANTIDADE QTD,
       TRIM(v.UNIDADE_MEDIDA) UNID
  FROM KELVO_VEN.CONTAINER_EXPORT_INDIRETA x
  JOIN KELVO_VEN.CONTAINER c ON c.ID_CONTAINER = x.ID_CONTAINER
  JOIN KELVO_FIS.V_NOTA_ENTRADA_ICMS v ON v.ID_ITEM_NOTA = x.ID_ITEM_NOTA
  JOIN KELVO_FIS.APURACAO_ICMS a ON a.ID_APURACAO_ICMS = :ID_APURACAO_ICMS
 WHERE x.ID_CONTAINER = :ID_CONTAINER
   AND x.CODIGO_PRODUTO = :CODIGO_PRODUTO
   AND (a.CONSIDERA_NOTA_CANCELADA_1100 = 1
        OR (a.CONSIDERA_NOTA_CANCELADA_1100 = 0 AND v.COD_SIT NOT IN ('02', '03', '04', '05')))
 ORDER BY v.ID_NOTA_FISCAL, v.ID_ITEM_NOTA
