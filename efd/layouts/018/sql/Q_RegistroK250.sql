-- Register K250, the production by other parties (producao_terceiros) of orders not joint closed
-- in the period: one line per closing day and product with the produced quantity. Ordered by
-- closing day and item.
SELECT 'K250' REG,
       TO_CHAR(x.DATA_ENCERRAMENTO, 'DDMMYYYY') DT_PROD,
       x.COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(SUM(x.QUANTIDADE), 3), 'FM9999999999999990.000'), '.', ',') QTD,
       x.DATA_ENCERRAMENTO,
       x.CODIGO_MATERIAL,
       x.CODIGO_UNIDADE_MEDIDA,
       'P' TIPO_MATERIAL
  FROM (/*@include producao_terceiros*/) x
 WHERE x.PRODUCAO_CONJUNTA = 0
   AND x.DATA_ENCERRAMENTO BETWEEN :data_inicial AND :data_final
 GROUP BY x.DATA_ENCERRAMENTO, x.COD_ITEM, x.CODIGO_MATERIAL, x.CODIGO_UNIDADE_MEDIDA
 ORDER BY x.DATA_ENCERRAMENTO, x.COD_ITEM
