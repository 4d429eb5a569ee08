-- Record 25 (quadro 04): the debits of the assessment, with its typed debit entries (histories of
-- kind "D" that are no reversal).
SELECT NVL(a.VALOR_SAIDA, 0) V010,
       NVL(a.ESTORNO_CREDITO, 0) V050,
       NVL((SELECT SUM(i.VALOR) FROM KELVO_FIS.APURACAO_ICMS_ITEM i
              JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = i.ID_HISTORICO_ICMS
             WHERE i.ID_APURACAO_ICMS = a.ID_APURACAO_ICMS AND h.TIPO = 'D' AND NVL(h.ESTORNO, 0) = 0), 0) V070,
       NVL(a.TOTAL_DEBITO, 0) V990
  FROM KELVO_FIS.APURACAO_ICMS a
 WHERE a.ID_APURACAO_ICMS = :id_apuracao_icms
   AND a.TIPO = 'P'
