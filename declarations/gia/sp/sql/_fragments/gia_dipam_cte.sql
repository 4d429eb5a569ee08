-- DIPAM-B 23, the exits v with a transport document, and the addressee's city c: the FROM, WHERE
-- and GROUP BY of one row per invoice.
FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
                  LEFT JOIN KELVO_FIN.CIDADE c ON c.CODIGO_MUNICIPIO_IBGE = v.CODIGO_MUNICIPIO
                 WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
                   AND EXISTS (SELECT 1 FROM KELVO_FIS.CTE t WHERE t.SEQUENCIAL_NOTA_SAIDA = v.SEQUENCIAL_NOTA_SAIDA)
                 GROUP BY v.ID_NOTA_FISCAL
