-- Register K292 from the offal: the animals the K291 product consumed (miudos_consumidos, its
-- produced weight the K291 quantity less leftovers) in the K290 window. Ordered by item.
SELECT 'K292' REG,
       mi.COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(mi.QTD, 3), 'FM9999999999999990.000'), '.', ',') QTD,
       mi.CODIGO_MATERIAL,
       mi.CODIGO_UNIDADE_MEDIDA,
       mi.TIPO_MATERIAL
  FROM (/*@include miudos_consumidos*/) mi
 ORDER BY mi.COD_ITEM
