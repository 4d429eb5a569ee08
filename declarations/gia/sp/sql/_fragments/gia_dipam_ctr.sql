-- DIPAM-B 23, the "CTR" exits whose number is an unlinked freight document's with a freight value
-- (and that no freight document of the period at a city with a GIA code is linked to): one row d
-- per invoice with its value and pick-up city, and that city cc.
(SELECT v.ID_NOTA_FISCAL, MAX(v.VALOR_TOTAL) VALOR, MIN(f.ID_CIDADE_COLETA) ID_CIDADE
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
