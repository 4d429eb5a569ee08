-- Register K235 from the offal: the animals the K230 line consumed (miudos_consumidos), written on
-- the latest slaughter day or the window's start. Ordered by the day's text and the item.
SELECT 'K235' REG,
       TO_CHAR(GREATEST(mi.DIA, :data_inicial), 'DDMMYYYY') DT_SAIDA,
       mi.COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(mi.QTD, 3), 'FM9999999999999990.000'), '.', ',') QTD,
       ' ' COD_INS_SUBST,
       mi.CODIGO_MATERIAL,
       mi.CODIGO_UNIDADE_MEDIDA,
       mi.TIPO_MATERIAL
  FROM (/*@include miudos_consumidos*/) mi
 ORDER BY 2, 3
