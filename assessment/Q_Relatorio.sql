-- The ICMS and IPI registers of the book: the numbers of the book's sections, the user, the
-- company, and the parts of both registers besides the invoices' taxes, as the assessment's
-- summary takes them: the adjustment entries of the assessment and of its partials (without the
-- principal's copies of the partials' entries) by history, and the credit carried from the period
-- before (a principal: the company's principal of the month before; a partial, whose principal is
-- :ID_APURACAO_PRINCIPAL: the company's latest assessment starting in the window before it other
-- than its principal). The taxes of the invoices are the totals of the CFOP summaries
-- (Q_ResumoCFOP), read once for both; the book adds the totals up from these parts.
SELECT /*@include livro_empresa*/,
       ai.OUTROS_DEBITOS_ICMS,
       ai.ESTORNOS_CREDITO_ICMS,
       ai.OUTROS_CREDITO_ICMS,
       ai.ESTORNOS_DEBITO_ICMS,
       ai.DEDUCAO_ICMS,
       pi.OUTROS_DEBITOS_IPI,
       pi.ESTORNOS_CREDITO_IPI,
       pi.OUTROS_CREDITO_IPI,
       pi.ESTORNOS_DEBITO_IPI,
       pi.DEDUCAO_IPI,
       CASE WHEN :ID_APURACAO_PRINCIPAL > 0 THEN /*@include saldo_credor_anterior_parcial_icms*/
            ELSE /*@include saldo_credor_anterior_icms*/ END SALDO_CREDOR_ICMS,
       CASE WHEN :ID_APURACAO_PRINCIPAL > 0 THEN /*@include saldo_credor_anterior_parcial_ipi*/
            ELSE /*@include saldo_credor_anterior_ipi*/ END SALDO_CREDOR_IPI
  FROM KELVO_FIS.EMPRESA e
  JOIN (/*@include lancamentos_icms*/) ai ON 1 = 1
  JOIN (/*@include lancamentos_ipi*/) pi ON 1 = 1
 WHERE e.CODIGO_EMPRESA = :CODIGO_EMPRESA
