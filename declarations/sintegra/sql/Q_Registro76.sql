-- Record 76: the communication and telecommunication documents summed per participant, date,
-- kind, series digits, number, operation code, rate and situation; nothing in the GRF mode.
SELECT x.CPF_CNPJ, x.TIPO_ENTIDADE, x.RG_INSCRICAO, x.UF, CASE WHEN x.TIPO = 1 THEN 22 ELSE 21 END CAMPO04,
       x.SERIE, x.DOCUMENTO CAMPO07, x.CFOP CAMPO08, x.DATA CAMPO10, x.UF CAMPO11, SUM(x.VALOR_CONTABIL) CAMPO12,
       SUM(x.BASE_CALCULO_ICMS) CAMPO13, SUM(x.VALOR_ICMS) CAMPO14, SUM(x.VALOR_ICMS_ISENTAS) CAMPO15,
       SUM(x.VALOR_ICMS_OUTRAS) CAMPO16, ROUND(x.ALIQUOTA_ICMS) CAMPO17, x.SITUACAO_NFE, x.DOCUMENTO
  FROM (SELECT v.CPF_CNPJ, v.TIPO_ENTIDADE, v.RG_INSCRICAO, v.UF, v.DATA_EMISSAO DATA, v.TIPO_REGISTRO_76 TIPO,
               NVL(KELVO.SO_NUMERO(v.SERIE), '1') SERIE, v.DOCUMENTO, NVL(TRUNC(v.CFOP), 0) CFOP,
               NVL(v.ALIQUOTA_ICMS, 0) ALIQUOTA_ICMS, v.SITUACAO_NFE, NVL(v.VALOR_CONTABIL, 0) VALOR_CONTABIL,
               NVL(v.BASE_CALCULO_ICMS, 0) BASE_CALCULO_ICMS, NVL(v.VALOR_ICMS, 0) VALOR_ICMS,
               NVL(v.VALOR_ICMS_ISENTAS, 0) VALOR_ICMS_ISENTAS, NVL(v.VALOR_ICMS_OUTRAS, 0) VALOR_ICMS_OUTRAS
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
           AND :saida = 'S'
           AND (NVL(:uf, ' ') = ' ' OR v.UF = :uf)
           AND :registro_88_grf = 1
           AND v.REGISTRO_76 = 1
           AND NVL(v.ISENTA_VALOR_CONTABIL, 0) <> 1
        UNION ALL
        SELECT v.CPF_CNPJ, v.TIPO_ENTIDADE, v.RG_INSCRICAO, v.UF, v.DATA_SAIDA_ENTRADA, v.TIPO_REGISTRO_76,
               NVL(KELVO.SO_NUMERO(v.SERIE), '1'), v.DOCUMENTO, NVL(TRUNC(v.CFOP), 0), NVL(v.ALIQUOTA_ICMS, 0),
               v.SITUACAO_NFE, NVL(v.VALOR_CONTABIL, 0), NVL(v.BASE_CALCULO_ICMS, 0), NVL(v.VALOR_ICMS, 0),
               NVL(v.VALOR_ICMS_ISENTAS, 0), NVL(v.VALOR_ICMS_OUTRAS, 0)
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND v.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
           AND :entrada = 'S'
           AND (NVL(:uf, ' ') = ' ' OR v.UF = :uf)
           AND :registro_88_grf = 1
           AND v.REGISTRO_76 = 1) x
 GROUP BY x.CPF_CNPJ, x.TIPO_ENTIDADE, x.RG_INSCRICAO, x.UF, x.DATA, x.TIPO, x.SERIE, x.DOCUMENTO, x.CFOP,
          x.ALIQUOTA_ICMS, x.SITUACAO_NFE
 ORDER BY x.DATA, TO_NUMBER(x.DOCUMENTO)
