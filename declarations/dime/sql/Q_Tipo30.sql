-- Record 30 (quadro 09): the assessment's totals from which the writer computes the items, with
-- the quadro-46 credit.
SELECT NVL(a.TOTAL_DEBITO, 0) TOTAL_DEBITO, NVL(a.TOTAL_CREDITO, 0) TOTAL_CREDITO,
       NVL(a.IMPOSTO_RECOLHER, 0) IMPOSTO_RECOLHER, a.SALDO_CREDOR_TRANSPORTAR
  FROM KELVO_FIS.APURACAO_ICMS a
 WHERE a.ID_APURACAO_ICMS = :id_apuracao_icms
   AND a.TIPO = 'P'
