-- The animals consumed by a production of offal: per receiving item of the species of the
-- produced product's raw-material group (:codigo_produto) slaughtered in a window (:data_inicial
-- to :data_final) on the lines of the company and its twins, the heads times the produced weight
-- (:peso_produzido, a number) over the weight produced in the window from that group, with the
-- latest slaughter day. The receiving item is the main product of a receiving material of type
-- 'P', else "M" and the material's code. The window's days (midnights) bound the slaughter times
-- from the first day's start to before the day after the last (the last day first compared as a
-- day: a server typing parameters from the text reads it a date).
SELECT MAX(TRUNC(la.DATA_ABATE)) DIA,
       NVL(SUBSTR(TRIM(pr.CODIGO_PRODUTO), 1, 60), 'M' || TO_CHAR(m.CODIGO_MATERIAL)) COD_ITEM,
       SUM(la.QUANTIDADE_CABECAS) * :peso_produzido / MAX(rg.PESO) QTD,
       m.CODIGO_MATERIAL,
       NVL(pr.CODIGO_UNIDADE_MEDIDA, m.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA,
       CASE WHEN pr.SEQUENCIAL_PRODUTO IS NOT NULL THEN 'P' ELSE 'M' END TIPO_MATERIAL
  FROM KELVO_PEC.LOTE_ABATE la
  JOIN KELVO_PEC.ESPECIE_GADO eg ON eg.ID_ESPECIE_GADO = la.ID_ESPECIE_GADO
  JOIN KELVO_PCP.LINHA_PRODUCAO lp ON lp.ID_LINHA_PRODUCAO = la.ID_LINHA_PRODUCAO
  JOIN KELVO_MAT.MATERIAL m ON m.CODIGO_MATERIAL = eg.CODIGO_MATERIAL_RECEBIMENTO
  LEFT JOIN KELVO_VEN.PRODUTO pr ON m.TIPO_MATERIAL = 'P'
                                AND pr.SEQUENCIAL_PRODUTO = (SELECT MIN(p2.SEQUENCIAL_PRODUTO) FROM KELVO_VEN.PRODUTO p2
                                                              WHERE p2.CODIGO_MATERIAL = m.CODIGO_MATERIAL
                                                                AND NVL(p2.PRINCIPAL, 1) = 1)
  JOIN (SELECT SUM(r.PESO) PESO FROM (/*@include rendimento_grupo*/) r) rg ON rg.PESO > 0
 WHERE TRUNC(la.DATA_ABATE) <= :data_final
   AND la.DATA_ABATE >= :data_inicial AND la.DATA_ABATE < :data_final + 1
   AND eg.ID_GRUPO_MATERIA_PRIMA IN (/*@include grupo_materia_prima_produto*/)
   AND lp.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
 GROUP BY pr.SEQUENCIAL_PRODUTO, pr.CODIGO_PRODUTO, pr.CODIGO_UNIDADE_MEDIDA, m.CODIGO_MATERIAL, m.CODIGO_UNIDADE_MEDIDA
