-- Record 70: the transport documents summed per document and operation code (the series without
-- its letters "D"), and one row per voided transport-document number of the period, which no
-- filter of the form narrows. Freight (field 16): the document's freight mode, 1 paid by the
-- sender (CIF), 2 by the addressee (FOB), 0 any other; a voided number's situation is "4".
SELECT x.*
  FROM (SELECT y.CPF_CNPJ, y.TIPO_ENTIDADE, y.RG_INSCRICAO, y.UF, y.DATA CAMPO04, y.MODELO CAMPO06, y.SERIE,
               y.DOCUMENTO, y.CFOP CAMPO10, SUM(y.VALOR_CONTABIL) CAMPO11, SUM(y.BASE_CALCULO_ICMS) CAMPO12,
               SUM(y.VALOR_ICMS) CAMPO13, SUM(y.VALOR_ICMS_ISENTAS) CAMPO14, SUM(y.VALOR_ICMS_OUTRAS) CAMPO15,
               y.FRETE CAMPO16, NULL CAMPO17, y.SITUACAO_NFE
          FROM (SELECT v.ID_NOTA_FISCAL, v.CPF_CNPJ, v.TIPO_ENTIDADE, v.RG_INSCRICAO, v.UF, v.DATA_EMISSAO DATA,
                       v.MODELO, REPLACE(v.SERIE, 'D', '') SERIE, v.DOCUMENTO, NVL(TRUNC(v.CFOP), 0) CFOP,
                       NVL(v.VALOR_CONTABIL, 0) VALOR_CONTABIL, NVL(v.BASE_CALCULO_ICMS, 0) BASE_CALCULO_ICMS,
                       NVL(v.VALOR_ICMS, 0) VALOR_ICMS, NVL(v.VALOR_ICMS_ISENTAS, 0) VALOR_ICMS_ISENTAS,
                       NVL(v.VALOR_ICMS_OUTRAS, 0) VALOR_ICMS_OUTRAS,
                       CASE (SELECT n.MODALIDADE_FRETE FROM KELVO_NFE.NOTA_FISCAL n WHERE n.ID_NOTA_FISCAL = v.ID_NOTA_FISCAL)
                            WHEN 0 THEN 1 WHEN 1 THEN 2 ELSE 0 END FRETE, v.SITUACAO_NFE
                  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
                 WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
                   AND :saida = 'S'
                   AND (NVL(:uf, ' ') = ' ' OR v.UF = :uf)
                   AND :registro_88_grf = 1
                   AND v.REGISTRO_70 = 1
                   AND NVL(v.ISENTA_VALOR_CONTABIL, 0) <> 1
                UNION ALL
                SELECT v.ID_NOTA_FISCAL, v.CPF_CNPJ, v.TIPO_ENTIDADE, v.RG_INSCRICAO, v.UF, v.DATA_SAIDA_ENTRADA,
                       v.MODELO, REPLACE(v.SERIE, 'D', ''), v.DOCUMENTO, NVL(TRUNC(v.CFOP), 0),
                       NVL(v.VALOR_CONTABIL, 0), NVL(v.BASE_CALCULO_ICMS, 0), NVL(v.VALOR_ICMS, 0),
                       NVL(v.VALOR_ICMS_ISENTAS, 0), NVL(v.VALOR_ICMS_OUTRAS, 0),
                       CASE (SELECT n.MODALIDADE_FRETE FROM KELVO_NFE.NOTA_FISCAL n WHERE n.ID_NOTA_FISCAL = v.ID_NOTA_FISCAL)
                            WHEN 0 THEN 1 WHEN 1 THEN 2 ELSE 0 END, v.SITUACAO_NFE
                  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
                 WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND v.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
                   AND :entrada = 'S'
                   AND (NVL(:uf, ' ') = ' ' OR v.UF = :uf)
                   AND :registro_88_grf = 1
                   AND v.REGISTRO_70 = 1) y
         GROUP BY y.ID_NOTA_FISCAL, y.CPF_CNPJ, y.TIPO_ENTIDADE, y.RG_INSCRICAO, y.UF, y.DATA, y.MODELO, y.SERIE,
                  y.DOCUMENTO, y.CFOP, y.FRETE, y.SITUACAO_NFE
        UNION ALL
        SELECT NULL, NULL, NULL, NULL, i.DATA_CRIACAO, '08', i.SERIE, TO_CHAR(i.NUMERO), 0, 0, 0, 0, 0, 0, 0, '4', 'I'
          FROM TABLE(KELVO_FIS.PKG_CTE.PPL_INUTILIZACAO_CTE(:codigo_empresa, :data_inicial, :data_final, 1)) i) x
 ORDER BY x.CAMPO04, SUBSTR(x.SERIE, 1, 1), SUBSTR(x.SERIE, 2, 2), TO_NUMBER(x.DOCUMENTO), x.CAMPO16
