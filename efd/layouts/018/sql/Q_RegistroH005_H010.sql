-- Registers H005 and H010, the inventory at the base date :data_base (fragment
-- estoque_inventario): one line per item, ownership and participant (warehouses of one ownership
-- merge), with a quantity above 0, ordered by item, IND_PROP and COD_PART. QTD the summed quantity
-- truncated to three decimals, VL_UNIT the largest unit value truncated to six, VL_ITEM (and
-- VL_ITEM_IR) the summed quantity times that unit value truncated to two, or the stored item
-- values' sum rounded to two when the stored rows carry one; COD_PART blank for own stock, else
-- the participant; COD_CTA the code register 0500 gives the account :codigo_conta_contabil, empty
-- without one. The numbers (VALOR_ITEM, QUANTIDADE), the description, kind and material for the
-- preparation's keys; VL_INV and VALOR_TOTAL the total of the lines (H005's hand line writes the base date).
SELECT 'H010' REG,
       g.COD_ITEM,
       g.UNID,
       REPLACE(TO_CHAR(g.QUANTIDADE, 'FM9999999999990.000'), '.', ',') QTD,
       REPLACE(TO_CHAR(g.VL_UNIT, 'FM9999999990.000000'), '.', ',') VL_UNIT,
       REPLACE(TO_CHAR(g.VALOR_ITEM, 'FM9999999999999990.00'), '.', ',') VL_ITEM,
       TO_CHAR(g.IND_PROP) IND_PROP,
       CASE WHEN g.IND_PROP = 0 THEN NULL ELSE TO_CHAR(g.PARTICIPANTE) END COD_PART,
       NULL TXT_COMPL,
       (SELECT ct.CLASSIFICACAO FROM KELVO_FIS.CONTA_CONTABIL ct
         WHERE ct.CODIGO_CONTA_CONTABIL = :codigo_conta_contabil) COD_CTA,
       REPLACE(TO_CHAR(g.VALOR_ITEM, 'FM9999999999999990.00'), '.', ',') VL_ITEM_IR,
       g.VALOR_ITEM,
       g.QUANTIDADE,
       g.DESCRICAO,
       g.TIPO_MATERIAL,
       g.CODIGO_MATERIAL,
       REPLACE(TO_CHAR(SUM(g.VALOR_ITEM) OVER (), 'FM9999999999999990.00'), '.', ',') VL_INV,
       SUM(g.VALOR_ITEM) OVER () VALOR_TOTAL
  FROM (SELECT e.COD_ITEM,
               e.DESCRICAO,
               e.UNID,
               e.TIPO_MATERIAL,
               e.CODIGO_MATERIAL,
               e.IND_PROP,
               CASE WHEN e.IND_PROP = 0 THEN NULL ELSE e.PARTICIPANTE END PARTICIPANTE,
               TRUNC(SUM(e.QUANTIDADE), 3) QUANTIDADE,
               TRUNC(MAX(e.VL_UNIT), 6) VL_UNIT,
               NVL(ROUND(SUM(e.VALOR_ARMAZENADO), 2), TRUNC(SUM(e.QUANTIDADE) * TRUNC(MAX(e.VL_UNIT), 6), 2)) VALOR_ITEM
          FROM (/*@include estoque_inventario*/) e
         GROUP BY e.COD_ITEM, e.DESCRICAO, e.UNID, e.TIPO_MATERIAL, e.CODIGO_MATERIAL, e.IND_PROP,
                  CASE WHEN e.IND_PROP = 0 THEN NULL ELSE e.PARTICIPANTE END
        HAVING SUM(e.QUANTIDADE) > 0) g
 ORDER BY g.COD_ITEM, g.IND_PROP, COD_PART
