-- The exit lines of the DIME's quadros 02 and 03: the company group's exits issued in the
-- declared month, neither cancelled nor denied, of a category that counts in the accounting value,
-- with an operation code other than the returns of 1602 and 5602.
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
 WHERE /*@include saidas_do_mes*/
   AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
   AND NVL(v.ISENTA_VALOR_CONTABIL, 0) <> 1
   AND v.CFOP IS NOT NULL
   AND TRUNC(v.CFOP) NOT IN (1602, 5602)
