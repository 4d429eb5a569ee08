-- The stored inventory rows the editor shows and edits (Upd_InventarioEFD writes them): those of
-- the company (:empresa, its code as text), the period and the base date, ordered by item and
-- row. VL_ITEM the stored item value, else quantity times unit value to two decimals; TIPO the
-- ownership's name; NOME_ENTIDADE_TERCEIRO the participant's name.
SELECT inv.ID_INVENTARIO_EFD,
       inv.EMPRESA,
       inv.DATA_INICIAL,
       inv.DATA_FINAL,
       inv.DATA_BASE,
       inv.COD_ITEM,
       inv.DESCRICAO,
       inv.UNID,
       inv.QTD,
       inv.VL_UNIT,
       NVL(inv.VL_ITEM, ROUND(inv.QTD * inv.VL_UNIT, 2)) VL_ITEM,
       inv.IND_PROP,
       inv.COD_PART,
       inv.CODIGO_ALMOXARIFADO,
       CASE inv.IND_PROP WHEN 1 THEN 'Próprio Posse de Terceiro' WHEN 2 THEN 'Estoque de Terceiro' ELSE 'Próprio' END TIPO,
       en.NOME NOME_ENTIDADE_TERCEIRO
  FROM KELVO_FIS.INVENTARIO_EFD inv
  LEFT JOIN KELVO_VEN.ENTIDADE en ON TO_CHAR(en.ID_ENTIDADE) = TRIM(inv.COD_PART)
 WHERE TRIM(inv.EMPRESA) = :empresa
   AND inv.DATA_INICIAL = :data_inicial
   AND inv.DATA_FINAL = :data_final
   AND TRUNC(inv.DATA_BASE) = :data_base
 ORDER BY inv.COD_ITEM, inv.ID_INVENTARIO_EFD
