-- Register C170, the listed lines of a valid note (the node runs for notes whose items are listed):
-- lines with a quantity above 0, outputs of model 65 left out, ordered by line, NUM_ITEM counting
-- them from 1. COD_ITEM the product code, else "M" and the material code (register 0200's code);
-- the description (the product's, else the material's, else the line's) without accents, tabs and
-- line breaks; QTD truncated to three decimals and written with five; UNID the line's unit;
-- VL_ITEM to the nearest cent (outputs add the line's freight); VL_DESC rounded; IND_MOV the
-- line's ("1" when none); CST on three digits; COD_NAT the CFOP (register 0400's code); ICMS,
-- substitution (0 without a substitution base) and IPI rounded; IND_APUR 0; COD_ENQ blank; PIS and
-- COFINS with their rates on four decimals, the quantity-based fields blank; COD_CTA the line's
-- account; VL_ABAT_NT "0,00". After the fields, the quantity and the line.
SELECT 'C170' REG,
       TO_CHAR((SELECT COUNT(*) FROM KELVO_NFE.ITEM_NOTA k
                 WHERE k.ID_NOTA_FISCAL = v.ID_NOTA_FISCAL AND k.QUANTIDADE > 0 AND k.ID_ITEM_NOTA <= v.ID_ITEM_NOTA)) NUM_ITEM,
       NVL(TRIM(v.CODIGO_PRODUTO), 'M' || TO_CHAR(v.CODIGO_MATERIAL)) COD_ITEM,
       REPLACE(REPLACE(REPLACE(KELVO.TIRA_ACENTO(TRIM(COALESCE(
           (SELECT p.DESCRICAO FROM KELVO_VEN.PRODUTO p
             WHERE p.SEQUENCIAL_PRODUTO = (SELECT MIN(p2.SEQUENCIAL_PRODUTO) FROM KELVO_VEN.PRODUTO p2
                                            WHERE p2.CODIGO_PRODUTO = TRIM(v.CODIGO_PRODUTO))),
           (SELECT m.NOME FROM KELVO_MAT.MATERIAL m WHERE m.CODIGO_MATERIAL = v.CODIGO_MATERIAL),
           v.DESCRICAO))), CHR(13), ''), CHR(10), ''), CHR(9), '') DESCR_COMPL,
       REPLACE(TO_CHAR(TRUNC(v.QUANTIDADE, 3), 'FM9999999999990.00000'), '.', ',') QTD,
       SUBSTR(TRIM(v.UNIDADE_MEDIDA), 1, 6) UNID,
       REPLACE(TO_CHAR(ROUND(v.TOTAL_ITEM + CASE WHEN v.SAIDA = 1 THEN NVL(v.VALOR_FRETE, 0) ELSE 0 END, 2),
                       'FM9999999999999990.00'), '.', ',') VL_ITEM,
       REPLACE(TO_CHAR(ROUND(NVL(v.VALOR_DESCONTO, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_DESC,
       TO_CHAR(NVL(i.IND_MOV, 1)) IND_MOV,
       LPAD(TRIM(v.CST_ICMS), 3, '0') CST_ICMS,
       TO_CHAR(TRUNC(v.CFOP)) CFOP,
       TO_CHAR(TRUNC(v.CFOP)) COD_NAT,
       REPLACE(TO_CHAR(ROUND(NVL(v.BASE_CALCULO_ICMS, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_BC_ICMS,
       REPLACE(TO_CHAR(ROUND(NVL(v.ALIQUOTA_ICMS, 0), 2), 'FM990.00'), '.', ',') ALIQ_ICMS,
       REPLACE(TO_CHAR(ROUND(NVL(v.VALOR_ICMS, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_ICMS,
       REPLACE(TO_CHAR(ROUND(NVL(v.BASE_CALCULO_ICMS_ST, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_BC_ICMS_ST,
       REPLACE(TO_CHAR(ROUND(NVL(v.ALIQUOTA_ICMS_ST, 0), 2), 'FM9999999999999990.00'), '.', ',') ALIQ_ST,
       REPLACE(TO_CHAR(ROUND(CASE WHEN NVL(v.BASE_CALCULO_ICMS_ST, 0) = 0 THEN 0 ELSE NVL(v.VALOR_ICMS_ST, 0) END, 2),
                       'FM9999999999999990.00'), '.', ',') VL_ICMS_ST,
       '0' IND_APUR,
       TRIM(v.CST_IPI) CST_IPI,
       NULL COD_ENQ,
       REPLACE(TO_CHAR(ROUND(NVL(v.BASE_CALCULO_IPI, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_BC_IPI,
       REPLACE(TO_CHAR(ROUND(NVL(v.ALIQUOTA_IPI, 0), 2), 'FM990.00'), '.', ',') ALIQ_IPI,
       REPLACE(TO_CHAR(ROUND(NVL(v.VLR_IPI_ITEM, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_IPI,
       TRIM(i.CST_PIS) CST_PIS,
       REPLACE(TO_CHAR(ROUND(NVL(i.BASE_CALCULO_PIS, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_BC_PIS,
       REPLACE(TO_CHAR(ROUND(NVL(i.ALIQUOTA_PIS, 0), 4), 'FM990.0000'), '.', ',') ALIQ_PIS,
       NULL QUANT_BC_PIS,
       NULL ALIQ_PIS_QUANT,
       REPLACE(TO_CHAR(ROUND(NVL(i.VALOR_PIS, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_PIS,
       TRIM(i.CST_COFINS) CST_COFINS,
       REPLACE(TO_CHAR(ROUND(NVL(i.BASE_CALCULO_COFINS, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_BC_COFINS,
       REPLACE(TO_CHAR(ROUND(NVL(i.ALIQUOTA_COFINS, 0), 4), 'FM990.0000'), '.', ',') ALIQ_COFINS,
       NULL QUANT_BC_COFINS,
       NULL ALIQ_COFINS_QUANT,
       REPLACE(TO_CHAR(ROUND(NVL(i.VALOR_COFINS, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_COFINS,
       TRIM(v.COD_CTA_ITEM) COD_CTA,
       '0,00' VL_ABAT_NT,
       v.QUANTIDADE,
       v.ID_ITEM_NOTA
  FROM (SELECT 0 SAIDA, ve.ID_NOTA_FISCAL, ve.ID_ITEM_NOTA, ve.CODIGO_PRODUTO, ve.CODIGO_MATERIAL, ve.DESCRICAO,
               ve.QUANTIDADE, ve.UNIDADE_MEDIDA, ve.TOTAL_ITEM, ve.VALOR_FRETE, ve.VALOR_DESCONTO, ve.CST_ICMS, ve.CFOP,
               ve.BASE_CALCULO_ICMS, ve.ALIQUOTA_ICMS, ve.VALOR_ICMS, ve.BASE_CALCULO_ICMS_ST, ve.ALIQUOTA_ICMS_ST,
               ve.VALOR_ICMS_ST, ve.CST_IPI, ve.BASE_CALCULO_IPI, ve.ALIQUOTA_IPI, ve.VLR_IPI_ITEM, ve.COD_CTA_ITEM,
               ve.COD_SIT, ve.MODELO
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS ve
         WHERE ve.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
        UNION ALL
        SELECT 1, vs.ID_NOTA_FISCAL, vs.ID_ITEM_NOTA, vs.CODIGO_PRODUTO, vs.CODIGO_MATERIAL, vs.DESCRICAO,
               vs.QUANTIDADE, vs.UNIDADE_MEDIDA, vs.TOTAL_ITEM, vs.VALOR_FRETE, vs.VALOR_DESCONTO, vs.CST_ICMS, vs.CFOP,
               vs.BASE_CALCULO_ICMS, vs.ALIQUOTA_ICMS, vs.VALOR_ICMS, vs.BASE_CALCULO_ICMS_ST, vs.ALIQUOTA_ICMS_ST,
               vs.VALOR_ICMS_ST, vs.CST_IPI, vs.BASE_CALCULO_IPI, vs.ALIQUOTA_IPI, vs.VLR_IPI_ITEM, vs.COD_CTA_ITEM,
               vs.COD_SIT, vs.MODELO
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
         WHERE vs.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND NVL(vs.MODELO, ' ') <> '65') v
  JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_ITEM_NOTA = v.ID_ITEM_NOTA
 WHERE v.QUANTIDADE > 0
   AND NVL(v.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
 ORDER BY v.ID_ITEM_NOTA
