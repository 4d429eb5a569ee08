/*PRG# QryResumo*/
/*@include resumo_icms_ipi_totais*/SELECT s.VALOR_IMPOSTO_ICMS_DEBITO,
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
                       /*@include saldo_credor_anterior_icms*/ SALDO_CREDOR_ICMS,
                       -- The partials' IPI rows start on the same day as their principal's: the
                       -- principal's balance is the one carried.
                       /*@include saldo_credor_anterior_ipi*/ SALDO_CREDOR_IPI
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
                  JOIN (/*@include lancamentos_icms*/) ai ON 1 = 1
                  JOIN (/*@include lancamentos_ipi*/) pi ON 1 = 1) b) t
