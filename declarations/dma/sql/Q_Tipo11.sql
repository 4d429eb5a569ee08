-- Record 11: the exits of the declared month (by issue) per registration, participant state and
-- operation code (truncated), for the writer's detail numbers and kinds.
SELECT NVL(KELVO.SO_NUMERO(v.INSCRICAO_EMPRESA), '0') INSCRICAO_ESTADUAL, UPPER(v.UF) UF, NVL(TRUNC(v.CFOP), 0) CFOP,
       SUM(NVL(v.VALOR_CONTABIL, 0)) VALOR_CONTABIL, SUM(NVL(v.BASE_CALCULO_ICMS, 0)) BASE_CALCULO,
       SUM(NVL(v.VALOR_ICMS_ISENTAS, 0)) ISENTA, SUM(NVL(v.VALOR_ICMS_OUTRAS, 0)) OUTRA
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
 WHERE /*@include saidas_do_mes*/
   AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
   AND NVL(v.ISENTA_VALOR_CONTABIL, 0) <> 1
 GROUP BY NVL(KELVO.SO_NUMERO(v.INSCRICAO_EMPRESA), '0'), UPPER(v.UF), NVL(TRUNC(v.CFOP), 0)
 ORDER BY 1, 2, 3
