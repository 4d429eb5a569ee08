-- Record 75: one line per product code of the exit and entry items that write record 75 and, with
-- the inventory (registro_74 'S'), of the products in stock at the base date; the largest NCM,
-- description, unit and rates of its rows and its summed substitution base; by the code's digits.
SELECT x.CODIGO_PRODUTO CAMPO04, MAX(x.NCM) CAMPO05, MAX(x.DESCRICAO) DESCRICAO, MAX(x.UNIDADE) CAMPO07,
       MAX(x.ALIQUOTA_IPI) CAMPO08, MAX(x.ALIQUOTA_ICMS) CAMPO09, MAX(x.ALIQUOTA_REDUCAO) CAMPO10,
       SUM(x.BASE_ST) CAMPO11
  FROM (SELECT DISTINCT v.CODIGO_PRODUTO, v.NCM,
               CASE WHEN NVL(m.TIPO_MATERIAL, 'P') = 'M' THEN m.NOME
                    ELSE NVL(p.DESCRICAO_FATURAMENTO, v.DESCRICAO) END DESCRICAO,
               v.UNIDADE_MEDIDA UNIDADE, NVL(v.ALIQUOTA_IPI, 0) ALIQUOTA_IPI, NVL(v.ALIQUOTA_ICMS, 0) ALIQUOTA_ICMS,
               NVL(v.ALIQUOTA_REDUCAO_ICMS, 0) ALIQUOTA_REDUCAO, 0 BASE_ST
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
          LEFT JOIN KELVO_MAT.MATERIAL m ON m.CODIGO_MATERIAL = v.CODIGO_MATERIAL
          LEFT JOIN KELVO_VEN.PRODUTO p ON p.CODIGO_PRODUTO = v.CODIGO_PRODUTO
         WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
           AND :saida = 'S'
           AND (NVL(:uf, ' ') = ' ' OR v.UF = :uf)
           AND v.REGISTRO_75 = 1
           AND v.TIPO_REGISTRO_75 = 'I'
           AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
        UNION
        SELECT v.CODIGO_PRODUTO, v.NCM, v.DESCRICAO, v.UNIDADE_MEDIDA, NVL(v.ALIQUOTA_IPI, 0), NVL(v.ALIQUOTA_ICMS, 0),
               NVL(v.ALIQUOTA_REDUCAO_ICMS, 0), SUM(NVL(v.BASE_CALCULO_ICMS_ST, 0))
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND v.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
           AND :entrada = 'S'
           AND (NVL(:uf, ' ') = ' ' OR v.UF = :uf)
           AND v.REGISTRO_75 = 1
           AND v.TIPO_REGISTRO_75 IN ('I', 'L', 'E', 'A')
           AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
           AND (:registro_88_grf = 0 OR v.REGISTRO_88_GRF = 1)
         GROUP BY v.CODIGO_PRODUTO, v.NCM, v.DESCRICAO, v.UNIDADE_MEDIDA, NVL(v.ALIQUOTA_IPI, 0),
                  NVL(v.ALIQUOTA_ICMS, 0), NVL(v.ALIQUOTA_REDUCAO_ICMS, 0)
        UNION
        SELECT DISTINCT p.CODIGO_PRODUTO, cf.CODIGO_NCM, p.DESCRICAO, p.CODIGO_UNIDADE_MEDIDA, 0, 0, 0, 0
          FROM KELVO_VEN.PRODUTO p
          JOIN KELVO_MAT.MATERIAL m ON m.CODIGO_MATERIAL = p.CODIGO_MATERIAL
          LEFT JOIN KELVO_FIS.CLASSIFICACAO_FISCAL cf ON cf.ID_CLASSIFICACAO_FISCAL = p.ID_CLASSIFICACAO_FISCAL
          JOIN KELVO_FIS.EMPRESA ge ON ge.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
         WHERE :registro_74 = 'S'
           AND KELVO_MAT.ESTOQUE_ATUAL(p.CODIGO_MATERIAL, :data_base, ge.CODIGO_EMPRESA) > 0) x
 GROUP BY x.CODIGO_PRODUTO
 ORDER BY TO_NUMBER(NVL(KELVO.SO_NUMERO(x.CODIGO_PRODUTO), '0')), x.CODIGO_PRODUTO
