-- CR30 of the older writer: the producers' entries at the invoice's own city (with a GIA code, of
-- any supplier) and the first three freight groups (linked freight, unlinked "CTR" invoices,
-- transport documents); no electricity and communication group and no group of transport exits
-- without freight or transport document. Lines are grouped also by a document number: the
-- invoice's for transport documents and for freight documents without a CTRC number, else 0.
-- The three freight groups select as the current writer's (gia_dipam_frete, gia_dipam_ctr,
-- gia_dipam_cte).
SELECT x.COD_DIP,
       TO_NUMBER(x.MUNICIPIO) MUNICIPIO,
       x.CIDADE,
       x.DOCUMENTO,
       ROUND(SUM(x.VALOR), 2) VALOR
  FROM (SELECT '11' COD_DIP, d.MUNICIPIO, d.CIDADE, d.UF, d.VALOR, 0 DOCUMENTO
          FROM (SELECT v.ID_NOTA_FISCAL, MAX(v.VALOR_TOTAL) VALOR, MAX(v.CODIGO_GIA_DEST) MUNICIPIO,
                       MAX(ce.DESCRICAO) CIDADE, MAX(v.UF) UF
                  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
                  LEFT JOIN KELVO_FIN.CIDADE ce ON ce.CODIGO_MUNICIPIO_IBGE = v.CODIGO_MUNICIPIO
                 WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND v.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
                   AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
                   AND v.ORIGEM = 'FE'
                 GROUP BY v.ID_NOTA_FISCAL) d
         WHERE d.MUNICIPIO IS NOT NULL
        UNION ALL
        SELECT '23', cc.CODIGO_GIA, cc.DESCRICAO, cc.UF, d.VALOR, d.DOCUMENTO
          FROM (SELECT v.ID_NOTA_FISCAL, MAX(v.VALOR_TOTAL) VALOR, MIN(f.ID_CIDADE_COLETA) ID_CIDADE,
                       CASE WHEN MAX(f.NUMERO_CTRC) IS NULL THEN MAX(TO_NUMBER(v.DOCUMENTO)) ELSE 0 END DOCUMENTO
                  /*@include gia_dipam_frete*/) d
          JOIN KELVO_FIN.CIDADE cc ON cc.ID_CIDADE = d.ID_CIDADE
        UNION ALL
        SELECT '23', cc.CODIGO_GIA, cc.DESCRICAO, cc.UF, d.VALOR, 0
          FROM /*@include gia_dipam_ctr*/
        UNION ALL
        SELECT '23', d.MUNICIPIO, d.CIDADE, d.UF, d.VALOR, d.DOCUMENTO
          FROM (SELECT v.ID_NOTA_FISCAL, MAX(v.VALOR_TOTAL) VALOR, MAX(v.CODIGO_GIA) MUNICIPIO,
                       MAX(c.DESCRICAO) CIDADE, MAX(v.UF) UF,
                       MAX(TO_NUMBER(v.DOCUMENTO)) DOCUMENTO
                  /*@include gia_dipam_cte*/) d) x
 WHERE x.UF = 'SP'
 GROUP BY x.COD_DIP, x.MUNICIPIO, x.CIDADE, x.UF, x.DOCUMENTO
 ORDER BY x.COD_DIP, TO_NUMBER(x.MUNICIPIO), x.CIDADE, x.DOCUMENTO
