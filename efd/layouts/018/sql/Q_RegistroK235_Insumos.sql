-- Register K235 from the inputs: the materials requested for orders not joint of the produced
-- product (:codigo_produto), served in the window (requisicoes_atendidas), per material: the
-- withdrawn quantity, above 0 only, on the latest service day or the window's start. Ordered by
-- the day's text and the item.
SELECT 'K235' REG,
       TO_CHAR(GREATEST(MAX(ra.DIA), :data_inicial), 'DDMMYYYY') DT_SAIDA,
       ra.COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(SUM(ra.QUANTIDADE_RETIRADA), 3), 'FM9999999999999990.000'), '.', ',') QTD,
       ' ' COD_INS_SUBST,
       ra.CODIGO_UNIDADE_MEDIDA,
       'M' TIPO_MATERIAL,
       ra.CODIGO_MATERIAL
  FROM (/*@include requisicoes_atendidas*/) ra
 WHERE ra.DIA BETWEEN :data_inicial AND :data_final
   AND ra.CODIGO_PRODUTO = :codigo_produto
   AND ra.PRODUCAO_CONJUNTA = 0
 GROUP BY ra.COD_ITEM, ra.CODIGO_MATERIAL, ra.CODIGO_UNIDADE_MEDIDA
HAVING SUM(ra.QUANTIDADE_RETIRADA) > 0
 ORDER BY 2, 3
