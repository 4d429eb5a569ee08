-- Register K235 from the inputs: the materials requested for orders not joint of the produced
-- product (:codigo_produto), served in the window from warehouses of the company and its twins, per
-- material ("M" and its code): the withdrawn quantity, above 0 only, on the latest service day or
-- the window's start. Ordered by the day's text and the item.
SELECT 'K235' REG,
       TO_CHAR(GREATEST(MAX(TRUNC(ir.DATA_ATENDIMENTO)), :data_inicial), 'DDMMYYYY') DT_SAIDA,
       'M' || TO_CHAR(ir.CODIGO_MATERIAL) COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(SUM(ir.QUANTIDADE_RETIRADA), 3), 'FM9999999999999990.000'), '.', ',') QTD,
       ' ' COD_INS_SUBST,
       m.CODIGO_UNIDADE_MEDIDA,
       'M' TIPO_MATERIAL,
       ir.CODIGO_MATERIAL
  FROM KELVO_MAT.ITEM_REQUISICAO ir
  JOIN KELVO_MAT.REQUISICAO r ON r.ID_REQUISICAO = ir.ID_REQUISICAO
  JOIN KELVO_PCP.ORDEM_PRODUCAO op ON op.ID_ORDEM_PRODUCAO = r.ID_ORDEM_PRODUCAO
  JOIN KELVO_PCP.TABELA_PCP t ON t.ID_TABELA_PCP = op.ID_TABELA_PCP
  JOIN KELVO_VEN.PRODUTO p ON p.SEQUENCIAL_PRODUTO = op.SEQUENCIAL_PRODUTO
  JOIN KELVO_MAT.ALMOXARIFADO a ON a.CODIGO_ALMOXARIFADO = r.CODIGO_ALMOXARIFADO
  JOIN KELVO_MAT.MATERIAL m ON m.CODIGO_MATERIAL = ir.CODIGO_MATERIAL
 WHERE TRUNC(ir.DATA_ATENDIMENTO) BETWEEN :data_inicial AND :data_final
   AND TRIM(p.CODIGO_PRODUTO) = :codigo_produto
   AND NVL(t.PRODUCAO_CONJUNTA, 0) = 0
   AND a.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
 GROUP BY ir.CODIGO_MATERIAL, m.CODIGO_UNIDADE_MEDIDA
HAVING SUM(ir.QUANTIDADE_RETIRADA) > 0
 ORDER BY 2, 3
