-- DIPAM-B 23, the exits v of the transport CFOPs linked to a freight document f of the period
-- whose pick-up city c has a GIA code: the FROM, WHERE and GROUP BY of one row per invoice.
FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
                  JOIN KELVO_PEC.FRETE_CTRC f ON f.SEQUENCIAL_NOTA_SAIDA_FRETE = v.SEQUENCIAL_NOTA_SAIDA
                  JOIN KELVO_FIN.CIDADE c ON c.ID_CIDADE = f.ID_CIDADE_COLETA
                 WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND f.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
                   AND v.SITUACAO_NFE IN ('D', 'A')
                   AND ((TRUNC(v.CFOP) BETWEEN 5351 AND 5399) OR (TRUNC(v.CFOP) BETWEEN 6351 AND 6399))
                   AND c.CODIGO_GIA IS NOT NULL
                 GROUP BY v.ID_NOTA_FISCAL
