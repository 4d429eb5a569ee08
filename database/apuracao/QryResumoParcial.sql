-- The ICMS and IPI summary of a partial assessment, its lines added up as the principal's summary
-- adds them (resumo_icms_ipi_totais) from these parts: the
-- taxes of the invoices of the consolidated companies (same trimmed CNPJ and state registration)
-- in the partial's period; the partial's own entries (:ID_APURACAO) by history, classified as the
-- principal's summary does, except that its deductions are every 'E'/0 entry and its values paid
-- outside the assessment every 'D'/0 extra-assessment entry not of origin 'I'; and the credit
-- carried in: the latest assessment row of the company (ICMS), respectively IPI row, starting in
-- the window from the first day of the month of the day before the partial to that day, the
-- principal left out.
/*@include resumo_icms_ipi_totais*/SELECT /*@include resumo_partes*/,
       /*@include saldo_credor_anterior_parcial_icms*/ SALDO_CREDOR_ICMS,
       /*@include saldo_credor_anterior_parcial_ipi*/ SALDO_CREDOR_IPI
  FROM /*@include impostos_das_notas*/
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
