-- ANEXOI: freight services per municipality of the declarant's region (state region "DE"): the
-- authorised exits of the declared companies linked to a freight document of the period, at its
-- pick-up city, and those of the period with a transport document, at the addressee's city; each
-- invoice's total once per group; ordered by municipality.
SELECT x.MUNICIPIO CODGMUNICIPIO,
       ROUND(SUM(x.VALOR), 2) VALRCONTABIL
  FROM (SELECT MIN(c.CODIGO_GIA) MUNICIPIO, MAX(v.VALOR_TOTAL) VALOR
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
          JOIN KELVO_PEC.FRETE_CTRC f ON f.SEQUENCIAL_NOTA_SAIDA_FRETE = v.SEQUENCIAL_NOTA_SAIDA
          JOIN KELVO_FIN.CIDADE c ON c.ID_CIDADE = f.ID_CIDADE_COLETA
          JOIN KELVO_MAT.ESTADO uf ON uf.UF = c.UF
         WHERE v.CODIGO_EMPRESA IN (/*@include gia_empresas*/)
           AND v.SITUACAO_NFE = 'A'
           AND f.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
           AND c.CODIGO_GIA IS NOT NULL
           AND uf.CODIGO_REGIAO_UF = 'DE'
         GROUP BY v.ID_NOTA_FISCAL
        UNION ALL
        SELECT MIN(v.CODIGO_GIA), MAX(v.VALOR_TOTAL)
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
          JOIN KELVO_MAT.ESTADO uf ON uf.UF = v.UF
         WHERE v.CODIGO_EMPRESA IN (/*@include gia_empresas*/)
           AND v.SITUACAO_NFE = 'A'
           AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
           AND v.CODIGO_GIA IS NOT NULL
           AND uf.CODIGO_REGIAO_UF = 'DE'
           AND EXISTS (SELECT 1 FROM KELVO_FIS.CTE t WHERE t.SEQUENCIAL_NOTA_SAIDA = v.SEQUENCIAL_NOTA_SAIDA)
         GROUP BY v.ID_NOTA_FISCAL) x
 GROUP BY x.MUNICIPIO
 ORDER BY x.MUNICIPIO
