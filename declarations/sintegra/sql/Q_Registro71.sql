-- Record 71: the exits of transport categories that carry a document, the transport fields and
-- the carried document's both from the same exit; a document linked to a CT-e of an order category
-- is valued at its note total (its summed accounting value when the total is empty), the others
-- at their summed accounting value; a cancelled or denied one at 0.
SELECT x.CPF_CNPJ, x.TIPO_ENTIDADE, x.RG_INSCRICAO, x.UF, x.DATA CAMPO04, x.SERIE, x.DOCUMENTO,
       x.MODELO CAMPO14, SUBSTR(REPLACE(REPLACE(x.SERIE_ORIGINAL, '-', ' '), 'U', ' '), 1, 3) CAMPO15,
       x.VALOR CAMPO17, 'SAIDA' TIPO_MOV, x.VALOR_TOTAL, x.SEQUENCIAL_NOTA
  FROM (SELECT v.ID_NOTA_FISCAL, v.SEQUENCIAL_NOTA, v.CPF_CNPJ, v.TIPO_ENTIDADE, v.RG_INSCRICAO, v.UF,
               v.DATA_EMISSAO DATA, REPLACE(v.SERIE, 'D', '') SERIE, v.SERIE SERIE_ORIGINAL, v.DOCUMENTO,
               NVL(v.MODELO, '01') MODELO, MAX(v.VALOR_TOTAL) VALOR_TOTAL,
               CASE WHEN v.SITUACAO_NFE IN ('C', 'G') THEN 0
                    WHEN EXISTS (SELECT 1 FROM KELVO_FIS.CTE c
                                   JOIN KELVO_MAT.NOTA_SAIDA s ON s.SEQUENCIAL_NOTA_SAIDA = c.SEQUENCIAL_NOTA_SAIDA
                                  WHERE s.ID_NOTA_FISCAL = v.ID_NOTA_FISCAL)
                         AND EXISTS (SELECT 1 FROM KELVO_VEN.CATEGORIA_PEDIDO cp
                                      WHERE cp.SEQUENCIAL_CATEGORIA_PEDIDO = v.CATEGORIA)
                    THEN NVL(MAX(v.VALOR_TOTAL), SUM(NVL(v.VALOR_CONTABIL, 0)))
                    ELSE SUM(NVL(v.VALOR_CONTABIL, 0)) END VALOR
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
           AND :saida = 'S'
           AND (NVL(:uf, ' ') = ' ' OR v.UF = :uf)
           AND :registro_88_grf = 1
           AND v.REGISTRO_70 = 1
           AND v.REGISTRO_71 = 1
         GROUP BY v.ID_NOTA_FISCAL, v.SEQUENCIAL_NOTA, v.CPF_CNPJ, v.TIPO_ENTIDADE, v.RG_INSCRICAO, v.UF, v.DATA_EMISSAO,
                  v.SERIE, v.DOCUMENTO, v.MODELO, v.SITUACAO_NFE, v.CATEGORIA) x
 ORDER BY x.DATA, TO_NUMBER(x.DOCUMENTO)
