-- The ICMS and IPI registers of the book: the numbers of the book's sections, the user, the
-- company, and the parts of both registers besides the invoices' taxes: the assessment's own
-- adjustment entries by history (classified as the closing summary classifies them) and the
-- credit carried from the period before. The taxes of the invoices are the totals of the CFOP
-- summaries (Q_ResumoCFOP), read once for both; the book adds the totals up from these parts.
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
       -- Two assessments may carry credit into this one: the previous month's principal of the
       -- group and, for a partial, the latest earlier assessment of the company in the window
       -- before it other than its principal. Each row counts once, however many of its amounts
       -- are equal.
       (SELECT NVL(SUM(NVL(c.SALDO_CREDOR_TRANSPORTAR, 0)), 0)
          FROM KELVO_FIS.APURACAO_ICMS c
         WHERE c.ID_APURACAO_ICMS IN (SELECT a1.ID_APURACAO_ICMS
                                        FROM KELVO_FIS.APURACAO_ICMS a1
                                       WHERE a1.CODIGO_EMPRESA IN (/*@include livro_grupo_empresa*/)
                                         AND a1.DATA_INICIAL = ADD_MONTHS(:DATA_INICIAL, -1)
                                         AND NOT EXISTS (SELECT 1
                                                           FROM KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS r1
                                                          WHERE r1.ID_APURACAO_ICMS_PARCIAL = a1.ID_APURACAO_ICMS)
                                       ORDER BY a1.ID_APURACAO_ICMS
                                       FETCH FIRST 1 ROWS ONLY)
            OR c.ID_APURACAO_ICMS IN (SELECT a2.ID_APURACAO_ICMS
                                        FROM KELVO_FIS.APURACAO_ICMS a2
                                        JOIN KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS r2
                                          ON r2.ID_APURACAO_ICMS_PARCIAL = :ID_APURACAO
                                       WHERE a2.CODIGO_EMPRESA = :CODIGO_EMPRESA
                                         AND a2.DATA_INICIAL BETWEEN TRUNC(:DATA_INICIAL - 1, 'MM') AND :DATA_INICIAL - 1
                                         AND a2.ID_APURACAO_ICMS <> r2.ID_APURACAO_ICMS_PRINCIPAL
                                       ORDER BY a2.DATA_INICIAL DESC, a2.ID_APURACAO_ICMS DESC
                                       FETCH FIRST 1 ROWS ONLY)) SALDO_CREDOR_ICMS,
       NVL((SELECT NVL(p.SALDO_CREDOR_TRANSPORTAR, 0)
              FROM KELVO_FIS.APURACAO_IPI p
             WHERE p.CODIGO_EMPRESA IN (/*@include livro_grupo_empresa*/)
               AND p.DATA_INICIAL = ADD_MONTHS(:DATA_INICIAL, -1)
             ORDER BY p.ID_APURACAO_IPI
             FETCH FIRST 1 ROWS ONLY), 0) SALDO_CREDOR_IPI
  FROM KELVO_FIS.EMPRESA e
  JOIN (SELECT NVL(SUM(CASE WHEN h.TIPO = 'D' AND h.ESTORNO = 0 AND NVL(h.EXTRA_APURACAO, 0) = 0
                             AND NVL(i.ORIGEM, 'M') <> 'F' THEN i.VALOR END), 0) OUTROS_DEBITOS_ICMS,
               NVL(SUM(CASE WHEN h.TIPO = 'C' AND h.ESTORNO = 1 THEN i.VALOR END), 0) ESTORNOS_CREDITO_ICMS,
               NVL(SUM(CASE WHEN h.TIPO = 'C' AND h.ESTORNO = 0 THEN i.VALOR END), 0) OUTROS_CREDITO_ICMS,
               NVL(SUM(CASE WHEN h.TIPO = 'D' AND h.ESTORNO = 1 THEN i.VALOR END), 0) ESTORNOS_DEBITO_ICMS,
               NVL(SUM(CASE WHEN h.TIPO = 'E' AND h.ESTORNO = 0 AND i.ORIGEM <> 'U' THEN i.VALOR END), 0) DEDUCAO_ICMS
          FROM KELVO_FIS.APURACAO_ICMS_ITEM i
          JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = i.ID_HISTORICO_ICMS
         WHERE i.ID_APURACAO_ICMS = :ID_APURACAO) ai ON 1 = 1
  JOIN (SELECT NVL(SUM(CASE WHEN h.TIPO = 'D' AND h.ESTORNO = 0 THEN i.VALOR END), 0) OUTROS_DEBITOS_IPI,
               NVL(SUM(CASE WHEN h.TIPO = 'C' AND h.ESTORNO = 1 THEN i.VALOR END), 0) ESTORNOS_CREDITO_IPI,
               NVL(SUM(CASE WHEN h.TIPO = 'C' AND h.ESTORNO = 0 THEN i.VALOR END), 0) OUTROS_CREDITO_IPI,
               NVL(SUM(CASE WHEN h.TIPO = 'D' AND h.ESTORNO = 1 THEN i.VALOR END), 0) ESTORNOS_DEBITO_IPI,
               NVL(SUM(CASE WHEN h.TIPO = 'E' AND h.ESTORNO = 0 THEN i.VALOR END), 0) DEDUCAO_IPI
          FROM KELVO_FIS.APURACAO_IPI_ITEM i
          JOIN KELVO_FIS.HISTORICO_IPI h ON h.ID_HISTORICO_IPI = i.ID_HISTORICO_IPI
         WHERE i.ID_APURACAO_IPI = :ID_APURACAO) pi ON 1 = 1
 WHERE e.CODIGO_EMPRESA = :CODIGO_EMPRESA
