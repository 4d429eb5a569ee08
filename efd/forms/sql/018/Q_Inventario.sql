-- The inventory the editor loads into the stored rows (fragment estoque_inventario): one row per
-- item, description, unit, warehouse (kept only for a warehouse with a related entity), ownership
-- and participant, with a quantity above 0, ordered by item. The quantity and the largest unit
-- value as numbers, the item value their product rounded to two decimals, the description cut to
-- 200; Tipo the ownership's name and NOME_ENTIDADE_TERCEIRO the participant's.
SELECT g.COD_ITEM,
       SUBSTR(g.DESCRICAO, 1, 200) DESCRICAO,
       g.UNID,
       g.QTD,
       g.VL_UNIT,
       ROUND(g.QTD * g.VL_UNIT, 2) VL_ITEM,
       g.IND_PROP,
       g.COD_PART,
       g.CODIGO_ALMOXARIFADO,
       CASE g.IND_PROP WHEN 1 THEN 'Próprio Posse de Terceiro' WHEN 2 THEN 'Estoque de Terceiro' ELSE 'Próprio' END TIPO,
       en.NOME NOME_ENTIDADE_TERCEIRO
  FROM (SELECT e.COD_ITEM,
               e.DESCRICAO,
               e.UNID,
               CASE WHEN e.PARTICIPANTE IS NOT NULL THEN e.CODIGO_ALMOXARIFADO END CODIGO_ALMOXARIFADO,
               e.IND_PROP,
               e.PARTICIPANTE COD_PART,
               SUM(e.QUANTIDADE) QTD,
               MAX(e.VL_UNIT) VL_UNIT
          FROM (/*@include estoque_inventario*/) e
         GROUP BY e.COD_ITEM, e.DESCRICAO, e.UNID, CASE WHEN e.PARTICIPANTE IS NOT NULL THEN e.CODIGO_ALMOXARIFADO END,
                  e.IND_PROP, e.PARTICIPANTE
        HAVING SUM(e.QUANTIDADE) > 0) g
  LEFT JOIN KELVO_VEN.ENTIDADE en ON en.ID_ENTIDADE = g.COD_PART
 ORDER BY g.COD_ITEM, g.IND_PROP, g.COD_PART, g.CODIGO_ALMOXARIFADO
