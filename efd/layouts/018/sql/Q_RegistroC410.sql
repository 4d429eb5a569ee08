-- Register C410, the PIS and COFINS of the coupons of the reduction :id_reducao_z (fragment
-- reducao_z), summed over their lines and truncated; no line for a reduction without coupons. No
-- situation test: a cancelled coupon's lines count nothing, as the note views give them.
SELECT 'C410' REG,
       REPLACE(TO_CHAR(TRUNC(SUM(CASE WHEN n.SITUACAO IN ('C', 'G', 'I') THEN 0 ELSE NVL(i.VALOR_PIS, 0) END), 2),
                       'FM9999999999999990.00'), '.', ',') VL_PIS,
       REPLACE(TO_CHAR(TRUNC(SUM(CASE WHEN n.SITUACAO IN ('C', 'G', 'I') THEN 0 ELSE NVL(i.VALOR_COFINS, 0) END), 2),
                       'FM9999999999999990.00'), '.', ',') VL_COFINS
  FROM KELVO_NFE.NOTA_FISCAL n
  JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL
 WHERE n.ID_NOTA_FISCAL IN (/*@include reducao_z*/)
HAVING COUNT(*) > 0
