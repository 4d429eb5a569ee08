-- Record 51: the IPI of each document summed per operation code, the lines where IPI applies
-- (exits whose category does not exempt the accounting value).
SELECT x.CPF_CNPJ, x.TIPO_ENTIDADE, x.RG_INSCRICAO, x.UF, x.UF CAMPO05, x.DATA CAMPO04, x.SERIE, x.DOCUMENTO, x.CFOP CAMPO08,
       ABS(SUM(x.VALOR_CONTABIL)) CAMPO09, SUM(x.VLR_IPI_ITEM) CAMPO10, SUM(x.VALOR_IPI_ISENTAS) CAMPO11,
       SUM(x.VALOR_IPI_OUTRAS) CAMPO12, x.SITUACAO_NFE
  FROM (SELECT v.ID_NOTA_FISCAL, v.CPF_CNPJ, v.TIPO_ENTIDADE, v.RG_INSCRICAO, v.UF, v.DATA_EMISSAO DATA, v.SERIE,
               v.DOCUMENTO, NVL(TRUNC(v.CFOP), 0) CFOP, v.SITUACAO_NFE, NVL(v.VALOR_CONTABIL, 0) VALOR_CONTABIL,
               NVL(v.VLR_IPI_ITEM, 0) VLR_IPI_ITEM, NVL(v.VALOR_IPI_ISENTAS, 0) VALOR_IPI_ISENTAS,
               NVL(v.VALOR_IPI_OUTRAS, 0) VALOR_IPI_OUTRAS
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
           AND :saida = 'S'
           AND (NVL(:uf, ' ') = ' ' OR v.UF = :uf)
           AND v.REGISTRO_51 = 1
           AND v.INCIDE_IPI = 1
           AND NVL(v.ISENTA_VALOR_CONTABIL, 0) <> 1
        UNION ALL
        SELECT v.ID_NOTA_FISCAL, v.CPF_CNPJ, v.TIPO_ENTIDADE, v.RG_INSCRICAO, v.UF, v.DATA_SAIDA_ENTRADA, v.SERIE,
               v.DOCUMENTO, NVL(TRUNC(v.CFOP), 0), v.SITUACAO_NFE, NVL(v.VALOR_CONTABIL, 0), NVL(v.VLR_IPI_ITEM, 0),
               NVL(v.VALOR_IPI_ISENTAS, 0), NVL(v.VALOR_IPI_OUTRAS, 0)
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND v.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
           AND :entrada = 'S'
           AND (NVL(:uf, ' ') = ' ' OR v.UF = :uf)
           AND v.REGISTRO_51 = 1
           AND v.INCIDE_IPI = 1
           AND (:registro_88_grf = 0 OR v.REGISTRO_88_GRF = 1)) x
 GROUP BY x.ID_NOTA_FISCAL, x.CPF_CNPJ, x.TIPO_ENTIDADE, x.RG_INSCRICAO, x.UF, x.DATA, x.SERIE, x.DOCUMENTO, x.CFOP,
          x.SITUACAO_NFE
 ORDER BY x.DATA, x.CFOP, x.SERIE, TO_NUMBER(x.DOCUMENTO)
