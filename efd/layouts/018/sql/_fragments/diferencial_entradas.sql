-- The rate-differential ICMS of the assessment's company's valid entry notes of the period (entry
-- date), each line's value cut to two decimals, for notes with an adjustment code (the note's own,
-- else its category's). Read inside a query over KELVO_FIS.APURACAO_ICMS a.
SELECT SUM(TRUNC(NVL(v.VALOR_ICMS_DIFERENCIAL, 0), 2))
  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
  LEFT JOIN KELVO_MAT.CATEGORIA_NOTA_ENTRADA ce ON ce.SEQUENCIAL_CATEGORIA_ENTRADA = v.CATEGORIA
 WHERE v.CODIGO_EMPRESA = a.CODIGO_EMPRESA
   AND v.DATA_SAIDA_ENTRADA BETWEEN a.DATA_INICIAL AND a.DATA_FINAL
   AND NVL(v.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
   AND NVL(v.DIFERENCIAL_ALIQUOTA_ICMS, 0) > 0
   AND NVL(TRIM(v.COD_AJUSTE_DIFAL), TRIM(ce.CODIGO_AJUSTE_DIF_ALIQUOTA)) IS NOT NULL
