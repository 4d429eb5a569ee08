-- Register E520, the IPI assessment of the same identifier as the ICMS assessment: exactly one
-- line, in zeros when there is none. The other debits are the debit items that are no reversal
-- plus the credit reversals, the other credits the credit items plus the debit reversals, as the
-- assessment's balance counts them, the items those of the assessment and its partials (fragment
-- apuracoes_ipi, E530's), so that the balance carried less the balance due equals the balance
-- brought forward plus the credits less the debits.
SELECT 'E520' REG,
       REPLACE(TO_CHAR(TRUNC(SUM(t.VL_SD_ANT_IPI), 2), 'FM9999999999999990.00'), '.', ',') VL_SD_ANT_IPI,
       REPLACE(TO_CHAR(TRUNC(SUM(t.VL_DEB_IPI), 2), 'FM9999999999999990.00'), '.', ',') VL_DEB_IPI,
       REPLACE(TO_CHAR(TRUNC(SUM(t.VL_CRED_IPI), 2), 'FM9999999999999990.00'), '.', ',') VL_CRED_IPI,
       REPLACE(TO_CHAR(TRUNC(SUM(t.VL_OD_IPI), 2), 'FM9999999999999990.00'), '.', ',') VL_OD_IPI,
       REPLACE(TO_CHAR(TRUNC(SUM(t.VL_OC_IPI), 2), 'FM9999999999999990.00'), '.', ',') VL_OC_IPI,
       REPLACE(TO_CHAR(TRUNC(SUM(t.VL_SC_IPI), 2), 'FM9999999999999990.00'), '.', ',') VL_SC_IPI,
       REPLACE(TO_CHAR(TRUNC(SUM(t.VL_SD_IPI), 2), 'FM9999999999999990.00'), '.', ',') VL_SD_IPI
  FROM (SELECT p.SALDO_CREDOR_PERIODO_ANTERIOR VL_SD_ANT_IPI,
               p.VALOR_SAIDA VL_DEB_IPI,
               p.VALOR_ENTRADA VL_CRED_IPI,
               NVL((SELECT SUM(i.VALOR)
                 FROM KELVO_FIS.APURACAO_IPI_ITEM i
                 JOIN KELVO_FIS.HISTORICO_IPI h ON h.ID_HISTORICO_IPI = i.ID_HISTORICO_IPI
                WHERE i.ID_APURACAO_IPI IN (/*@include apuracoes_ipi*/) AND h.TIPO = 'D' AND NVL(h.ESTORNO, 0) = 0), 0)
                 + NVL(p.ESTORNO_CREDITO, 0) VL_OD_IPI,
               NVL((SELECT SUM(i.VALOR)
                 FROM KELVO_FIS.APURACAO_IPI_ITEM i
                 JOIN KELVO_FIS.HISTORICO_IPI h ON h.ID_HISTORICO_IPI = i.ID_HISTORICO_IPI
                WHERE i.ID_APURACAO_IPI IN (/*@include apuracoes_ipi*/) AND h.TIPO = 'C' AND NVL(h.ESTORNO, 0) = 0), 0)
                 + NVL(p.ESTORNO_DEBITO, 0) VL_OC_IPI,
               p.SALDO_CREDOR_TRANSPORTAR VL_SC_IPI,
               p.IMPOSTO_RECOLHER VL_SD_IPI
          FROM KELVO_FIS.APURACAO_IPI p
         WHERE p.ID_APURACAO_IPI = :id_apuracao_icms
        UNION ALL
        SELECT 0, 0, 0, 0, 0, 0, 0
          FROM DUAL) t
