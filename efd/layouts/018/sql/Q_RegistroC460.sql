-- Register C460, the coupons of the reduction :id_reducao_z (fragment reducao_z), one per note,
-- ordered by number; denied and voided numbers (COD_SIT 04 and 05) left out. COD_MOD the trimmed
-- model, NUM_DOC cut to 6; DT_DOC, VL_DOC (the note total, truncated) and PIS and COFINS (each
-- line truncated, then summed) blank for a cancelled coupon (02), which keeps its number; the
-- buyer's CPF/CNPJ and name blank. After the fields: the note, which binds its lines.
SELECT 'C460' REG,
       MAX(TRIM(vs.MODELO)) COD_MOD,
       MAX(vs.COD_SIT) COD_SIT,
       SUBSTR(TO_CHAR(n.NUMERO_DOCUMENTO), 1, 6) NUM_DOC,
       CASE WHEN MAX(vs.COD_SIT) <> '02' THEN TO_CHAR(n.DATA_EMISSAO, 'DDMMYYYY') END DT_DOC,
       CASE WHEN MAX(vs.COD_SIT) <> '02'
            THEN REPLACE(TO_CHAR(TRUNC(NVL(n.VALOR_TOTAL, 0), 2), 'FM9999999999999990.00'), '.', ',') END VL_DOC,
       CASE WHEN MAX(vs.COD_SIT) <> '02'
            THEN REPLACE(TO_CHAR(SUM(TRUNC(NVL(i.VALOR_PIS, 0), 2)), 'FM9999999999999990.00'), '.', ',') END VL_PIS,
       CASE WHEN MAX(vs.COD_SIT) <> '02'
            THEN REPLACE(TO_CHAR(SUM(TRUNC(NVL(i.VALOR_COFINS, 0), 2)), 'FM9999999999999990.00'), '.', ',') END VL_COFINS,
       NULL CPF_CNPJ,
       NULL NOM_ADQ,
       n.ID_NOTA_FISCAL
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
  JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = vs.ID_NOTA_FISCAL
  JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_ITEM_NOTA = vs.ID_ITEM_NOTA
 WHERE vs.ID_NOTA_FISCAL IN (/*@include reducao_z*/)
   AND NVL(vs.COD_SIT, '00') NOT IN ('04', '05')
 GROUP BY n.ID_NOTA_FISCAL, n.NUMERO_DOCUMENTO, n.DATA_EMISSAO, n.VALOR_TOTAL
 ORDER BY n.NUMERO_DOCUMENTO, n.ID_NOTA_FISCAL
