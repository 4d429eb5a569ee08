-- Record 13: the accounting value of the declared month per direction, registration and operation
-- code (truncated), exits ("S", not cancelled nor denied) before entries ("E", not cancelled nor
-- voided); the writer sums the codes of each column.
SELECT x.STATUS, x.INSCRICAO_ESTADUAL, x.CFOP, SUM(x.VALOR_CONTABIL) VALOR_CONTABIL
  FROM (SELECT 'S' STATUS, NVL(KELVO.SO_NUMERO(v.INSCRICAO_EMPRESA), '0') INSCRICAO_ESTADUAL,
               NVL(TRUNC(v.CFOP), 0) CFOP, NVL(v.VALOR_CONTABIL, 0) VALOR_CONTABIL
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
         WHERE /*@include saidas_do_mes*/
           AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'R')
           AND NVL(v.ISENTA_VALOR_CONTABIL, 0) <> 1
        UNION ALL
        SELECT 'E', NVL(KELVO.SO_NUMERO(v.INSCRICAO_EMPRESA), '0'), NVL(TRUNC(v.CFOP), 0), NVL(v.VALOR_CONTABIL, 0)
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
         WHERE /*@include entradas_do_mes*/
           AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
           AND NVL(v.ISENTA_VALOR_CONTABIL, 0) <> 1) x
 GROUP BY x.STATUS, x.INSCRICAO_ESTADUAL, x.CFOP
 ORDER BY x.STATUS DESC, x.INSCRICAO_ESTADUAL, x.CFOP
