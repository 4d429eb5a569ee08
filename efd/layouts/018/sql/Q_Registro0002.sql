-- Register 0002, only for an assessment without a predominant activity (industrial or equated).
SELECT '0002' REG, LPAD(TO_CHAR(NVL(a.EFD_CLAS_ESTAB_IND, 0)), 2, '0') CLAS_ESTAB_IND
  FROM KELVO_FIS.APURACAO_ICMS a
 WHERE a.ID_APURACAO_ICMS = :id_apuracao_icms
   AND NVL(a.ATIVIDADE_PREPONDERANTE, 0) = 0
