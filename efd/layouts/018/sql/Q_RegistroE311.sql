-- Register E311, the adjustment items of one state's rate-differential and poverty-fund
-- sub-assessments (:uf of the assessment :id_apuracao_icms, both origins), one line per code and
-- history description (trimmed), ordered by them: the amount text of their sum.
SELECT 'E311' REG,
       TRIM(it.CODIGO_AJUSTE) COD_AJ_APUR,
       TRIM(h.DESCRICAO) DESCR_COMPL_AJ,
       REPLACE(TO_CHAR(TRUNC(SUM(NVL(it.VALOR, 0)), 2), 'FM9999999999999990.00'), '.', ',') VL_AJ_APUR
  FROM KELVO_FIS.APURACAO_DIFAL_ITEM it
  JOIN KELVO_FIS.APURACAO_DIFAL d ON d.ID_APURACAO_DIFAL = it.ID_APURACAO_DIFAL
  LEFT JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = it.ID_HISTORICO_ICMS
 WHERE d.ID_APURACAO_ICMS = :id_apuracao_icms
   AND d.UF = :uf
 GROUP BY TRIM(it.CODIGO_AJUSTE), TRIM(h.DESCRICAO)
 ORDER BY TRIM(it.CODIGO_AJUSTE), TRIM(h.DESCRICAO)
