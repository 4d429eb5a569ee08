-- Register K302, the materials consumed by the joint processing closed on the K300 day
-- (:data_consumo): the returned materials (retornos_beneficiamento) of joint orders, per material,
-- with the summed quantity. Ordered by item.
SELECT 'K302' REG,
       r.COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(SUM(r.QUANTIDADE), 3), 'FM9999999999999990.000'), '.', ',') QTD,
       r.CODIGO_MATERIAL,
       r.TIPO_MATERIAL,
       r.CODIGO_UNIDADE_MEDIDA
  FROM (/*@include retornos_beneficiamento*/) r
 WHERE r.PRODUCAO_CONJUNTA = 1
 GROUP BY r.COD_ITEM, r.CODIGO_MATERIAL, r.TIPO_MATERIAL, r.CODIGO_UNIDADE_MEDIDA
 ORDER BY r.COD_ITEM
