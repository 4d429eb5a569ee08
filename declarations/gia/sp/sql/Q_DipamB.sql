-- CR30, DIPAM-B: the values of the period's invoices of the company group per DIPAM code and
-- municipality, in São Paulo only; ordered by DIPAM code and municipality code. Each group takes
-- distinct invoices (the note's total once); the groups add up (an invoice of two groups counts in
-- both). A row keeps its city name when the city has no GIA code: the writer stops on it.
--   11  producers' entries (origin FE) from a supplier that is no rural producer of person type A
--       or C, at the city of the note's rural property, else at the supplier's own city; only
--       cities with a GIA code;
--   23  freight: exits of the transport CFOPs linked to a freight document of the period (at its
--       pick-up city, with a GIA code); "CTR" exits whose number is an unlinked freight
--       document's with a freight value (at its pick-up city); exits with a transport document
--       (at the addressee's city); and the other exits of the transport CFOPs, of São Paulo, at
--       the addressee's city or, outside São Paulo, at the company's own;
--   25  exits of the CFOPs of electricity and communication services, at the addressee's city.
SELECT x.COD_DIP,
       TO_NUMBER(x.MUNICIPIO) MUNICIPIO,
       x.CIDADE,
       ROUND(SUM(x.VALOR), 2) VALOR
  FROM (SELECT '11' COD_DIP, d.MUNICIPIO, d.CIDADE, d.UF, d.VALOR
          FROM (SELECT v.ID_NOTA_FISCAL,
                       MAX(v.VALOR_TOTAL) VALOR,
                       MAX(NVL(cp.CODIGO_GIA, v.CODIGO_GIA_DEST)) MUNICIPIO,
                       MAX(CASE WHEN cp.ID_CIDADE IS NOT NULL THEN cp.DESCRICAO ELSE ce.DESCRICAO END) CIDADE,
                       MAX(CASE WHEN cp.ID_CIDADE IS NOT NULL THEN cp.UF ELSE v.UF END) UF
                  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
                  LEFT JOIN KELVO_PEC.PECUARISTA pe ON pe.ID_ENTIDADE = v.ID_ENTIDADE
                  LEFT JOIN KELVO_PEC.PROPRIEDADE_RURAL pr ON pr.ID_PROPRIEDADE_RURAL = v.ID_PROPRIEDADE_RURAL
                  LEFT JOIN KELVO_FIN.CEP pc ON pc.CEP = REPLACE(REPLACE(pr.CEP, '-', ''), ' ', '')
                  LEFT JOIN KELVO_FIN.CIDADE cp ON cp.ID_CIDADE = pc.CODIGO_CIDADE
                  LEFT JOIN KELVO_FIN.CIDADE ce ON ce.CODIGO_MUNICIPIO_IBGE = v.CODIGO_MUNICIPIO
                 WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND v.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
                   AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
                   AND v.ORIGEM = 'FE'
                   AND NVL(pe.TIPO_PESSOA, 'J') NOT IN ('A', 'C')
                 GROUP BY v.ID_NOTA_FISCAL) d
         WHERE d.MUNICIPIO IS NOT NULL
        UNION ALL
        SELECT '23', cc.CODIGO_GIA, cc.DESCRICAO, cc.UF, d.VALOR
          FROM (SELECT v.ID_NOTA_FISCAL, MAX(v.VALOR_TOTAL) VALOR, MIN(f.ID_CIDADE_COLETA) ID_CIDADE
                  /*@include gia_dipam_frete*/) d
          JOIN KELVO_FIN.CIDADE cc ON cc.ID_CIDADE = d.ID_CIDADE
        UNION ALL
        SELECT '23', cc.CODIGO_GIA, cc.DESCRICAO, cc.UF, d.VALOR
          FROM /*@include gia_dipam_ctr*/
        UNION ALL
        SELECT '23', d.MUNICIPIO, d.CIDADE, d.UF, d.VALOR
          FROM (SELECT v.ID_NOTA_FISCAL, MAX(v.VALOR_TOTAL) VALOR, MAX(v.CODIGO_GIA) MUNICIPIO,
                       MAX(c.DESCRICAO) CIDADE, MAX(v.UF) UF
                  /*@include gia_dipam_cte*/) d
        UNION ALL
        SELECT '23', d.MUNICIPIO, d.CIDADE, d.UF, d.VALOR
          FROM (SELECT v.ID_NOTA_FISCAL, MAX(v.VALOR_TOTAL) VALOR,
                       MAX(CASE WHEN v.UF = 'SP' THEN v.CODIGO_GIA ELSE ce.CODIGO_GIA END) MUNICIPIO,
                       MAX(CASE WHEN v.UF = 'SP' THEN c.DESCRICAO ELSE ce.DESCRICAO END) CIDADE,
                       MAX(CASE WHEN v.UF = 'SP' THEN v.UF ELSE ce.UF END) UF
                  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
                  LEFT JOIN KELVO_FIN.CIDADE c ON c.CODIGO_MUNICIPIO_IBGE = v.CODIGO_MUNICIPIO
                  JOIN KELVO_FIS.EMPRESA emp ON emp.CODIGO_EMPRESA = v.CODIGO_EMPRESA
                  LEFT JOIN KELVO_FIN.CEP ec ON ec.CEP = REPLACE(REPLACE(emp.CEP, '-', ''), ' ', '')
                  LEFT JOIN KELVO_FIN.CIDADE ce ON ce.ID_CIDADE = ec.CODIGO_CIDADE
                 WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
                   AND v.SITUACAO_NFE IN ('D', 'A')
                   AND ((TRUNC(v.CFOP) BETWEEN 5351 AND 5399) OR (TRUNC(v.CFOP) BETWEEN 6351 AND 6399))
                   AND (v.UF = 'SP' OR v.UF_EMPRESA = 'SP')
                   AND NOT EXISTS (SELECT 1 FROM KELVO_PEC.FRETE_CTRC f WHERE f.SEQUENCIAL_NOTA_SAIDA_FRETE = v.SEQUENCIAL_NOTA_SAIDA)
                   AND NOT EXISTS (SELECT 1 FROM KELVO_FIS.CTE t WHERE t.SEQUENCIAL_NOTA_SAIDA = v.SEQUENCIAL_NOTA_SAIDA)
                 GROUP BY v.ID_NOTA_FISCAL) d
        UNION ALL
        SELECT '25', d.MUNICIPIO, d.CIDADE, d.UF, d.VALOR
          FROM (SELECT v.ID_NOTA_FISCAL, MAX(v.VALOR_TOTAL) VALOR, MAX(v.CODIGO_GIA) MUNICIPIO,
                       MAX(c.DESCRICAO) CIDADE, MAX(v.UF) UF
                  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
                  LEFT JOIN KELVO_FIN.CIDADE c ON c.CODIGO_MUNICIPIO_IBGE = v.CODIGO_MUNICIPIO
                 WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
                   AND v.SITUACAO_NFE IN ('D', 'A')
                   AND (SUBSTR(TO_CHAR(TRUNC(v.CFOP)), 1, 3) IN ('542', '543', '544', '545', '546', '641', '642', '643', '644', '645', '646')
                        OR TRUNC(v.CFOP) IN (5153, 6153, 5251, 5299, 6251, 6299, 7251, 7299))
                 GROUP BY v.ID_NOTA_FISCAL) d) x
 WHERE x.UF = 'SP'
 GROUP BY x.COD_DIP, x.MUNICIPIO, x.CIDADE, x.UF
 ORDER BY x.COD_DIP, TO_NUMBER(x.MUNICIPIO), x.CIDADE
