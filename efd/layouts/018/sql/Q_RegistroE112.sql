-- Register E112, the additional information of an E111 item (:ID_APURACAO_ICMS_ITEM) whose origin
-- is not U (a null origin reads 'M') and whose history has EFD_GIA 1, ordered by row: the
-- collection document, the process number, its origin, description and complement.
SELECT 'E112' REG,
       TRIM(x.DOCUMENTO_ARRECADACAO) NUM_DA,
       TRIM(x.NUMERO_PROCESSO) NUM_PROC,
       TRIM(x.ORIGEM_PROCESSO) IND_PROC,
       TRIM(x.DESCRICAO) PROC,
       TRIM(x.DESCRICAO_COMPLEMENTAR) TXT_COMPL
  FROM KELVO_FIS.HISTORICO_ICMS_INF_ADICIONAIS x
  JOIN KELVO_FIS.APURACAO_ICMS_ITEM i ON i.ID_APURACAO_ICMS_ITEM = x.ID_APURACAO_ICMS_ITEM
  JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = i.ID_HISTORICO_ICMS
 WHERE x.ID_APURACAO_ICMS_ITEM = :ID_APURACAO_ICMS_ITEM
   AND NVL(i.ORIGEM, 'M') <> 'U'
   AND h.EFD_GIA = 1
 ORDER BY x.ID_HIST_ICMS_ADICIONAIS
