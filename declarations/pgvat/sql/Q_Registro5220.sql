-- Register 5220, the lines of one entry note with a quantity above zero (none for the statuses
-- "02" to "05"), in line order: the CFOP, the item code (as register 0300 gives it; empty for CFOP
-- 1604), the quantity (empty for the services of CFOP 1306, 1356, 1604, 2306, 2356, 3356), the
-- line's value, the ICMS base and the rate (0 for CFOP 1604), typed.
SELECT '5220' REG,
       TO_CHAR(x.CFOP) CFOP,
       CASE WHEN x.CFOP = 1604 THEN NULL ELSE /*@include codigo_item_pgvat*/ END COD_ITEM,
       CASE WHEN x.CFOP IN (1306, 1356, 1604, 2306, 2356, 3356) THEN NULL ELSE x.QUANTIDADE END QUANTIDADE,
       x.TOTAL_ITEM,
       x.BASE_CALCULO_ICMS,
       CASE WHEN x.CFOP = 1604 THEN 0 ELSE x.ALIQUOTA_ICMS END ALIQUOTA_ICMS
  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS x
 WHERE x.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
   AND NVL(x.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
   AND x.QUANTIDADE > 0
 ORDER BY x.ID_ITEM_NOTA
