-- Register G140, the line of the G130 document (:ID_NOTA_FISCAL, :ID_ITEM_NOTA) when the asset
-- (:ID_BEM) came from it: NUM_ITEM the row's number in the result, COD_ITEM the code register
-- 0200 declares (the product's, else "M" and the material's), QTDE truncated to three decimals and
-- shown with five, UNID trimmed, and the four ICMS amounts of the G125 row as it wrote them.
SELECT 'G140' REG,
       TO_CHAR(ROW_NUMBER() OVER (ORDER BY i.ID_ITEM_NOTA)) NUM_ITEM,
       NVL(TRIM(i.CODIGO_PRODUTO), CASE WHEN i.CODIGO_MATERIAL IS NOT NULL THEN 'M' || TO_CHAR(i.CODIGO_MATERIAL) END) COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(NVL(i.QUANTIDADE, 0), 3), 'FM9999999999990.00000'), '.', ',') QTDE,
       TRIM(i.UNIDADE_MEDIDA) UNID,
       :vl_imob_icms_op VL_ICMS_OP_APLICADO,
       :vl_imob_icms_st VL_ICMS_ST_APLICADO,
       :vl_imob_icms_frt VL_ICMS_FRT_APLICADO,
       :vl_imob_icms_dif VL_ICMS_DIF_APLICADO
  FROM KELVO_NFE.ITEM_NOTA i
  JOIN KELVO_MAT.ITEM_ENTRADA ie ON ie.ID_ITEM_NOTA = i.ID_ITEM_NOTA
  JOIN KELVO_FIS.BEM b ON b.SEQUENCIAL_ITEM_ENTRADA = ie.SEQUENCIAL_ITEM_ENTRADA
 WHERE i.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
   AND i.ID_ITEM_NOTA = :ID_ITEM_NOTA
   AND b.ID_BEM = :ID_BEM
 ORDER BY i.ID_ITEM_NOTA
