-- The production of the period on the lines of the company and its twins, one row per source
-- row: the lots produced ('PRD') or reprocessed ('REP') of products not moved by hand, the entries
-- by hand of products moved by hand, and the carcasses weighed in the period of closed slaughter
-- lots, attached to the first order by hand of the lot's line programmed on the weighing's day
-- ('CAR') and to the first such order of reprocessing ('CRR'). The quantity is the weight for a
-- product in "KG", else the quantity (a carcass: its two weights, or 1). The order's start is
-- clamped into the period; its end, when after the period or still open, reads 31/12/9999, and
-- before the period its start. The period's days (midnights) bound the sources' times from the
-- first day's start to before the day after the last, which the index of the lots' times serves
-- (the last day first compared as a day: a server typing parameters from the text reads it a date).
SELECT s.ID_TABELA_PCP,
       s.SEQUENCIAL_PRODUTO,
       SUBSTR(TRIM(p.CODIGO_PRODUTO), 1, 60) COD_ITEM,
       p.CODIGO_MATERIAL,
       p.CODIGO_UNIDADE_MEDIDA,
       lp.TIPO_PROCESSO,
       NVL(f.ORDEM_CUSTO, 1) ORDEM_CUSTO,
       t.OPERACAO,
       t.ORIGEM,
       NVL(t.PRODUCAO_CONJUNTA, 0) PRODUCAO_CONJUNTA,
       s.FONTE,
       CASE WHEN TRUNC(t.DATA_PROGRAMACAO) < :data_inicial THEN :data_inicial
            WHEN TRUNC(t.DATA_PROGRAMACAO) > :data_final THEN :data_final
            ELSE TRUNC(t.DATA_PROGRAMACAO) END DT_INICIO,
       CASE WHEN t.DATA_ENCERRAMENTO IS NULL OR TRUNC(t.DATA_ENCERRAMENTO) > :data_final THEN DATE '9999-12-31'
            WHEN TRUNC(t.DATA_ENCERRAMENTO) < :data_inicial THEN :data_inicial
            ELSE TRUNC(t.DATA_ENCERRAMENTO) END DT_FIM,
       CASE WHEN s.FONTE IN ('CAR', 'CRR') THEN CASE WHEN TRIM(p.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN s.PESO ELSE 1 END
            WHEN TRIM(p.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN s.PESO
            ELSE s.QUANTIDADE END QUANTIDADE
  FROM (SELECT l.ID_TABELA_PCP, l.SEQUENCIAL_PRODUTO, l.ESPECIE_MOVIMENTO FONTE, l.PESO, l.QUANTIDADE
          FROM KELVO_PCP.LOTE_ENTRADA l
          JOIN KELVO_VEN.PRODUTO pl ON pl.SEQUENCIAL_PRODUTO = l.SEQUENCIAL_PRODUTO
         WHERE l.ESPECIE_MOVIMENTO IN ('PRD', 'REP')
           AND NVL(pl.MOVIMENTACAO_PRODUCAO, 'A') <> 'M'
           AND TRUNC(l.DATA_PRODUCAO) <= :data_final
           AND l.DATA_PRODUCAO >= :data_inicial AND l.DATA_PRODUCAO < :data_final + 1
        UNION ALL
        SELECT i.ID_TABELA_PCP, i.SEQUENCIAL_PRODUTO, 'MAN', c.PESO, c.QUANTIDADE
          FROM KELVO_VEN.CONTA_CORRENTE_PRODUTO c
          JOIN KELVO_PCP.ITEM_TABELA_PCP i ON i.ID_ITEM_TABELA_PCP = c.ID_ITEM_TABELA_PCP
          JOIN KELVO_VEN.PRODUTO pm ON pm.SEQUENCIAL_PRODUTO = i.SEQUENCIAL_PRODUTO
         WHERE pm.MOVIMENTACAO_PRODUCAO = 'M'
           AND c.DATA_MOVIMENTO >= :data_inicial AND c.DATA_MOVIMENTO < :data_final + 1
        UNION ALL
        SELECT o.ID_TABELA_PCP, cp.SEQUENCIAL_PRODUTO, o.FONTE, NVL(cp.PESO1, 0) + NVL(cp.PESO2, 0), 1
          FROM KELVO_PEC.CARCACA_PESAGEM cp
          JOIN KELVO_PEC.LOTE_ABATE la ON la.ID_LOTE_ABATE = cp.ID_LOTE_ABATE
          JOIN (SELECT 'CAR' FONTE, t2.ID_TABELA_PCP, t2.ID_LINHA_PRODUCAO, TRUNC(t2.DATA_PROGRAMACAO) DIA
                  FROM KELVO_PCP.TABELA_PCP t2
                 WHERE t2.ORIGEM = 'M'
                   AND t2.ID_TABELA_PCP = (SELECT MIN(t3.ID_TABELA_PCP) FROM KELVO_PCP.TABELA_PCP t3
                                            WHERE t3.ORIGEM = 'M' AND t3.ID_LINHA_PRODUCAO = t2.ID_LINHA_PRODUCAO
                                              AND TRUNC(t3.DATA_PROGRAMACAO) = TRUNC(t2.DATA_PROGRAMACAO))
                UNION ALL
                SELECT 'CRR', t4.ID_TABELA_PCP, t4.ID_LINHA_PRODUCAO, TRUNC(t4.DATA_PROGRAMACAO)
                  FROM KELVO_PCP.TABELA_PCP t4
                 WHERE t4.ORIGEM = 'M' AND t4.OPERACAO = 'R'
                   AND t4.ID_TABELA_PCP = (SELECT MIN(t5.ID_TABELA_PCP) FROM KELVO_PCP.TABELA_PCP t5
                                            WHERE t5.ORIGEM = 'M' AND t5.OPERACAO = 'R'
                                              AND t5.ID_LINHA_PRODUCAO = t4.ID_LINHA_PRODUCAO
                                              AND TRUNC(t5.DATA_PROGRAMACAO) = TRUNC(t4.DATA_PROGRAMACAO))) o
            ON o.ID_LINHA_PRODUCAO = la.ID_LINHA_PRODUCAO AND o.DIA = TRUNC(cp.DATA_PESAGEM)
         WHERE la.DATA_FECHAMENTO IS NOT NULL
           AND la.USUARIO_FECHAMENTO IS NOT NULL
           AND cp.DATA_PESAGEM >= :data_inicial AND cp.DATA_PESAGEM < :data_final + 1) s
  JOIN KELVO_PCP.TABELA_PCP t ON t.ID_TABELA_PCP = s.ID_TABELA_PCP
  JOIN KELVO_PCP.LINHA_PRODUCAO lp ON lp.ID_LINHA_PRODUCAO = t.ID_LINHA_PRODUCAO
  LEFT JOIN KELVO_PCP.FAMILIA f ON f.ID_FAMILIA = t.ID_FAMILIA
  JOIN KELVO_VEN.PRODUTO p ON p.SEQUENCIAL_PRODUTO = s.SEQUENCIAL_PRODUTO
 WHERE lp.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
