-- Register E210, the substitution assessment of one state (:id_apuracao_icms_st), exactly one line:
-- IND_MOV_ST 1; the balance brought forward, the returns, the retention (VALOR_SAIDA), the balance
-- due, the deductions, the tax to pay, the balance carried and the extra-assessment ICMS as they
-- stand; VL_OUT_CRED_ST the credit items that are no reversal plus the debit reversals,
-- VL_OUT_DEB_ST the debit items that are no reversal plus the credit reversals; the reimbursement
-- and the two adjustment fields 0. Nulls as 0, amounts truncated. After the fields, the
-- sub-assessment (E220's bind).
SELECT 'E210' REG,
       '1' IND_MOV_ST,
       REPLACE(TO_CHAR(TRUNC(NVL(s.SALDO_CREDOR_PERIODO_ANTERIOR, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_SLD_CRED_ANT_ST,
       REPLACE(TO_CHAR(TRUNC(NVL(s.VALOR_DEVOLUCAO_ICMS_ST, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_DEVOL_ST,
       '0,00' VL_RESSARC_ST,
       REPLACE(TO_CHAR(TRUNC(NVL((SELECT SUM(it.VALOR)
                                    FROM KELVO_FIS.APURACAO_ICMS_ST_ITEM it
                                    JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = it.ID_HISTORICO_ICMS
                                   WHERE it.ID_APURACAO_ICMS_ST = s.ID_APURACAO_ICMS_ST
                                     AND h.TIPO = 'C' AND NVL(h.ESTORNO, 0) = 0), 0) + NVL(s.ESTORNO_DEBITO, 0), 2),
                       'FM9999999999999990.00'), '.', ',') VL_OUT_CRED_ST,
       '0,00' VL_AJ_CREDITOS_ST,
       REPLACE(TO_CHAR(TRUNC(NVL(s.VALOR_SAIDA, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_RETENCAO_ST,
       REPLACE(TO_CHAR(TRUNC(NVL((SELECT SUM(it.VALOR)
                                    FROM KELVO_FIS.APURACAO_ICMS_ST_ITEM it
                                    JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = it.ID_HISTORICO_ICMS
                                   WHERE it.ID_APURACAO_ICMS_ST = s.ID_APURACAO_ICMS_ST
                                     AND h.TIPO = 'D' AND NVL(h.ESTORNO, 0) = 0), 0) + NVL(s.ESTORNO_CREDITO, 0), 2),
                       'FM9999999999999990.00'), '.', ',') VL_OUT_DEB_ST,
       '0,00' VL_AJ_DEBITOS_ST,
       REPLACE(TO_CHAR(TRUNC(NVL(s.SALDO_DEVEDOR, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_SLD_DEV_ANT_ST,
       REPLACE(TO_CHAR(TRUNC(NVL(s.DEDUCAO, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_DEDUCOES_ST,
       REPLACE(TO_CHAR(TRUNC(NVL(s.IMPOSTO_RECOLHER, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_ICMS_RECOL_ST,
       REPLACE(TO_CHAR(TRUNC(NVL(s.SALDO_CREDOR_TRANSPORTAR, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_SLD_CRED_ST_TRANSPORTAR,
       REPLACE(TO_CHAR(TRUNC(NVL(s.VALOR_ICMS_EXTRA_APURACAO_ST, 0), 2), 'FM9999999999999990.00'), '.', ',') DEB_ESP_ST,
       s.ID_APURACAO_ICMS_ST
  FROM KELVO_FIS.APURACAO_ICMS_ST s
 WHERE s.ID_APURACAO_ICMS_ST = :id_apuracao_icms_st
