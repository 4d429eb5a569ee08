-- Record 16: the substitution ICMS of the declared month per registration: the entries' (book
-- date; cancelled or voided ones count 0) as advance payment, the exits' (issue; cancelled or
-- denied ones count 0) as retention.
SELECT x.INSCRICAO_ESTADUAL, SUM(x.ANTECIPACAO) ICMS_ST_ANTECIPACAO, SUM(x.RETENCAO) ICMS_ST_RETENCAO
  FROM (SELECT NVL(KELVO.SO_NUMERO(v.INSCRICAO_EMPRESA), '0') INSCRICAO_ESTADUAL,
               CASE WHEN NVL(v.SITUACAO_NFE, ' ') IN ('C', 'G') THEN 0 ELSE v.VALOR_ICMS_ST END ANTECIPACAO, 0 RETENCAO
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
         WHERE /*@include entradas_do_mes*/
           AND v.VALOR_ICMS_ST > 0
        UNION ALL
        SELECT NVL(KELVO.SO_NUMERO(v.INSCRICAO_EMPRESA), '0'), 0,
               CASE WHEN NVL(v.SITUACAO, ' ') IN ('C', 'R') THEN 0 ELSE v.VALOR_ICMS_ST END
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
         WHERE /*@include saidas_do_mes*/
           AND v.VALOR_ICMS_ST > 0) x
 GROUP BY x.INSCRICAO_ESTADUAL
 ORDER BY x.INSCRICAO_ESTADUAL
