-- CR30 of the older writer: the producers' entries at the invoice's own city (with a GIA code, of
-- any supplier) and the first three freight groups (linked freight, unlinked "CTR" invoices,
-- transport documents); no electricity and communication group and no group of transport exits
-- without freight or transport document. Lines are grouped also by a document number: the
-- invoice's for transport documents and for freight documents without a CTRC number, else 0.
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
                  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
                  JOIN KELVO_PEC.FRETE_CTRC f ON f.SEQUENCIAL_NOTA_SAIDA_FRETE = v.SEQUENCIAL_NOTA_SAIDA
                  JOIN KELVO_FIN.CIDADE c ON c.ID_CIDADE = f.ID_CIDADE_COLETA
                 WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND f.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
                   AND v.SITUACAO_NFE IN ('D', 'A')
                   AND ((TRUNC(v.CFOP) BETWEEN 5351 AND 5399) OR (TRUNC(v.CFOP) BETWEEN 6351 AND 6399))
                   AND c.CODIGO_GIA IS NOT NULL
                 GROUP BY v.ID_NOTA_FISCAL) d
          JOIN KELVO_FIN.CIDADE cc ON cc.ID_CIDADE = d.ID_CIDADE
        UNION ALL
        SELECT '23', cc.CODIGO_GIA, cc.DESCRICAO, cc.UF, d.VALOR, 0
          FROM (SELECT v.ID_NOTA_FISCAL, MAX(v.VALOR_TOTAL) VALOR, MIN(f.ID_CIDADE_COLETA) ID_CIDADE
                  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
                  JOIN KELVO_PEC.FRETE_CTRC f ON f.NUMERO_CTRC = TO_NUMBER(v.DOCUMENTO)
                                             AND f.SEQUENCIAL_NOTA_SAIDA_FRETE IS NULL
                                             AND NVL(f.VALOR_TOTAL, 1) > 0
                 WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
                   AND UPPER(v.ESPECIE) = 'CTR'
                   AND NOT EXISTS (SELECT 1
                                     FROM KELVO_PEC.FRETE_CTRC f2
                                     JOIN KELVO_FIN.CIDADE c2 ON c2.ID_CIDADE = f2.ID_CIDADE_COLETA
                                    WHERE f2.SEQUENCIAL_NOTA_SAIDA_FRETE = v.SEQUENCIAL_NOTA_SAIDA
                                      AND f2.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
                                      AND c2.CODIGO_GIA IS NOT NULL
                                      AND v.SITUACAO_NFE IN ('G', 'I', 'F', 'D', 'A'))
                 GROUP BY v.ID_NOTA_FISCAL) d
          JOIN KELVO_FIN.CIDADE cc ON cc.ID_CIDADE = d.ID_CIDADE
        UNION ALL
        SELECT '23', d.MUNICIPIO, d.CIDADE, d.UF, d.VALOR, d.DOCUMENTO
          FROM (SELECT v.ID_NOTA_FISCAL, MAX(v.VALOR_TOTAL) VALOR, MAX(v.CODIGO_GIA) MUNICIPIO,
                       MAX(c.DESCRICAO) CIDADE, MAX(v.UF) UF,
                       MAX(TO_NUMBER(v.DOCUMENTO)) DOCUMENTO
                  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
                  LEFT JOIN KELVO_FIN.CIDADE c ON c.CODIGO_MUNICIPIO_IBGE = v.CODIGO_MUNICIPIO
                 WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
                   AND EXISTS (SELECT 1 FROM KELVO_FIS.CTE t WHERE t.SEQUENCIAL_NOTA_SAIDA = v.SEQUENCIAL_NOTA_SAIDA)
                 GROUP BY v.ID_NOTA_FISCAL) d) x
 WHERE x.UF = 'SP'
 GROUP BY x.COD_DIP, x.MUNICIPIO, x.CIDADE, x.UF, x.DOCUMENTO
 ORDER BY x.COD_DIP, TO_NUMBER(x.MUNICIPIO), x.CIDADE, x.DOCUMENTO
