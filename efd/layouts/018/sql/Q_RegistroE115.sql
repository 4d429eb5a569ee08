-- Register E115, the additional information of the assessment, only for a company of one of the
-- fourteen states that report it here (BA, PB, AL, GO, MG, TO, AC, AP, AM, DF, MT, PR, RJ, RS):
-- the items of origin F or U and those of origin I under a history of type T, whose history is no
-- reversal and has EFD_GIA 1. COD_INF_ADIC the item's code; VL_INF_ADIC a plain number;
-- DESCR_COMPL_AJ the item's observation for origin F, else the history's description, trimmed.
-- Ordered by code and item.
SELECT 'E115' REG,
       TRIM(i.CODIGO_AJUSTE) COD_INF_ADIC,
       i.VALOR VL_INF_ADIC,
       CASE WHEN i.ORIGEM = 'F' THEN TRIM(i.OBSERVACAO) ELSE TRIM(h.DESCRICAO) END DESCR_COMPL_AJ
  FROM KELVO_FIS.APURACAO_ICMS_ITEM i
  JOIN KELVO_FIS.APURACAO_ICMS a ON a.ID_APURACAO_ICMS = i.ID_APURACAO_ICMS
  JOIN KELVO_FIS.EMPRESA emp ON emp.CODIGO_EMPRESA = a.CODIGO_EMPRESA
  JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = i.ID_HISTORICO_ICMS
 WHERE i.ID_APURACAO_ICMS = :id_apuracao_icms
   AND emp.UF IN ('BA', 'PB', 'AL', 'GO', 'MG', 'TO', 'AC', 'AP', 'AM', 'DF', 'MT', 'PR', 'RJ', 'RS')
   AND NVL(h.ESTORNO, 0) = 0
   AND h.EFD_GIA = 1
   AND (i.ORIGEM IN ('F', 'U') OR (i.ORIGEM = 'I' AND h.TIPO = 'T'))
 ORDER BY TRIM(i.CODIGO_AJUSTE), i.ID_APURACAO_ICMS_ITEM
