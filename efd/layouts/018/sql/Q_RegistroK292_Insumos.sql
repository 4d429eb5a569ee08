-- Register K292 from the inputs: the materials requested for joint orders closed in the K290
-- document's window (requisicoes_atendidas), per material: the withdrawn quantity, above 0 only.
-- Ordered by item.
SELECT 'K292' REG,
       ra.COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(SUM(ra.QUANTIDADE_RETIRADA), 3), 'FM9999999999999990.000'), '.', ',') QTD,
       ra.CODIGO_UNIDADE_MEDIDA,
       'M' TIPO_MATERIAL,
       ra.CODIGO_MATERIAL
  FROM (/*@include requisicoes_atendidas*/) ra
 WHERE ra.DATA_ENCERRAMENTO BETWEEN :data_inicial AND :data_final
   AND ra.PRODUCAO_CONJUNTA = 1
 GROUP BY ra.COD_ITEM, ra.CODIGO_MATERIAL, ra.CODIGO_UNIDADE_MEDIDA
HAVING SUM(ra.QUANTIDADE_RETIRADA) > 0
 ORDER BY 2
