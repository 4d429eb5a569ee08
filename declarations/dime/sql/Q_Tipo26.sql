-- Record 26 (quadro 05): the credits of the assessment.
SELECT NVL(a.SALDO_CREDOR_PERIODO_ANTERIOR, 0) V010,
       NVL(a.VALOR_ENTRADA, 0) V020,
       NVL(a.TOTAL_CREDITO, 0) V990
  FROM KELVO_FIS.APURACAO_ICMS a
 WHERE a.ID_APURACAO_ICMS = :id_apuracao_icms
   AND a.TIPO = 'P'
