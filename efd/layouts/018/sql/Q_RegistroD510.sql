-- Register D510, the lines of a valid communication document of own issue (:ID_NOTA_FISCAL; the
-- guide has no D510 for entries) whose items are listed (GERAREGISTROITEM 1), of principal products
-- (PRINCIPAL unset or 1), ordered by line, NUM_ITEM counting them from 1. COD_ITEM the product
-- code; COD_CLASS the classification (KELVO_FIS.CLASSIFICACAO_ITEM_NFE) of the product's material;
-- QTD truncated to three decimals; UNID trimmed; VL_ITEM the line total rounded; discount, ICMS
-- base, rate and value and the substitution base and value truncated; CST_ICMS three digits;
-- CFOP four; IND_REC 0; COD_PART the note's participant; PIS and COFINS truncated; COD_CTA blank.
SELECT 'D510' REG,
       TO_CHAR((SELECT COUNT(*)
                  FROM KELVO_NFE.ITEM_NOTA k
                 WHERE k.ID_NOTA_FISCAL = vs.ID_NOTA_FISCAL
                   AND k.ID_ITEM_NOTA <= vs.ID_ITEM_NOTA
                   AND EXISTS (SELECT 1 FROM KELVO_VEN.PRODUTO pk
                                WHERE pk.CODIGO_PRODUTO = k.CODIGO_PRODUTO AND NVL(pk.PRINCIPAL, 1) = 1))) NUM_ITEM,
       TRIM(vs.CODIGO_PRODUTO) COD_ITEM,
       (SELECT MIN(TRIM(c.CODIGO))
          FROM KELVO_VEN.PRODUTO p
          JOIN KELVO_MAT.MATERIAL m ON m.CODIGO_MATERIAL = p.CODIGO_MATERIAL
          JOIN KELVO_FIS.CLASSIFICACAO_ITEM_NFE c ON c.ID_CLASSIFICACAO_ITEM_NFE = m.ID_CLASSIFICACAO_ITEM_NFE
         WHERE p.CODIGO_PRODUTO = vs.CODIGO_PRODUTO AND NVL(p.PRINCIPAL, 1) = 1) COD_CLASS,
       REPLACE(TO_CHAR(TRUNC(NVL(vs.QUANTIDADE, 0), 3), 'FM9999999999990.000'), '.', ',') QTD,
       SUBSTR(TRIM(vs.UNIDADE_MEDIDA), 1, 6) UNID,
       REPLACE(TO_CHAR(ROUND(NVL(vs.TOTAL_ITEM, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_ITEM,
       REPLACE(TO_CHAR(TRUNC(NVL(vs.VALOR_DESCONTO, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_DESC,
       LPAD(TRIM(vs.CST_ICMS), 3, '0') CST_ICMS,
       LPAD(TO_CHAR(TRUNC(vs.CFOP)), 4, '0') CFOP,
       REPLACE(TO_CHAR(TRUNC(NVL(vs.BASE_CALCULO_ICMS, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_BC_ICMS,
       REPLACE(TO_CHAR(TRUNC(NVL(vs.ALIQUOTA_ICMS, 0), 2), 'FM990.00'), '.', ',') ALIQ_ICMS,
       REPLACE(TO_CHAR(TRUNC(NVL(vs.VALOR_ICMS, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_ICMS,
       REPLACE(TO_CHAR(TRUNC(NVL(vs.BASE_CALCULO_ICMS_ST, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_BC_ICMS_UF,
       REPLACE(TO_CHAR(TRUNC(NVL(vs.VALOR_ICMS_ST, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_ICMS_UF,
       '0' IND_REC,
       TO_CHAR(vs.ID_ENTIDADE) COD_PART,
       REPLACE(TO_CHAR(TRUNC(NVL(i.VALOR_PIS, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_PIS,
       REPLACE(TO_CHAR(TRUNC(NVL(i.VALOR_COFINS, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_COFINS,
       NULL COD_CTA,
       vs.ID_ITEM_NOTA
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
  JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_ITEM_NOTA = vs.ID_ITEM_NOTA
 WHERE vs.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
   AND vs.GERAREGISTROITEM = 1
   AND NVL(vs.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
   AND EXISTS (SELECT 1 FROM KELVO_VEN.PRODUTO p
                WHERE p.CODIGO_PRODUTO = vs.CODIGO_PRODUTO AND NVL(p.PRINCIPAL, 1) = 1)
 ORDER BY vs.ID_ITEM_NOTA
