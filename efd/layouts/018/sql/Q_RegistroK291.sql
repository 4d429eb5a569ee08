-- Register K291, the products of the K290 document (:cod_doc_op): the production of K290's
-- sources in that document, per product, the quantity written as a plain number; QTDE_ENC is the
-- production less the leftovers of joint orders weighed on the document's start days. The marked
-- blocks are the layout's criteria, as in K290. Ordered by item.
SELECT 'K291' REG,
       p.COD_ITEM,
       p.PRODUZIDO QTD,
       p.PRODUZIDO - NVL((SELECT SUM(so.PESO) FROM (/*@include sobras_bloco_k*/) so
                           WHERE so.SEQUENCIAL_PRODUTO = p.SEQUENCIAL_PRODUTO
                             AND NVL(so.OPERACAO, ' ') <> 'C'
                             AND so.PRODUCAO_CONJUNTA = 1
                             AND so.DATA_PESAGEM >= p.PRIMEIRO_INICIO AND so.DATA_PESAGEM < p.ULTIMO_INICIO + 1), 0) QTDE_ENC,
       p.CODIGO_MATERIAL,
       p.CODIGO_UNIDADE_MEDIDA,
       'P' TIPO_MATERIAL
  FROM (SELECT g.COD_ITEM, g.SEQUENCIAL_PRODUTO, g.CODIGO_MATERIAL, g.CODIGO_UNIDADE_MEDIDA, SUM(g.PRODUZIDO) PRODUZIDO,
               MIN(g.PRIMEIRO_INICIO) PRIMEIRO_INICIO, MAX(g.ULTIMO_INICIO) ULTIMO_INICIO
          FROM (SELECT TO_CHAR(x.ORDEM_CUSTO) || '-' || x.AGRUPAMENTO COD_DOC_OP,
                       x.COD_ITEM,
                       x.SEQUENCIAL_PRODUTO,
                       x.CODIGO_MATERIAL,
                       x.CODIGO_UNIDADE_MEDIDA,
                       /*CRITERIO-A(I)*/ MIN(x.DT_INICIO) DT_INI, /*CRITERIO-A(F)*/
                       /*CRITERIO-C(R) x.DT_INICIO DT_INI, CRITERIO-C(R)*/
                       /*CRITERIO-B(I)*/ MAX(x.DT_FIM) DT_FIM, /*CRITERIO-B(F)*/
                       /*CRITERIO-D(R) x.DT_FIM DT_FIM, CRITERIO-D(R)*/
                       MIN(x.DT_INICIO) PRIMEIRO_INICIO,
                       MAX(x.DT_INICIO) ULTIMO_INICIO,
                       SUM(x.QUANTIDADE) PRODUZIDO
                  FROM (/*@include producao_documento*/) x
                 WHERE x.FONTE IN ('PRD', 'MAN', 'CAR')
                   AND NVL(x.OPERACAO, ' ') <> 'C'
                   AND (x.FONTE <> 'MAN' OR x.OPERACAO = 'P')
                   AND x.PRODUCAO_CONJUNTA = 1
                   AND NVL(x.TIPO_PROCESSO, ' ') <> 'B'
                 GROUP BY x.AGRUPAMENTO, x.ORDEM_CUSTO, x.TIPO_PROCESSO, x.COD_ITEM, x.SEQUENCIAL_PRODUTO, x.CODIGO_MATERIAL,
                          x.CODIGO_UNIDADE_MEDIDA
                          /*CRITERIO-I(R) , x.DT_INICIO CRITERIO-I(R)*/
                          /*CRITERIO-J(R) , x.DT_FIM CRITERIO-J(R)*/) g
         WHERE g.COD_DOC_OP = :cod_doc_op
         GROUP BY g.COD_ITEM, g.SEQUENCIAL_PRODUTO, g.CODIGO_MATERIAL, g.CODIGO_UNIDADE_MEDIDA) p
 ORDER BY p.COD_ITEM
