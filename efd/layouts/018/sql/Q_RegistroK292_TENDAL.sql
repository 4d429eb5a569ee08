-- Register K292 from the carcasses: the lots cut in the K290 document's window from carcass
-- quarters (lotes_quarteio) for joint orders on the lines of the company and its twins, of the
-- products of every joint document of the period (key 92), per product of the slaughtered
-- species: their summed weight. Ordered by item.
SELECT 'K292' REG,
       lq.COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(SUM(lq.PESO), 3), 'FM9999999999999990.000'), '.', ',') QTD,
       lq.CODIGO_MATERIAL,
       lq.CODIGO_UNIDADE_MEDIDA,
       'P' TIPO_MATERIAL
  FROM (/*@include lotes_quarteio*/) lq
 WHERE lq.CODIGO_PRODUTO IN (SELECT TRIM(k.CARACTER) FROM KELVO.CLAUSULA_IN k WHERE k.CHAVE = 92)
   AND lq.PRODUCAO_CONJUNTA = 1
   AND lq.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
 GROUP BY lq.COD_ITEM, lq.CODIGO_MATERIAL, lq.CODIGO_UNIDADE_MEDIDA
 ORDER BY 2
