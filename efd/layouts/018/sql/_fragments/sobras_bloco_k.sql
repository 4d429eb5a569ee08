-- The leftovers on the lines of the company and its twins: the deboning weighings of lots whose
-- parameter has origin 'P', yield 1 and SOBRA_PRODUCAO 1, of products of groups counted in yield;
-- each with its product, weighing time and order's operation. The reader bounds the days, which
-- lie in the period (the production's starts are clamped into it), as the weighing times from the
-- first day's start to before the day after the last (DATA_PESAGEM >= first AND < last + 1): the
-- index of the weighing times serves that bound, where a day taken from each time would not.
SELECT d.SEQUENCIAL_PRODUTO, d.DATA_PESAGEM, d.PESO, t.OPERACAO, NVL(t.PRODUCAO_CONJUNTA, 0) PRODUCAO_CONJUNTA
  FROM KELVO_PEC.PESAGEM_DESOSSA d
  JOIN KELVO_PCP.LOTE_ENTRADA l ON l.ID_LOTE_ENTRADA = d.ID_LOTE_ENTRADA
  JOIN KELVO_PCP.PARAMETRO_LOTE pl ON pl.ID_PARAMETRO_LOTE = l.ID_PARAMETRO_LOTE
  JOIN KELVO_VEN.PRODUTO p ON p.SEQUENCIAL_PRODUTO = d.SEQUENCIAL_PRODUTO
  JOIN KELVO_PCP.GRUPO g ON g.ID_GRUPO = p.ID_GRUPO
  JOIN KELVO_PCP.TABELA_PCP t ON t.ID_TABELA_PCP = d.ID_TABELA_PCP
  JOIN KELVO_PCP.LINHA_PRODUCAO lp ON lp.ID_LINHA_PRODUCAO = t.ID_LINHA_PRODUCAO
 WHERE pl.ORIGEM = 'P'
   AND pl.RENDIMENTO = 1
   AND pl.SOBRA_PRODUCAO = 1
   AND g.APURACAO_RENDIMENTO = 1
   AND lp.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
