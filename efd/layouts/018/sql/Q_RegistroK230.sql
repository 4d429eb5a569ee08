-- Register K230, the own production of the period: the production of orders not cancelled
-- (OPERACAO other than 'C') and not joint, on lines whose process type is not 'B', of the lots
-- produced, the entries by hand of production orders ('P') and the carcasses (the sources of
-- producao_bloco_k), per document, product and process type. The document's code is the family's
-- cost order, "-" and its key (AGRUPAMENTO of producao_documento). The marked blocks are the
-- layout's criteria: A to F (a month's document) write the earliest start and the latest end of
-- the group; C, D, G, H, I and J (a day's or an order's document) group also by the start and the
-- end and write them. The leftovers of the product weighed on the group's start days are subtracted. An end after the
-- period (the order still open) is written empty and bounds the consumption at the period end.
-- Ordered by document, start and item.
SELECT 'K230' REG,
       TO_CHAR(g.DT_INI, 'DDMMYYYY') DT_INI_OP,
       CASE WHEN g.DT_FIM <= :data_final THEN TO_CHAR(g.DT_FIM, 'DDMMYYYY') END DT_FIN_OP,
       g.COD_DOC_OP,
       g.COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(g.PRODUZIDO - g.SOBRA, 3), 'FM9999999999999990.000'), '.', ',') QTD_ENC,
       g.TIPO_PROCESSO,
       g.PRODUZIDO,
       g.SOBRA,
       g.AGRUPAMENTO,
       g.DT_INICIO,
       CASE WHEN g.DT_FINAL > :data_final THEN :data_final ELSE g.DT_FINAL END DT_FINAL,
       g.PRODUZIDO - g.SOBRA QTDE_ENC,
       g.CODIGO_MATERIAL,
       g.CODIGO_UNIDADE_MEDIDA,
       'P' TIPO_MATERIAL
  FROM (SELECT h.AGRUPAMENTO, h.COD_DOC_OP, h.COD_ITEM, h.CODIGO_MATERIAL, h.CODIGO_UNIDADE_MEDIDA, h.TIPO_PROCESSO, h.DT_INI, h.DT_FIM,
               h.DT_INICIO, h.DT_FINAL, h.PRODUZIDO,
               NVL((SELECT SUM(so.PESO) FROM (/*@include sobras_bloco_k*/) so
                     WHERE so.SEQUENCIAL_PRODUTO = h.SEQUENCIAL_PRODUTO
                       AND NVL(so.OPERACAO, ' ') <> 'C'
                       AND so.PRODUCAO_CONJUNTA = 0
                       AND so.DATA_PESAGEM >= h.PRIMEIRO_INICIO AND so.DATA_PESAGEM < h.ULTIMO_INICIO + 1), 0) SOBRA
          FROM (SELECT x.AGRUPAMENTO,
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
                 WHERE x.FONTE IN ('PRD', 'MAN', 'CAR')
                   AND NVL(x.OPERACAO, ' ') <> 'C'
                   AND (x.FONTE <> 'MAN' OR x.OPERACAO = 'P')
                   AND x.PRODUCAO_CONJUNTA = 0
                   AND NVL(x.TIPO_PROCESSO, ' ') <> 'B'
                 GROUP BY x.AGRUPAMENTO, x.ORDEM_CUSTO, x.COD_ITEM, x.SEQUENCIAL_PRODUTO, x.CODIGO_MATERIAL, x.CODIGO_UNIDADE_MEDIDA,
                          x.TIPO_PROCESSO
                          /*CRITERIO-I(R) , x.DT_INICIO CRITERIO-I(R)*/
                          /*CRITERIO-J(R) , x.DT_FIM CRITERIO-J(R)*/) h) g
 ORDER BY g.COD_DOC_OP, g.DT_INI, g.COD_ITEM
