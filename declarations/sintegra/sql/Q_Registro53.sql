-- Record 53: the substitution of each document summed per operation code, the lines with a
-- substitution base; nothing in the GRF mode.
SELECT x.CPF_CNPJ, x.TIPO_ENTIDADE, x.RG_INSCRICAO, x.UF, x.UF CAMPO05, x.DATA CAMPO04, x.ESPECIE, x.SERIE, x.DOCUMENTO,
       x.CFOP CAMPO09, x.EMITENTE, SUM(x.BASE_CALCULO_ICMS_ST) CAMPO11, SUM(x.VALOR_ICMS_ST) CAMPO12, x.SITUACAO_NFE
  FROM (SELECT v.ID_NOTA_FISCAL, v.CPF_CNPJ, v.TIPO_ENTIDADE, v.RG_INSCRICAO, v.UF, v.DATA_EMISSAO DATA, v.ESPECIE,
               v.SERIE, v.DOCUMENTO, NVL(TRUNC(v.CFOP), 0) CFOP, v.EMITENTE, v.SITUACAO_NFE,
               v.BASE_CALCULO_ICMS_ST, NVL(v.VALOR_ICMS_ST, 0) VALOR_ICMS_ST
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
           AND :saida = 'S'
           AND (NVL(:uf, ' ') = ' ' OR v.UF = :uf)
           AND :registro_88_grf = 1
           AND v.REGISTRO_53 = 1
           AND v.BASE_CALCULO_ICMS_ST > 0
        UNION ALL
        SELECT v.ID_NOTA_FISCAL, v.CPF_CNPJ, v.TIPO_ENTIDADE, v.RG_INSCRICAO, v.UF, v.DATA_SAIDA_ENTRADA, v.ESPECIE,
               v.SERIE, v.DOCUMENTO, NVL(TRUNC(v.CFOP), 0), v.EMITENTE, v.SITUACAO_NFE,
               v.BASE_CALCULO_ICMS_ST, NVL(v.VALOR_ICMS_ST, 0)
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND v.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
           AND :entrada = 'S'
           AND (NVL(:uf, ' ') = ' ' OR v.UF = :uf)
           AND :registro_88_grf = 1
           AND v.REGISTRO_53 = 1
           AND v.BASE_CALCULO_ICMS_ST > 0) x
 GROUP BY x.ID_NOTA_FISCAL, x.CPF_CNPJ, x.TIPO_ENTIDADE, x.RG_INSCRICAO, x.UF, x.DATA, x.ESPECIE, x.SERIE,
          x.DOCUMENTO, x.CFOP, x.EMITENTE, x.SITUACAO_NFE
 ORDER BY x.DATA, TO_NUMBER(x.DOCUMENTO), x.CFOP
