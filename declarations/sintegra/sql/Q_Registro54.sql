-- Record 54: one line per item of each document (numbered in the view's order within it), plus
-- per document and operation code the exits' complement (997) and accessory expenses (999) and
-- the entries' freight (991) and accessory expenses (999). LINHA tells an item ('I') from the
-- others, ORIGEM the side, for the inconsistency list.
SELECT x.*
  FROM (SELECT 'I' LINHA, 'SAÍDA' ORIGEM, v.ID_NOTA_FISCAL, v.CPF_CNPJ, v.UF, v.ESPECIE, v.SERIE, v.DOCUMENTO,
               v.DATA_EMISSAO DATA, NVL(TRUNC(v.CFOP), 0) CAMPO06, v.CST_ICMS,
               ROW_NUMBER() OVER (PARTITION BY v.ID_NOTA_FISCAL ORDER BY v.ID_ITEM_NOTA) CAMPO08,
               v.CODIGO_PRODUTO CAMPO09, NVL(v.QUANTIDADE, 0) CAMPO10, NVL(v.TOTAL_ITEM, 0) CAMPO11,
               NVL(v.VALOR_DESCONTO, 0) CAMPO12, NVL(v.BASE_CALCULO_ICMS, 0) CAMPO13,
               NVL(v.BASE_CALCULO_ICMS_ST, 0) CAMPO14, NVL(v.VLR_IPI_ITEM, 0) CAMPO15,
               NVL(v.ALIQUOTA_ICMS, 0) CAMPO16, v.VALOR_TOTAL
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
         WHERE /*@include saidas_54*/
           AND v.TIPO_REGISTRO_54 = 'I'
        UNION ALL
        SELECT 'D', 'SAÍDA', v.ID_NOTA_FISCAL, v.CPF_CNPJ, v.UF, v.ESPECIE, v.SERIE, v.DOCUMENTO, v.DATA_EMISSAO,
               NVL(TRUNC(v.CFOP), 0), NULL, 999, NULL, 0, 0, SUM(v.DESPESAS_ACESSORIAS), 0, 0, 0, 0, MAX(v.VALOR_TOTAL)
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
         WHERE /*@include saidas_54*/
           AND v.TIPO_REGISTRO_54 = 'I'
           AND v.DESPESAS_ACESSORIAS > 0
         GROUP BY v.ID_NOTA_FISCAL, v.CPF_CNPJ, v.UF, v.ESPECIE, v.SERIE, v.DOCUMENTO, v.DATA_EMISSAO, TRUNC(v.CFOP)
        UNION ALL
        SELECT 'C', 'SAÍDA', v.ID_NOTA_FISCAL, v.CPF_CNPJ, v.UF, v.ESPECIE, v.SERIE, v.DOCUMENTO, v.DATA_EMISSAO,
               NVL(TRUNC(v.CFOP), 0), v.CST_ICMS, 997, ' ', NVL(v.QUANTIDADE, 0), NVL(v.TOTAL_ITEM, 0), 0,
               NVL(v.BASE_CALCULO_ICMS, 0), 0, 0, NVL(v.ALIQUOTA_ICMS, 0), v.VALOR_TOTAL
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
         WHERE /*@include saidas_54*/
           AND v.TIPO_REGISTRO_54 = 'C'
        UNION ALL
        SELECT 'I', 'ENTRADA', v.ID_NOTA_FISCAL, v.CPF_CNPJ, v.UF, v.ESPECIE, v.SERIE, v.DOCUMENTO,
               v.DATA_SAIDA_ENTRADA, NVL(TRUNC(v.CFOP), 0), v.CST_ICMS,
               ROW_NUMBER() OVER (PARTITION BY v.ID_NOTA_FISCAL ORDER BY v.ID_ITEM_NOTA),
               v.CODIGO_PRODUTO, NVL(v.QUANTIDADE, 0), NVL(v.TOTAL_ITEM, 0), NVL(v.VALOR_DESCONTO, 0),
               NVL(v.BASE_CALCULO_ICMS, 0), NVL(v.BASE_CALCULO_ICMS_ST, 0), NVL(v.VLR_IPI_ITEM, 0),
               NVL(v.ALIQUOTA_ICMS, 0), v.VALOR_TOTAL
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
         WHERE /*@include entradas_54*/
           AND v.TIPO_REGISTRO_54 IN ('I', 'E', 'L', 'A')
        UNION ALL
        SELECT 'F', 'ENTRADA', v.ID_NOTA_FISCAL, v.CPF_CNPJ, v.UF, v.ESPECIE, v.SERIE, v.DOCUMENTO,
               v.DATA_SAIDA_ENTRADA, NVL(TRUNC(v.CFOP), 0), NULL, 991, NULL, 0, 0, SUM(v.VALOR_FRETE), 0, 0, 0, 0,
               MAX(v.VALOR_TOTAL)
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
         WHERE /*@include entradas_54*/
           AND v.TIPO_REGISTRO_54 IN ('I', 'E', 'A')
           AND v.VALOR_FRETE > 0
         GROUP BY v.ID_NOTA_FISCAL, v.CPF_CNPJ, v.UF, v.ESPECIE, v.SERIE, v.DOCUMENTO, v.DATA_SAIDA_ENTRADA,
                  TRUNC(v.CFOP)
        UNION ALL
        SELECT 'D', 'ENTRADA', v.ID_NOTA_FISCAL, v.CPF_CNPJ, v.UF, v.ESPECIE, v.SERIE, v.DOCUMENTO,
               v.DATA_SAIDA_ENTRADA, NVL(TRUNC(v.CFOP), 0), NULL, 999, NULL, 0, 0, SUM(v.DESPESAS_ACESSORIAS), 0, 0,
               0, 0, MAX(v.VALOR_TOTAL)
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
         WHERE /*@include entradas_54*/
           AND v.TIPO_REGISTRO_54 = 'I'
           AND v.DESPESAS_ACESSORIAS > 0
         GROUP BY v.ID_NOTA_FISCAL, v.CPF_CNPJ, v.UF, v.ESPECIE, v.SERIE, v.DOCUMENTO, v.DATA_SAIDA_ENTRADA,
                  TRUNC(v.CFOP)) x
 ORDER BY x.SERIE, TO_NUMBER(x.DOCUMENTO), x.ID_NOTA_FISCAL, x.CAMPO08, x.CAMPO06, x.CAMPO09
