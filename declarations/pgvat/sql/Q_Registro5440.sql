-- Register 5440, every line of one exit note (none for the statuses "02" to "05"), in line order:
-- the CFOP, the item code (as register 0300 gives it), the quantity, the line's value with its
-- freight, the ICMS base, the rate and the ICMS, typed.
SELECT '5440' REG,
       TO_CHAR(x.CFOP) CFOP,
       /*@include codigo_item_pgvat*/ COD_ITEM,
       x.QUANTIDADE,
       NVL(x.TOTAL_ITEM, 0) + NVL(x.VALOR_FRETE, 0) VALOR_ITEM,
       x.BASE_CALCULO_ICMS,
       x.ALIQUOTA_ICMS,
       x.VALOR_ICMS
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS x
 WHERE x.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
   AND NVL(x.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
 ORDER BY x.ID_ITEM_NOTA
