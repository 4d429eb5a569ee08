-- Register C510, the lines of a valid utility bill of own issue (outputs only: the guide has no
-- C510 for entries), ordered by line, NUM_ITEM counting them from 1. COD_ITEM as C170 codes it
-- (the product code, else "M" and the material code); COD_CLASS the line's goods classification
-- (KELVO_FIS.CLASSIFICACAO_ITEM_NFE); QTD truncated to three decimals; UNID the line's unit;
-- VL_ITEM the line total rounded; CST_ICMS three digits; bases, rates and values truncated (the
-- substitution value only where its base is not 0); IND_REC 0; COD_PART the note's participant;
-- COD_CTA blank.
SELECT 'C510' REG,
       TO_CHAR((SELECT COUNT(*) FROM KELVO_NFE.ITEM_NOTA k
                 WHERE k.ID_NOTA_FISCAL = vs.ID_NOTA_FISCAL AND k.ID_ITEM_NOTA <= vs.ID_ITEM_NOTA)) NUM_ITEM,
       NVL(TRIM(vs.CODIGO_PRODUTO), 'M' || TO_CHAR(vs.CODIGO_MATERIAL)) COD_ITEM,
       (SELECT TRIM(c.CODIGO) FROM KELVO_FIS.CLASSIFICACAO_ITEM_NFE c
         WHERE c.ID_CLASSIFICACAO_ITEM_NFE = i.ID_CLASSIFICACAO_ITEM_NFE) COD_CLASS,
       REPLACE(TO_CHAR(TRUNC(NVL(vs.QUANTIDADE, 0), 3), 'FM9999999999990.000'), '.', ',') QTD,
       SUBSTR(TRIM(vs.UNIDADE_MEDIDA), 1, 6) UNID,
       REPLACE(TO_CHAR(ROUND(NVL(vs.TOTAL_ITEM, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_ITEM,
       REPLACE(TO_CHAR(TRUNC(NVL(vs.VALOR_DESCONTO, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_DESC,
       LPAD(TRIM(vs.CST_ICMS), 3, '0') CST_ICMS,
       TO_CHAR(TRUNC(vs.CFOP)) CFOP,
       REPLACE(TO_CHAR(TRUNC(NVL(vs.BASE_CALCULO_ICMS, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_BC_ICMS,
       REPLACE(TO_CHAR(TRUNC(NVL(vs.ALIQUOTA_ICMS, 0), 2), 'FM990.00'), '.', ',') ALIQ_ICMS,
       REPLACE(TO_CHAR(TRUNC(NVL(vs.VALOR_ICMS, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_ICMS,
       REPLACE(TO_CHAR(TRUNC(NVL(vs.BASE_CALCULO_ICMS_ST, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_BC_ICMS_ST,
       REPLACE(TO_CHAR(TRUNC(NVL(vs.ALIQUOTA_ICMS_ST, 0), 2), 'FM990.00'), '.', ',') ALIQ_ST,
       REPLACE(TO_CHAR(TRUNC(CASE WHEN NVL(vs.BASE_CALCULO_ICMS_ST, 0) = 0 THEN 0 ELSE NVL(vs.VALOR_ICMS_ST, 0) END, 2),
                       'FM9999999999999990.00'), '.', ',') VL_ICMS_ST,
       '0' IND_REC,
       TO_CHAR(vs.ID_ENTIDADE) COD_PART,
       REPLACE(TO_CHAR(TRUNC(NVL(i.VALOR_PIS, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_PIS,
       REPLACE(TO_CHAR(TRUNC(NVL(i.VALOR_COFINS, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_COFINS,
       NULL COD_CTA
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
  JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_ITEM_NOTA = vs.ID_ITEM_NOTA
 WHERE vs.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
   AND NVL(vs.GERAREGISTROITEM, 0) = 1
   AND NVL(vs.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
 ORDER BY vs.ID_ITEM_NOTA
