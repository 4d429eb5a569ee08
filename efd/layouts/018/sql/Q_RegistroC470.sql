-- Register C470, the lines of the coupon :id_nota_fiscal with a quantity above 0, ordered by
-- line; none for a cancelled coupon. COD_ITEM as C170 codes it (the product code, else "M" and
-- the material code); QTD truncated to three decimals; QTD_CANC "000"; UNID the line's unit;
-- VL_ITEM the accounting value to the nearest cent; CST_ICMS three digits, CFOP four; the rate,
-- PIS and COFINS truncated.
SELECT 'C470' REG,
       NVL(TRIM(vs.CODIGO_PRODUTO), 'M' || TO_CHAR(vs.CODIGO_MATERIAL)) COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(vs.QUANTIDADE, 3), 'FM9999999999990.000'), '.', ',') QTD,
       '000' QTD_CANC,
       SUBSTR(TRIM(vs.UNIDADE_MEDIDA), 1, 6) UNID,
       REPLACE(TO_CHAR(ROUND(NVL(vs.VALOR_CONTABIL, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_ITEM,
       LPAD(TRIM(vs.CST_ICMS), 3, '0') CST_ICMS,
       TO_CHAR(TRUNC(vs.CFOP)) CFOP,
       REPLACE(TO_CHAR(TRUNC(NVL(vs.ALIQUOTA_ICMS, 0), 2), 'FM990.00'), '.', ',') ALIQ_ICMS,
       REPLACE(TO_CHAR(TRUNC(NVL(i.VALOR_PIS, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_PIS,
       REPLACE(TO_CHAR(TRUNC(NVL(i.VALOR_COFINS, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_COFINS,
       vs.ID_ITEM_NOTA
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
  JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_ITEM_NOTA = vs.ID_ITEM_NOTA
 WHERE vs.ID_NOTA_FISCAL = :id_nota_fiscal
   AND vs.QUANTIDADE > 0
   AND NVL(vs.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
 ORDER BY vs.ID_ITEM_NOTA
