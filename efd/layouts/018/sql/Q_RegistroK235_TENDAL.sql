-- Register K235 from the carcasses: the lots of the produced product (:codigo_produto) cut in the
-- window from carcass quarters (lotes_quarteio) for orders not joint on the lines of the company
-- and its twins, per product of the slaughtered species; their summed weight, on the latest
-- production day or the window's start.
SELECT 'K235' REG,
       TO_CHAR(GREATEST(MAX(lq.DIA), :data_inicial), 'DDMMYYYY') DT_SAIDA,
       lq.COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(SUM(lq.PESO), 3), 'FM9999999999999990.000'), '.', ',') QTD,
       ' ' COD_INS_SUBST,
       lq.CODIGO_MATERIAL,
       lq.CODIGO_UNIDADE_MEDIDA,
       'P' TIPO_MATERIAL
  FROM (/*@include lotes_quarteio*/) lq
 WHERE lq.CODIGO_PRODUTO = :codigo_produto
   AND lq.PRODUCAO_CONJUNTA = 0
   AND lq.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
 GROUP BY lq.COD_ITEM, lq.CODIGO_MATERIAL, lq.CODIGO_UNIDADE_MEDIDA
 ORDER BY 3
