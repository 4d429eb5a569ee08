-- The adjustment items above zero (i) of the writer's company's assessments (a) of exactly the
-- period, with their codes (h): the FROM and WHERE of the queries that read the adjustments.
KELVO_FIS.APURACAO_ICMS a
  JOIN KELVO_FIS.APURACAO_ICMS_ITEM i ON i.ID_APURACAO_ICMS = a.ID_APURACAO_ICMS
  JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = i.ID_HISTORICO_ICMS
 WHERE a.CODIGO_EMPRESA = :codigo_empresa
   AND a.DATA_INICIAL = :data_inicial
   AND a.DATA_FINAL = :data_final
   AND i.VALOR > 0
