-- Register K292 from deboning: the raw cuts weighed in the K290 document's window for joint
-- orders, of the raw-material groups of the products of every joint document of the period (key
-- 92), per raw product: the summed weight, rounded to six decimals and written with three.
SELECT 'K292' REG,
       d.COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(ROUND(SUM(d.PESO), 6), 3), 'FM9999999999999990.000'), '.', ',') QTD,
       d.CODIGO_MATERIAL,
       d.CODIGO_UNIDADE_MEDIDA,
       'P' TIPO_MATERIAL
  FROM (/*@include desossas_janela*/) d
 WHERE d.PRODUCAO_CONJUNTA = 1
   AND d.ID_GRUPO_MATERIA_PRIMA IN (SELECT g.ID_GRUPO_MATERIA_PRIMA
                                      FROM KELVO_VEN.PRODUTO pk
                                      JOIN KELVO_PCP.GRUPO g ON g.ID_GRUPO = pk.ID_GRUPO
                                     WHERE TRIM(pk.CODIGO_PRODUTO) IN (SELECT TRIM(k.CARACTER) FROM KELVO.CLAUSULA_IN k
                                                                        WHERE k.CHAVE = 92))
 GROUP BY d.COD_ITEM, d.CODIGO_MATERIAL, d.CODIGO_UNIDADE_MEDIDA
 ORDER BY d.COD_ITEM
