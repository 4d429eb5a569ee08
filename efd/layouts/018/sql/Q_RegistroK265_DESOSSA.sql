-- Register K265 from deboning: the raw cuts weighed in the K260 line's window for its order
-- (:ID_TABELA_PCP, a reprocessing order 'R' not joint), of the raw-material group of the
-- reprocessed product (:codigo_produto), per raw product. Each takes its share of the produced
-- weight (:peso_produzido, a number): the product's weight over the weight of all of them, rounded
-- to six decimals and written with three; nothing returned.
SELECT 'K265' REG,
       d.COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(ROUND(:peso_produzido * SUM(d.PESO) / MAX(tot.PESO), 6), 3), 'FM9999999999999990.000'), '.', ',') QTD_CONS,
       '0' QTD_RET,
       d.CODIGO_MATERIAL,
       d.CODIGO_UNIDADE_MEDIDA,
       'P' TIPO_MATERIAL
  FROM (/*@include desossas_janela*/) d
  JOIN (SELECT SUM(d2.PESO) PESO
          FROM (/*@include desossas_janela*/) d2
         WHERE d2.ID_TABELA_PCP = :ID_TABELA_PCP
           AND d2.OPERACAO = 'R'
           AND d2.PRODUCAO_CONJUNTA = 0
           AND d2.ID_GRUPO_MATERIA_PRIMA IN (/*@include grupo_materia_prima_produto*/)) tot ON tot.PESO > 0
 WHERE d.ID_TABELA_PCP = :ID_TABELA_PCP
   AND d.OPERACAO = 'R'
   AND d.PRODUCAO_CONJUNTA = 0
   AND d.ID_GRUPO_MATERIA_PRIMA IN (/*@include grupo_materia_prima_produto*/)
 GROUP BY d.COD_ITEM, d.CODIGO_MATERIAL, d.CODIGO_UNIDADE_MEDIDA
 ORDER BY d.COD_ITEM
