-- Record 22 (quadro 01): the entries per operation code as the file writes it (its four integer
-- digits), in its order. A producer's entry kept out of the books counts no base and no tax.
SELECT TRUNC(v.CFOP) CFOP,
       SUM(NVL(v.VALOR_CONTABIL, 0)) VALOR_CONTABIL,
       SUM(CASE WHEN /*@include produtor_sem_imposto*/ THEN 0 ELSE NVL(v.BASE_CALCULO_ICMS, 0) END) BASE_CALCULO,
       SUM(CASE WHEN /*@include produtor_sem_imposto*/ THEN 0 ELSE ROUND(NVL(v.VALOR_ICMS, 0), 2) END) IMPOSTO_CREDITADO,
       SUM(NVL(v.VALOR_ICMS_ISENTAS, 0)) ISENTAS,
       SUM(NVL(v.VALOR_ICMS_OUTRAS, 0)) OUTRAS
/*@include entradas_dime*/
   AND v.CFOP IS NOT NULL
 GROUP BY TRUNC(v.CFOP)
 ORDER BY 1
