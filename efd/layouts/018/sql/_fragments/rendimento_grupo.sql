-- The weight produced in a window (:data_inicial to :data_final) from the raw-material group of
-- the product :codigo_produto, on the lines of the company and its twins: the lots produced or
-- reprocessed, the product weighings and the entries by hand of products of groups counted in
-- yield, and the carcasses weighed of the species of that group: two rows, to be summed. The
-- window's days (midnights) bound each time from the first day's start to before the day after the
-- last, which the index of the lots' production times serves (the last day first compared as a
-- day: a server typing parameters from the text reads it a date).
SELECT SUM(r.PESO) PESO
  FROM (SELECT l.PESO, l.SEQUENCIAL_PRODUTO, l.ID_TABELA_PCP
          FROM KELVO_PCP.LOTE_ENTRADA l
         WHERE l.ESPECIE_MOVIMENTO IN ('PRD', 'REP')
           AND TRUNC(l.DATA_PRODUCAO) <= :data_final
           AND l.DATA_PRODUCAO >= :data_inicial AND l.DATA_PRODUCAO < :data_final + 1
        UNION ALL
        SELECT pp.PESO, pp.SEQUENCIAL_PRODUTO, pp.ID_TABELA_PCP
          FROM KELVO_PCP.PESAGEM_PRODUTO pp
         WHERE pp.DATA_PESAGEM >= :data_inicial AND pp.DATA_PESAGEM < :data_final + 1
        UNION ALL
        SELECT c.PESO, i.SEQUENCIAL_PRODUTO, i.ID_TABELA_PCP
          FROM KELVO_VEN.CONTA_CORRENTE_PRODUTO c
          JOIN KELVO_PCP.ITEM_TABELA_PCP i ON i.ID_ITEM_TABELA_PCP = c.ID_ITEM_TABELA_PCP
         WHERE c.DATA_MOVIMENTO >= :data_inicial AND c.DATA_MOVIMENTO < :data_final + 1) r
  JOIN KELVO_VEN.PRODUTO p ON p.SEQUENCIAL_PRODUTO = r.SEQUENCIAL_PRODUTO
  JOIN KELVO_PCP.GRUPO g ON g.ID_GRUPO = p.ID_GRUPO
  JOIN KELVO_PCP.TABELA_PCP t ON t.ID_TABELA_PCP = r.ID_TABELA_PCP
  JOIN KELVO_PCP.LINHA_PRODUCAO lp ON lp.ID_LINHA_PRODUCAO = t.ID_LINHA_PRODUCAO
 WHERE g.APURACAO_RENDIMENTO = 1
   AND g.ID_GRUPO_MATERIA_PRIMA IN (/*@include grupo_materia_prima_produto*/)
   AND lp.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
UNION ALL
SELECT SUM(NVL(cp.PESO1, 0) + NVL(cp.PESO2, 0))
  FROM KELVO_PEC.CARCACA_PESAGEM cp
  JOIN KELVO_PEC.LOTE_ABATE la ON la.ID_LOTE_ABATE = cp.ID_LOTE_ABATE
  JOIN KELVO_PEC.ESPECIE_GADO eg ON eg.ID_ESPECIE_GADO = la.ID_ESPECIE_GADO
  JOIN KELVO_PCP.LINHA_PRODUCAO lc ON lc.ID_LINHA_PRODUCAO = la.ID_LINHA_PRODUCAO
 WHERE cp.DATA_PESAGEM >= :data_inicial AND cp.DATA_PESAGEM < :data_final + 1
   AND eg.ID_GRUPO_MATERIA_PRIMA IN (/*@include grupo_materia_prima_produto*/)
   AND lc.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
