-- Record 23 (quadro 02): the exits per operation code as the file writes it, in its order.
SELECT TRUNC(v.CFOP) CFOP,
       SUM(NVL(v.VALOR_CONTABIL, 0)) VALOR_CONTABIL,
       SUM(NVL(v.BASE_CALCULO_ICMS, 0)) BASE_CALCULO,
       SUM(NVL(v.VALOR_ICMS, 0)) IMPOSTO_DEBITADO,
       SUM(NVL(v.VALOR_ICMS_ISENTAS, 0)) ISENTAS,
       SUM(NVL(v.VALOR_ICMS_OUTRAS, 0)) OUTRAS
/*@include saidas_dime*/
 GROUP BY TRUNC(v.CFOP)
 ORDER BY 1
