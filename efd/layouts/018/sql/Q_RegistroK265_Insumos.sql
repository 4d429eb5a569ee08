-- Register K265 from the inputs: the materials requested for the K260 line's order
-- (:ID_TABELA_PCP) and product (:codigo_produto), served in its window (requisicoes_atendidas),
-- per material: the withdrawn quantity, above 0 only; nothing returned. Ordered by item.
SELECT 'K265' REG,
       ra.COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(SUM(ra.QUANTIDADE_RETIRADA), 3), 'FM9999999999999990.000'), '.', ',') QTD_CONS,
       '0' QTD_RET,
       ra.CODIGO_UNIDADE_MEDIDA,
       'M' TIPO_MATERIAL,
       ra.CODIGO_MATERIAL
  FROM (/*@include requisicoes_atendidas*/) ra
 WHERE ra.DIA BETWEEN :data_inicial AND :data_final
   AND ra.ID_TABELA_PCP = :ID_TABELA_PCP
   AND ra.CODIGO_PRODUTO = :codigo_produto
 GROUP BY ra.COD_ITEM, ra.CODIGO_MATERIAL, ra.CODIGO_UNIDADE_MEDIDA
HAVING SUM(ra.QUANTIDADE_RETIRADA) > 0
 ORDER BY 2
