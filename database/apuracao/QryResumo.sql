/*PRG# QryResumo*/
SELECT t.VALOR_IMPOSTO_ICMS_DEBITO,
       t.OUTROS_DEBITOS_ICMS,
       t.ESTORNOS_CREDITO_ICMS,
       t.TOTAL_DEBITO_IMPOSTO_ICMS,
       t.VALOR_IMPOSTO_ICMS_CREDITO,
       t.OUTROS_CREDITO_ICMS,
       t.ESTORNOS_DEBITO_ICMS,
       0 DEVOLUCAO_ICMS,
       t.SUBTOTAL_ICMS,
       t.SALDO_CREDOR_ICMS,
       t.TOTAL_CREDITO_IMPOSTO_ICMS,
       CASE WHEN t.TOTAL_DEBITO_IMPOSTO_ICMS - t.TOTAL_CREDITO_IMPOSTO_ICMS > 0
            THEN t.TOTAL_DEBITO_IMPOSTO_ICMS - t.TOTAL_CREDITO_IMPOSTO_ICMS ELSE 0 END SALDO_DEVEDOR_ICMS,
       t.DEDUCAO_ICMS,
       CASE WHEN t.TOTAL_DEBITO_IMPOSTO_ICMS - t.TOTAL_CREDITO_IMPOSTO_ICMS - t.DEDUCAO_ICMS > 0
            THEN t.TOTAL_DEBITO_IMPOSTO_ICMS - t.TOTAL_CREDITO_IMPOSTO_ICMS - t.DEDUCAO_ICMS ELSE 0 END IMPOSTO_RECOLHER_ICMS,
       CASE WHEN t.TOTAL_DEBITO_IMPOSTO_ICMS - t.TOTAL_CREDITO_IMPOSTO_ICMS - t.DEDUCAO_ICMS < 0
            THEN t.DEDUCAO_ICMS + t.TOTAL_CREDITO_IMPOSTO_ICMS - t.TOTAL_DEBITO_IMPOSTO_ICMS ELSE 0 END SALDOCR_TRANS_SEGUINTE_ICMS,
       t.DEBITOS_EXTRA_APURACAO,
       t.VALOR_IMPOSTO_IPI_DEBITO,
       t.OUTROS_DEBITOS_IPI,
       t.ESTORNOS_CREDITO_IPI,
       t.TOTAL_DEBITO_IMPOSTO_IPI,
       t.VALOR_IMPOSTO_IPI_CREDITO,
       t.OUTROS_CREDITO_IPI,
       t.ESTORNOS_DEBITO_IPI,
       0 DEVOLUCAO_IPI,
       t.SUBTOTAL_IPI,
       t.SALDO_CREDOR_IPI,
       t.TOTAL_CREDITO_IMPOSTO_IPI,
       CASE WHEN t.TOTAL_DEBITO_IMPOSTO_IPI - t.TOTAL_CREDITO_IMPOSTO_IPI > 0
            THEN t.TOTAL_DEBITO_IMPOSTO_IPI - t.TOTAL_CREDITO_IMPOSTO_IPI ELSE 0 END SALDO_DEVEDOR_IPI,
       t.DEDUCAO_IPI,
       -- The deductions never make the amount to pay negative: what they leave over of a debit
       -- balance is carried as credit; they add nothing to a credit balance.
       CASE WHEN t.TOTAL_DEBITO_IMPOSTO_IPI - t.TOTAL_CREDITO_IMPOSTO_IPI - t.DEDUCAO_IPI > 0
            THEN t.TOTAL_DEBITO_IMPOSTO_IPI - t.TOTAL_CREDITO_IMPOSTO_IPI - t.DEDUCAO_IPI ELSE 0 END IMPOSTO_RECOLHER_IPI,
       CASE WHEN t.TOTAL_DEBITO_IMPOSTO_IPI - t.TOTAL_CREDITO_IMPOSTO_IPI <= 0 THEN t.TOTAL_CREDITO_IMPOSTO_IPI - t.TOTAL_DEBITO_IMPOSTO_IPI
            WHEN t.DEDUCAO_IPI > t.TOTAL_DEBITO_IMPOSTO_IPI - t.TOTAL_CREDITO_IMPOSTO_IPI THEN t.DEDUCAO_IPI + t.TOTAL_CREDITO_IMPOSTO_IPI - t.TOTAL_DEBITO_IMPOSTO_IPI ELSE 0 END SALDOCR_TRANS_SEGUINTE_IPI
  FROM (SELECT b.*,
               b.VALOR_IMPOSTO_ICMS_DEBITO + b.OUTROS_DEBITOS_ICMS + b.ESTORNOS_CREDITO_ICMS TOTAL_DEBITO_IMPOSTO_ICMS,
               b.VALOR_IMPOSTO_ICMS_CREDITO + b.OUTROS_CREDITO_ICMS + b.ESTORNOS_DEBITO_ICMS SUBTOTAL_ICMS,
               b.VALOR_IMPOSTO_ICMS_CREDITO + b.OUTROS_CREDITO_ICMS + b.ESTORNOS_DEBITO_ICMS
                 + b.SALDO_CREDOR_ICMS TOTAL_CREDITO_IMPOSTO_ICMS,
               b.VALOR_IMPOSTO_IPI_DEBITO + b.OUTROS_DEBITOS_IPI + b.ESTORNOS_CREDITO_IPI TOTAL_DEBITO_IMPOSTO_IPI,
               b.VALOR_IMPOSTO_IPI_CREDITO + b.OUTROS_CREDITO_IPI + b.ESTORNOS_DEBITO_IPI SUBTOTAL_IPI,
               b.VALOR_IMPOSTO_IPI_CREDITO + b.OUTROS_CREDITO_IPI + b.ESTORNOS_DEBITO_IPI
                 + b.SALDO_CREDOR_IPI TOTAL_CREDITO_IMPOSTO_IPI
          FROM (SELECT s.VALOR_IMPOSTO_ICMS_DEBITO,
                       s.VALOR_IMPOSTO_IPI_DEBITO,
                       e.VALOR_IMPOSTO_ICMS_CREDITO,
                       e.VALOR_IMPOSTO_IPI_CREDITO,
                       ai.OUTROS_DEBITOS_ICMS,
                       ai.ESTORNOS_CREDITO_ICMS,
                       ai.OUTROS_CREDITO_ICMS,
                       ai.ESTORNOS_DEBITO_ICMS,
                       ai.DEDUCAO_ICMS,
                       ai.DEBITOS_EXTRA_APURACAO,
                       pi.OUTROS_DEBITOS_IPI,
                       pi.ESTORNOS_CREDITO_IPI,
                       pi.OUTROS_CREDITO_IPI,
                       pi.ESTORNOS_DEBITO_IPI,
                       pi.DEDUCAO_IPI,
                       NVL((SELECT NVL(a.SALDO_CREDOR_TRANSPORTAR, 0)
                              FROM KELVO_FIS.APURACAO_ICMS a
                             WHERE a.CODIGO_EMPRESA = :CODIGO_EMPRESA
                               AND a.DATA_INICIAL = ADD_MONTHS(:DATA_INICIAL, -1)
                               AND NOT EXISTS (SELECT 1 FROM KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS r
                                                WHERE r.ID_APURACAO_ICMS_PARCIAL = a.ID_APURACAO_ICMS)
                             ORDER BY a.ID_APURACAO_ICMS
                             FETCH FIRST 1 ROWS ONLY), 0) SALDO_CREDOR_ICMS,
                       -- The partials' IPI rows start on the same day as their principal's: the
                       -- principal's balance is the one carried.
                       NVL((SELECT NVL(p.SALDO_CREDOR_TRANSPORTAR, 0)
                              FROM KELVO_FIS.APURACAO_IPI p
                             WHERE p.CODIGO_EMPRESA = :CODIGO_EMPRESA
                               AND p.DATA_INICIAL = ADD_MONTHS(:DATA_INICIAL, -1)
                               AND NOT EXISTS (SELECT 1 FROM KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS r
                                                WHERE r.ID_APURACAO_ICMS_PARCIAL = p.ID_APURACAO_IPI)
                             ORDER BY p.ID_APURACAO_IPI
                             FETCH FIRST 1 ROWS ONLY), 0) SALDO_CREDOR_IPI
                  FROM (SELECT NVL(SUM(n.VALOR_ICMS), 0) VALOR_IMPOSTO_ICMS_DEBITO,
                               NVL(SUM(n.VLR_IPI_ITEM), 0) VALOR_IMPOSTO_IPI_DEBITO
                          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS n
                         WHERE n.CODIGO_EMPRESA IN (/*@include empresas_consolidadas*/)
                           AND n.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL) s
                  JOIN (SELECT NVL(SUM(n.VALOR_ICMS), 0) VALOR_IMPOSTO_ICMS_CREDITO,
                               NVL(SUM(n.VLR_IPI_ITEM), 0) VALOR_IMPOSTO_IPI_CREDITO
                          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS n
                         WHERE n.CODIGO_EMPRESA IN (/*@include empresas_consolidadas*/)
                           AND n.DATA_SAIDA_ENTRADA BETWEEN :DATA_INICIAL AND :DATA_FINAL) e ON 1 = 1
                  JOIN (SELECT NVL(SUM(CASE WHEN h.TIPO = 'D' AND h.ESTORNO = 0 AND NVL(h.EXTRA_APURACAO, 0) = 0
                                             AND NVL(i.ORIGEM, 'M') <> 'F' THEN i.VALOR END), 0) OUTROS_DEBITOS_ICMS,
                               NVL(SUM(CASE WHEN h.TIPO = 'C' AND h.ESTORNO = 1 THEN i.VALOR END), 0) ESTORNOS_CREDITO_ICMS,
                               NVL(SUM(CASE WHEN h.TIPO = 'C' AND h.ESTORNO = 0 THEN i.VALOR END), 0) OUTROS_CREDITO_ICMS,
                               NVL(SUM(CASE WHEN h.TIPO = 'D' AND h.ESTORNO = 1 THEN i.VALOR END), 0) ESTORNOS_DEBITO_ICMS,
                               NVL(SUM(CASE WHEN h.TIPO = 'E' AND h.ESTORNO = 0 AND i.ORIGEM IS NOT NULL
                                             AND i.ORIGEM <> 'U' THEN i.VALOR END), 0) DEDUCAO_ICMS,
                               NVL(SUM(CASE WHEN NVL(i.ORIGEM, 'M') IN ('F', 'U', 'M') AND h.ESTORNO = 0
                                             AND NVL(h.EXTRA_APURACAO, 0) = 1
                                             AND (h.TIPO = 'D' OR NVL(i.ORIGEM, 'M') = 'U') THEN i.VALOR END), 0) DEBITOS_EXTRA_APURACAO
                          FROM KELVO_FIS.APURACAO_ICMS_ITEM i
                          JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = i.ID_HISTORICO_ICMS
                         WHERE i.ID_APURACAO_ICMS IN (/*@include apuracao_e_parciais*/)
                           AND i.ID_APURACAO_ICMS_ITEM_PARCIAL IS NULL) ai ON 1 = 1
                  JOIN (SELECT NVL(SUM(CASE WHEN h.TIPO = 'D' AND h.ESTORNO = 0 THEN i.VALOR END), 0) OUTROS_DEBITOS_IPI,
                               NVL(SUM(CASE WHEN h.TIPO = 'C' AND h.ESTORNO = 1 THEN i.VALOR END), 0) ESTORNOS_CREDITO_IPI,
                               NVL(SUM(CASE WHEN h.TIPO = 'C' AND h.ESTORNO = 0 THEN i.VALOR END), 0) OUTROS_CREDITO_IPI,
                               NVL(SUM(CASE WHEN h.TIPO = 'D' AND h.ESTORNO = 1 THEN i.VALOR END), 0) ESTORNOS_DEBITO_IPI,
                               NVL(SUM(CASE WHEN h.TIPO = 'E' AND h.ESTORNO = 0 THEN i.VALOR END), 0) DEDUCAO_IPI
                          FROM KELVO_FIS.APURACAO_IPI_ITEM i
                          JOIN KELVO_FIS.HISTORICO_IPI h ON h.ID_HISTORICO_IPI = i.ID_HISTORICO_IPI
                         WHERE i.ID_APURACAO_IPI IN (/*@include apuracao_e_parciais*/)) pi ON 1 = 1) b) t
