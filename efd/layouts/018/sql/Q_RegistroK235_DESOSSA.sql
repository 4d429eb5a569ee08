-- Register K235 from deboning: the raw cuts weighed in the K230 line's window for orders not joint,
-- of the raw-material group of the produced product (:codigo_produto), other than it, per raw
-- product. Each takes its share of the produced weight (:peso_produzido, a number): the product's
-- weight over the weight of all of them, rounded to six decimals and written with three. Written
-- on the latest weighing day, or the window's start.
SELECT 'K235' REG,
       TO_CHAR(GREATEST(MAX(d.DIA), :data_inicial), 'DDMMYYYY') DT_SAIDA,
       d.COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(ROUND(:peso_produzido * SUM(d.PESO) / MAX(tot.PESO), 6), 3), 'FM9999999999999990.000'), '.', ',') QTD,
       ' ' COD_INS_SUBST,
       d.CODIGO_MATERIAL,
       d.CODIGO_UNIDADE_MEDIDA,
       'P' TIPO_MATERIAL
  FROM (/*@include desossas_janela*/) d
  JOIN (SELECT SUM(d2.PESO) PESO
          FROM (/*@include desossas_janela*/) d2
         WHERE d2.PRODUCAO_CONJUNTA = 0
           AND d2.ID_GRUPO_MATERIA_PRIMA IN (/*@include grupo_materia_prima_produto*/)
           AND d2.COD_ITEM <> :codigo_produto) tot ON tot.PESO > 0
 WHERE d.PRODUCAO_CONJUNTA = 0
   AND d.ID_GRUPO_MATERIA_PRIMA IN (/*@include grupo_materia_prima_produto*/)
   AND d.COD_ITEM <> :codigo_produto
 GROUP BY d.COD_ITEM, d.CODIGO_MATERIAL, d.CODIGO_UNIDADE_MEDIDA
 ORDER BY d.COD_ITEM
