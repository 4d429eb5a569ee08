-- Register K290, the documents of joint production: the production of K230's sources (the lots
-- produced, the entries by hand of production orders 'P' and the carcasses) of joint orders not
-- cancelled on lines whose process type is not 'B', per document and process type. The document
-- is K230's; the marked blocks are the layout's criteria, as there. An end after the period (the
-- order still open) is written empty and bounds the window at the period end. Ordered by document
-- and start.
SELECT 'K290' REG,
       TO_CHAR(g.DT_INI, 'DDMMYYYY') DT_INI_OP,
       CASE WHEN g.DT_FIM <= :data_final THEN TO_CHAR(g.DT_FIM, 'DDMMYYYY') END DT_FIN_OP,
       g.COD_DOC_OP,
       g.AGRUPAMENTO,
       g.DT_INICIO,
       CASE WHEN g.DT_FINAL > :data_final THEN :data_final ELSE g.DT_FINAL END DT_FINAL
  FROM (SELECT x.AGRUPAMENTO,
               TO_CHAR(x.ORDEM_CUSTO) || '-' || x.AGRUPAMENTO COD_DOC_OP,
               x.TIPO_PROCESSO,
               /*CRITERIO-A(I)*/ MIN(x.DT_INICIO) DT_INI, /*CRITERIO-A(F)*/
               /*CRITERIO-C(R) x.DT_INICIO DT_INI, CRITERIO-C(R)*/
               /*CRITERIO-B(I)*/ MAX(x.DT_FIM) DT_FIM, /*CRITERIO-B(F)*/
               /*CRITERIO-D(R) x.DT_FIM DT_FIM, CRITERIO-D(R)*/
               /*CRITERIO-E(I)*/ MIN(x.DT_INICIO) DT_INICIO, /*CRITERIO-E(F)*/
               /*CRITERIO-G(R) x.DT_INICIO DT_INICIO, CRITERIO-G(R)*/
               /*CRITERIO-F(I)*/ MAX(x.DT_FIM) DT_FINAL /*CRITERIO-F(F)*/
               /*CRITERIO-H(R) x.DT_FIM DT_FINAL CRITERIO-H(R)*/
          FROM (/*@include producao_documento*/) x
         WHERE x.FONTE IN ('PRD', 'MAN', 'CAR')
           AND NVL(x.OPERACAO, ' ') <> 'C'
           AND (x.FONTE <> 'MAN' OR x.OPERACAO = 'P')
           AND x.PRODUCAO_CONJUNTA = 1
           AND NVL(x.TIPO_PROCESSO, ' ') <> 'B'
         GROUP BY x.AGRUPAMENTO, x.ORDEM_CUSTO, x.TIPO_PROCESSO
                  /*CRITERIO-I(R) , x.DT_INICIO CRITERIO-I(R)*/
                  /*CRITERIO-J(R) , x.DT_FIM CRITERIO-J(R)*/) g
 ORDER BY g.COD_DOC_OP, g.DT_INI
