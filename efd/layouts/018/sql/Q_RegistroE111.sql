-- Register E111, the adjustments of the assessment's ICMS: each item the eight selections take
-- (fragment itens_e111), once, ordered by code and item. COD_AJ_APUR the item's code;
-- DESCR_COMPL_AJ the item's observation for origin F, else the history's description, trimmed;
-- VL_AJ_APUR a plain number. After the fields, the item (its E112 and E113 lines' bind).
SELECT 'E111' REG,
       TRIM(i.CODIGO_AJUSTE) COD_AJ_APUR,
       CASE WHEN i.ORIGEM = 'F' THEN TRIM(i.OBSERVACAO) ELSE TRIM(h.DESCRICAO) END DESCR_COMPL_AJ,
       i.VALOR VL_AJ_APUR,
       i.ID_APURACAO_ICMS_ITEM
  FROM KELVO_FIS.APURACAO_ICMS_ITEM i
  JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = i.ID_HISTORICO_ICMS
 WHERE i.ID_APURACAO_ICMS_ITEM IN (/*@include itens_e111*/)
 ORDER BY TRIM(i.CODIGO_AJUSTE), i.ID_APURACAO_ICMS_ITEM
