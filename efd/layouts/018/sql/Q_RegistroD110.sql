-- Register D110, the lines of a valid output of model 07 (:ID_NOTA_FISCAL), ordered by line,
-- NUM_ITEM counting them from 1: COD_ITEM as C170 codes it (the product code, else "M" and the
-- material code), VL_SERV the line's accounting value truncated, VL_OUT "0". A transport document
-- of model 57 and an entry have none (the guide has no D110 for entries).
SELECT 'D110' REG,
       TO_CHAR((SELECT COUNT(*) FROM KELVO_NFE.ITEM_NOTA k
                 WHERE k.ID_NOTA_FISCAL = vs.ID_NOTA_FISCAL AND k.ID_ITEM_NOTA <= vs.ID_ITEM_NOTA)) NUM_ITEM,
       NVL(TRIM(vs.CODIGO_PRODUTO), 'M' || TO_CHAR(vs.CODIGO_MATERIAL)) COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(NVL(vs.VALOR_CONTABIL, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_SERV,
       '0' VL_OUT
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
 WHERE vs.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
   AND TRIM(vs.MODELO) = '07'
   AND NVL(vs.SITUACAO_NFE, 'A') NOT IN ('C', 'G')
 ORDER BY vs.ID_ITEM_NOTA
