-- Record 77: the items of the communication and telecommunication documents, numbered by product
-- code within each document, with a line 997 more for each exit item of a complementary note;
-- nothing in the GRF mode.
SELECT x.CPF_CNPJ, x.UF, CASE WHEN x.TIPO = 1 THEN 22 ELSE 21 END CAMPO03, x.SERIE, x.DOCUMENTO CAMPO06,
       x.CFOP CAMPO07, x.ITEM CAMPO09, x.CODIGO_PRODUTO CAMPO10, x.QUANTIDADE CAMPO11, x.TOTAL_ITEM CAMPO12,
       x.VALOR_DESCONTO CAMPO13, x.BASE_CALCULO_ICMS CAMPO14, ROUND(x.ALIQUOTA_ICMS) CAMPO15, x.ORIGEM,
       x.SEQUENCIAL_NOTA, x.DOCUMENTO, x.DATA
  FROM (SELECT 'SAÍDA' ORIGEM, v.SEQUENCIAL_NOTA, v.CPF_CNPJ, v.UF, v.DATA_EMISSAO DATA, v.TIPO_REGISTRO_77 TIPO,
               NVL(KELVO.SO_NUMERO(v.SERIE), '1') SERIE, v.DOCUMENTO, NVL(TRUNC(v.CFOP), 0) CFOP,
               ROW_NUMBER() OVER (PARTITION BY v.ID_NOTA_FISCAL ORDER BY v.CODIGO_PRODUTO, v.ID_ITEM_NOTA) ITEM,
               v.CODIGO_PRODUTO, NVL(v.QUANTIDADE, 0) QUANTIDADE, NVL(v.TOTAL_ITEM, 0) TOTAL_ITEM,
               NVL(v.VALOR_DESCONTO, 0) VALOR_DESCONTO, NVL(v.BASE_CALCULO_ICMS, 0) BASE_CALCULO_ICMS,
               NVL(v.ALIQUOTA_ICMS, 0) ALIQUOTA_ICMS
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
           AND :saida = 'S'
           AND (NVL(:uf, ' ') = ' ' OR v.UF = :uf)
           AND :registro_88_grf = 1
           AND v.REGISTRO_77 = 1
        UNION ALL
        SELECT 'SAÍDA', v.SEQUENCIAL_NOTA, v.CPF_CNPJ, v.UF, v.DATA_EMISSAO, v.TIPO_REGISTRO_77,
               NVL(KELVO.SO_NUMERO(v.SERIE), '1'), v.DOCUMENTO, NVL(TRUNC(v.CFOP), 0), 997, ' ',
               NVL(v.QUANTIDADE, 0), NVL(v.TOTAL_ITEM, 0), 0, NVL(v.BASE_CALCULO_ICMS, 0), NVL(v.ALIQUOTA_ICMS, 0)
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
           AND :saida = 'S'
           AND (NVL(:uf, ' ') = ' ' OR v.UF = :uf)
           AND :registro_88_grf = 1
           AND v.REGISTRO_77 = 1
           AND v.NOTA_COMPLEMENTO = 1
        UNION ALL
        SELECT 'ENTRADA', v.SEQUENCIAL_NOTA, v.CPF_CNPJ, v.UF, v.DATA_SAIDA_ENTRADA, v.TIPO_REGISTRO_77,
               NVL(KELVO.SO_NUMERO(v.SERIE), '1'), v.DOCUMENTO, NVL(TRUNC(v.CFOP), 0),
               ROW_NUMBER() OVER (PARTITION BY v.ID_NOTA_FISCAL ORDER BY v.CODIGO_PRODUTO, v.ID_ITEM_NOTA),
               v.CODIGO_PRODUTO, NVL(v.QUANTIDADE, 0), NVL(v.TOTAL_ITEM, 0), NVL(v.VALOR_DESCONTO, 0),
               NVL(v.BASE_CALCULO_ICMS, 0), NVL(v.ALIQUOTA_ICMS, 0)
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND v.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
           AND :entrada = 'S'
           AND (NVL(:uf, ' ') = ' ' OR v.UF = :uf)
           AND :registro_88_grf = 1
           AND v.REGISTRO_77 = 1) x
 ORDER BY x.CPF_CNPJ, SUBSTR(x.SERIE, 1, 1), SUBSTR(x.SERIE, 2, 2), TO_NUMBER(x.DOCUMENTO), x.ITEM
