-- Record 88 "C" of the GRF: the items of the valid GRF entries, numbered within their document;
-- the substitution of an operation code beginning with 1 (an entry from within the state) is 0.
SELECT x.*
  FROM (SELECT KELVO.SO_NUMERO(v.CPF_CNPJ) CNPJ_CPF, v.MODELO, NVL(KELVO.SO_NUMERO(v.SERIE), '1') SERIE,
               v.DOCUMENTO, NVL(TRUNC(v.CFOP), 0) CFOP,
               ROW_NUMBER() OVER (PARTITION BY v.ID_NOTA_FISCAL ORDER BY v.ID_ITEM_NOTA) NUMERO_ITEM,
               v.CODIGO_PRODUTO, NVL(v.QUANTIDADE, 0) QUANTIDADE,
               CASE WHEN SUBSTR(TO_CHAR(TRUNC(v.CFOP)), 1, 1) = '1' THEN 0 ELSE NVL(v.BASE_CALCULO_ICMS_ST, 0) END BC_ST_ORIGEM,
               CASE WHEN SUBSTR(TO_CHAR(TRUNC(v.CFOP)), 1, 1) = '1' THEN 0 ELSE NVL(v.VALOR_ICMS_ST, 0) END ICMS_ST,
               v.DATA_SAIDA_ENTRADA DATA
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
         WHERE /*@include entradas_grf*/
           AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')) x
 ORDER BY x.CNPJ_CPF, x.SERIE, TO_NUMBER(x.DOCUMENTO), x.CFOP, x.NUMERO_ITEM
