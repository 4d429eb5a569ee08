-- The ICMS and IPI summary of a partial assessment, its lines added up as the principal's summary
-- adds them (resumo_icms_ipi_totais) from these parts: the
-- taxes of the invoices of the consolidated companies (same trimmed CNPJ and state registration)
-- in the partial's period; the partial's own entries (:ID_APURACAO) by history, classified as the
-- principal's summary does, except that its deductions are every 'E'/0 entry and its values paid
-- outside the assessment every 'D'/0 extra-assessment entry not of origin 'I'; and the credit
-- carried in: the latest assessment row of the company (ICMS), respectively IPI row, starting in
-- the window from the first day of the month of the day before the partial to that day, the
-- principal left out.
/*@include resumo_icms_ipi_totais*/SELECT s.VALOR_IMPOSTO_ICMS_DEBITO,
       s.VALOR_IMPOSTO_IPI_DEBITO,
       n.VALOR_IMPOSTO_ICMS_CREDITO,
       n.VALOR_IMPOSTO_IPI_CREDITO,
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
       /*@include saldo_credor_anterior_parcial_icms*/ SALDO_CREDOR_ICMS,
       /*@include saldo_credor_anterior_parcial_ipi*/ SALDO_CREDOR_IPI
  FROM (SELECT NVL(SUM(v.VALOR_ICMS), 0) VALOR_IMPOSTO_ICMS_DEBITO,
               NVL(SUM(v.VLR_IPI_ITEM), 0) VALOR_IMPOSTO_IPI_DEBITO
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (/*@include livro_grupo_empresa*/)
           AND v.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL) s
  JOIN (SELECT NVL(SUM(v.VALOR_ICMS), 0) VALOR_IMPOSTO_ICMS_CREDITO,
               NVL(SUM(v.VLR_IPI_ITEM), 0) VALOR_IMPOSTO_IPI_CREDITO
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (/*@include livro_grupo_empresa*/)
           AND v.DATA_SAIDA_ENTRADA BETWEEN :DATA_INICIAL AND :DATA_FINAL) n ON 1 = 1
  JOIN (SELECT NVL(SUM(CASE WHEN h.TIPO = 'D' AND h.ESTORNO = 0 AND NVL(h.EXTRA_APURACAO, 0) = 0
                             AND NVL(i.ORIGEM, 'M') <> 'F' THEN i.VALOR END), 0) OUTROS_DEBITOS_ICMS,
               NVL(SUM(CASE WHEN h.TIPO = 'C' AND h.ESTORNO = 1 THEN i.VALOR END), 0) ESTORNOS_CREDITO_ICMS,
               NVL(SUM(CASE WHEN h.TIPO = 'C' AND h.ESTORNO = 0 THEN i.VALOR END), 0) OUTROS_CREDITO_ICMS,
               NVL(SUM(CASE WHEN h.TIPO = 'D' AND h.ESTORNO = 1 THEN i.VALOR END), 0) ESTORNOS_DEBITO_ICMS,
               NVL(SUM(CASE WHEN h.TIPO = 'E' AND h.ESTORNO = 0 THEN i.VALOR END), 0) DEDUCAO_ICMS,
               NVL(SUM(CASE WHEN h.TIPO = 'D' AND h.ESTORNO = 0 AND h.EXTRA_APURACAO = 1
                             AND NVL(i.ORIGEM, 'M') <> 'I' THEN i.VALOR END), 0) DEBITOS_EXTRA_APURACAO
          FROM KELVO_FIS.APURACAO_ICMS_ITEM i
          JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = i.ID_HISTORICO_ICMS
         WHERE i.ID_APURACAO_ICMS = :ID_APURACAO) ai ON 1 = 1
  JOIN (/*@include lancamentos_ipi*/) pi ON 1 = 1) b) t
