-- The deboning weighings of a window (:data_inicial to :data_final, whole days) for orders on the
-- lines of the company and its twins, not of leftover lots (a lot whose parameter sets
-- SOBRA_PRODUCAO 1); each with its order, raw-material group, raw product and item code. The
-- window's days (midnights) bound the weighing times from the first day's start to before the day
-- after the last, which the index of the weighing times serves (a day taken from each time would
-- not); the last day is first compared as a day, so that a server typing the parameters from the
-- text alone reads :data_final + 1 as a date.
SELECT d.ID_TABELA_PCP, t.OPERACAO, NVL(t.PRODUCAO_CONJUNTA, 0) PRODUCAO_CONJUNTA, d.ID_GRUPO_MATERIA_PRIMA,
       d.SEQUENCIAL_PRODUTO, SUBSTR(TRIM(pr.CODIGO_PRODUTO), 1, 60) COD_ITEM, pr.CODIGO_MATERIAL, pr.CODIGO_UNIDADE_MEDIDA,
       TRUNC(d.DATA_PESAGEM) DIA, d.PESO
  FROM KELVO_PEC.PESAGEM_DESOSSA d
  JOIN KELVO_PCP.TABELA_PCP t ON t.ID_TABELA_PCP = d.ID_TABELA_PCP
  JOIN KELVO_PCP.LINHA_PRODUCAO lp ON lp.ID_LINHA_PRODUCAO = t.ID_LINHA_PRODUCAO
  JOIN KELVO_VEN.PRODUTO pr ON pr.SEQUENCIAL_PRODUTO = d.SEQUENCIAL_PRODUTO
  LEFT JOIN KELVO_PCP.LOTE_ENTRADA l ON l.ID_LOTE_ENTRADA = d.ID_LOTE_ENTRADA
  LEFT JOIN KELVO_PCP.PARAMETRO_LOTE pl ON pl.ID_PARAMETRO_LOTE = l.ID_PARAMETRO_LOTE
 WHERE TRUNC(d.DATA_PESAGEM) <= :data_final
   AND d.DATA_PESAGEM >= :data_inicial AND d.DATA_PESAGEM < :data_final + 1
   AND NVL(pl.SOBRA_PRODUCAO, 0) <> 1
   AND lp.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
