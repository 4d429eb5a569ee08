-- Register K265 from the carcasses: the lots of the reprocessed product (:codigo_produto) cut in
-- the K260 line's window from carcass quarters (lotes_quarteio) for its order (:ID_TABELA_PCP),
-- per product of the slaughtered species; their summed weight, nothing returned.
SELECT 'K265' REG,
       lq.COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(SUM(lq.PESO), 3), 'FM9999999999999990.000'), '.', ',') QTD_CONS,
       '0' QTD_RET,
       lq.CODIGO_MATERIAL,
       lq.CODIGO_UNIDADE_MEDIDA,
       'P' TIPO_MATERIAL
  FROM (/*@include lotes_quarteio*/) lq
 WHERE lq.ID_TABELA_PCP = :ID_TABELA_PCP
   AND lq.CODIGO_PRODUTO = :codigo_produto
 GROUP BY lq.COD_ITEM, lq.CODIGO_MATERIAL, lq.CODIGO_UNIDADE_MEDIDA
 ORDER BY 2
