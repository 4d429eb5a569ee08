-- The lots cut in a window (:data_inicial to :data_final, whole days) from carcass quarters: each
-- with its order, whether the order is joint, its line's company, its product's code and the
-- product code of the slaughtered species (present), with the species product's material and unit,
-- the day and the weight. The window's days (midnights) bound the production times from the first
-- day's start to before the day after the last, which the index of the production times serves
-- (the last day first compared as a day: a server typing parameters from the text reads it a date).
SELECT l.ID_TABELA_PCP, NVL(t.PRODUCAO_CONJUNTA, 0) PRODUCAO_CONJUNTA, lp.CODIGO_EMPRESA, TRIM(p.CODIGO_PRODUTO) CODIGO_PRODUTO,
       SUBSTR(TRIM(eg.CODIGO_PRODUTO), 1, 60) COD_ITEM, TRUNC(l.DATA_PRODUCAO) DIA, l.PESO,
       (SELECT MIN(pe.CODIGO_MATERIAL) FROM KELVO_VEN.PRODUTO pe WHERE TRIM(pe.CODIGO_PRODUTO) = TRIM(eg.CODIGO_PRODUTO)) CODIGO_MATERIAL,
       (SELECT MIN(pu.CODIGO_UNIDADE_MEDIDA) FROM KELVO_VEN.PRODUTO pu WHERE TRIM(pu.CODIGO_PRODUTO) = TRIM(eg.CODIGO_PRODUTO)) CODIGO_UNIDADE_MEDIDA
  FROM KELVO_PCP.LOTE_ENTRADA l
  JOIN KELVO_PCP.QUARTEIO q ON q.ID_QUARTEIO = l.ID_QUARTEIO
  JOIN KELVO_PEC.CARCACA_PESAGEM cp ON cp.ID_CARCACA_PESAGEM = q.ID_CARCACA_PESAGEM
  JOIN KELVO_PEC.LOTE_ABATE la ON la.ID_LOTE_ABATE = cp.ID_LOTE_ABATE
  JOIN KELVO_PEC.ESPECIE_GADO eg ON eg.ID_ESPECIE_GADO = la.ID_ESPECIE_GADO
  JOIN KELVO_VEN.PRODUTO p ON p.SEQUENCIAL_PRODUTO = l.SEQUENCIAL_PRODUTO
  JOIN KELVO_PCP.TABELA_PCP t ON t.ID_TABELA_PCP = l.ID_TABELA_PCP
  JOIN KELVO_PCP.LINHA_PRODUCAO lp ON lp.ID_LINHA_PRODUCAO = t.ID_LINHA_PRODUCAO
 WHERE TRUNC(l.DATA_PRODUCAO) <= :data_final
   AND l.DATA_PRODUCAO >= :data_inicial AND l.DATA_PRODUCAO < :data_final + 1
   AND TRIM(eg.CODIGO_PRODUTO) IS NOT NULL
