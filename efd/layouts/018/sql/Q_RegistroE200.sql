-- Register E200, one per substitution sub-assessment (KELVO_FIS.APURACAO_ICMS_ST) of the
-- assessment, that is per state, ordered by state: the state and the assessment's period. After
-- the fields, the sub-assessment (E210's and E250's bind).
SELECT 'E200' REG, s.UF, TO_CHAR(a.DATA_INICIAL, 'DDMMYYYY') DT_INI, TO_CHAR(a.DATA_FINAL, 'DDMMYYYY') DT_FIN,
       s.ID_APURACAO_ICMS_ST
  FROM KELVO_FIS.APURACAO_ICMS_ST s
  JOIN KELVO_FIS.APURACAO_ICMS a ON a.ID_APURACAO_ICMS = s.ID_APURACAO_ICMS
 WHERE s.ID_APURACAO_ICMS = :id_apuracao_icms
 ORDER BY s.UF, s.ID_APURACAO_ICMS_ST
