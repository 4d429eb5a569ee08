-- Register K301, the products of the joint orders of the production by other parties closed on
-- the K300 day (:data_producao): the produced quantity per product. Ordered by item.
SELECT 'K301' REG,
       x.COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(SUM(x.QUANTIDADE), 3), 'FM9999999999999990.000'), '.', ',') QTD,
       x.CODIGO_MATERIAL,
       x.CODIGO_UNIDADE_MEDIDA,
       'P' TIPO_MATERIAL
  FROM (/*@include producao_terceiros*/) x
 WHERE x.PRODUCAO_CONJUNTA = 1
   AND x.DATA_ENCERRAMENTO = :data_producao
 GROUP BY x.COD_ITEM, x.CODIGO_MATERIAL, x.CODIGO_UNIDADE_MEDIDA
 ORDER BY x.COD_ITEM
