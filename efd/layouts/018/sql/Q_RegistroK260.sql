-- Register K260, the reprocessing of the period: the reprocessed lots ('REP') of orders not
-- cancelled, the entries by hand of reprocessing orders ('R') and the carcasses attached to the
-- first reprocessing order by hand of the weighing's day and line (the sources of
-- producao_bloco_k), of orders not joint on lines whose process type is not 'B', per document,
-- order, product and process type. The document is K230's; the marked blocks are the layout's
-- criteria, as there. COD_OP_OS is the order; QTD_SAIDA the weight of the deboning weighings of the
-- order's lots of the product, or, when none, the quantity returned: the production less the
-- leftovers of reprocessing orders weighed on the group's start days. An end after the period (the
-- order still open) is written empty and bounds the consumption at the period end. Ordered by
-- document, start and item.
SELECT 'K260' REG,
       TO_CHAR(g.ID_TABELA_PCP) COD_OP_OS,
       g.COD_ITEM,
       TO_CHAR(g.DT_INI, 'DDMMYYYY') DT_SAIDA,
       REPLACE(TO_CHAR(TRUNC(NVL(g.DESOSSADO, g.PRODUZIDO - g.SOBRA), 3), 'FM9999999999999990.000'), '.', ',') QTD_SAIDA,
       CASE WHEN g.DT_FIM <= :data_final THEN TO_CHAR(g.DT_FIM, 'DDMMYYYY') END DT_RET,
       REPLACE(TO_CHAR(TRUNC(g.PRODUZIDO - g.SOBRA, 3), 'FM9999999999999990.000'), '.', ',') QTD_RET,
       g.ID_TABELA_PCP,
       g.COD_DOC_OP,
       g.DT_INICIO,
       CASE WHEN g.DT_FINAL > :data_final THEN :data_final ELSE g.DT_FINAL END DT_FINAL,
       g.PRODUZIDO - g.SOBRA QTDE_ENC,
       g.CODIGO_MATERIAL,
       g.CODIGO_UNIDADE_MEDIDA,
       'P' TIPO_MATERIAL
  FROM (SELECT h.ID_TABELA_PCP, h.COD_DOC_OP, h.COD_ITEM, h.CODIGO_MATERIAL, h.CODIGO_UNIDADE_MEDIDA, h.DT_INI, h.DT_FIM,
               h.DT_INICIO, h.DT_FINAL, h.PRODUZIDO,
               NVL((SELECT SUM(so.PESO) FROM (/*@include sobras_bloco_k*/) so
                     WHERE so.SEQUENCIAL_PRODUTO = h.SEQUENCIAL_PRODUTO
                       AND so.OPERACAO = 'R'
                       AND so.PRODUCAO_CONJUNTA = 0
                       AND so.DATA_PESAGEM >= h.PRIMEIRO_INICIO AND so.DATA_PESAGEM < h.ULTIMO_INICIO + 1), 0) SOBRA,
               (SELECT SUM(d.PESO) FROM KELVO_PEC.PESAGEM_DESOSSA d
                  JOIN KELVO_PCP.LOTE_ENTRADA ld ON ld.ID_LOTE_ENTRADA = d.ID_LOTE_ENTRADA
                 WHERE ld.ID_TABELA_PCP = h.ID_TABELA_PCP
                   AND ld.SEQUENCIAL_PRODUTO = h.SEQUENCIAL_PRODUTO) DESOSSADO
          FROM (SELECT x.ID_TABELA_PCP,
                       TO_CHAR(x.ORDEM_CUSTO) || '-' || x.AGRUPAMENTO COD_DOC_OP,
                       x.COD_ITEM,
                       x.SEQUENCIAL_PRODUTO,
                       x.CODIGO_MATERIAL,
                       x.CODIGO_UNIDADE_MEDIDA,
                       x.TIPO_PROCESSO,
                       /*CRITERIO-A(I)*/ MIN(x.DT_INICIO) DT_INI, /*CRITERIO-A(F)*/
                       /*CRITERIO-C(R) x.DT_INICIO DT_INI, CRITERIO-C(R)*/
                       /*CRITERIO-B(I)*/ MAX(x.DT_FIM) DT_FIM, /*CRITERIO-B(F)*/
                       /*CRITERIO-D(R) x.DT_FIM DT_FIM, CRITERIO-D(R)*/
                       /*CRITERIO-E(I)*/ MIN(x.DT_INICIO) DT_INICIO, /*CRITERIO-E(F)*/
                       /*CRITERIO-G(R) x.DT_INICIO DT_INICIO, CRITERIO-G(R)*/
                       /*CRITERIO-F(I)*/ MAX(x.DT_FIM) DT_FINAL, /*CRITERIO-F(F)*/
                       /*CRITERIO-H(R) x.DT_FIM DT_FINAL, CRITERIO-H(R)*/
                       MIN(x.DT_INICIO) PRIMEIRO_INICIO,
                       MAX(x.DT_INICIO) ULTIMO_INICIO,
                       SUM(x.QUANTIDADE) PRODUZIDO
                  FROM (/*@include producao_documento*/) x
                 WHERE x.FONTE IN ('REP', 'MAN', 'CRR')
                   AND NVL(x.OPERACAO, ' ') <> 'C'
                   AND (x.FONTE <> 'MAN' OR x.OPERACAO = 'R')
                   AND x.PRODUCAO_CONJUNTA = 0
                   AND NVL(x.TIPO_PROCESSO, ' ') <> 'B'
                 GROUP BY x.AGRUPAMENTO, x.ORDEM_CUSTO, x.ID_TABELA_PCP, x.COD_ITEM, x.SEQUENCIAL_PRODUTO, x.CODIGO_MATERIAL,
                          x.CODIGO_UNIDADE_MEDIDA, x.TIPO_PROCESSO
                          /*CRITERIO-I(R) , x.DT_INICIO CRITERIO-I(R)*/
                          /*CRITERIO-J(R) , x.DT_FIM CRITERIO-J(R)*/) h) g
 ORDER BY g.COD_DOC_OP, g.DT_INI, g.COD_ITEM
