-- Register E220, the adjustment items of one state's substitution assessment
-- (:id_apuracao_icms_st), ordered by history and item: the item's code, the history's description
-- trimmed, the value as a plain number.
SELECT 'E220' REG,
       TRIM(it.CODIGO_AJUSTE) COD_AJ_APUR,
       TRIM(h.DESCRICAO) DESCR_COMPL_AJ,
       it.VALOR VL_AJ_APUR
  FROM KELVO_FIS.APURACAO_ICMS_ST_ITEM it
  LEFT JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = it.ID_HISTORICO_ICMS
 WHERE it.ID_APURACAO_ICMS_ST = :id_apuracao_icms_st
 ORDER BY it.ID_HISTORICO_ICMS, it.ID_APURACAO_ICMS_ST_ITEM
