-- Register C850, the analytic lines of the electronic coupon :ID_NOTA_FISCAL, none for a
-- cancelled one: one per CST, CFOP and ICMS rate, ordered by them. ALIQ_ICMS truncated; VL_OPR
-- the lines' accounting values, each to the nearest cent, summed; the ICMS base and value summed
-- and truncated; COD_OBS blank.
SELECT 'C850' REG,
       LPAD(TRIM(vs.CST_ICMS), 3, '0') CST_ICMS,
       TO_CHAR(TRUNC(vs.CFOP)) CFOP,
       REPLACE(TO_CHAR(TRUNC(NVL(vs.ALIQUOTA_ICMS, 0), 2), 'FM990.00'), '.', ',') ALIQ_ICMS,
       REPLACE(TO_CHAR(SUM(ROUND(NVL(vs.VALOR_CONTABIL, 0), 2)), 'FM9999999999999990.00'), '.', ',') VL_OPR,
       REPLACE(TO_CHAR(TRUNC(SUM(NVL(vs.BASE_CALCULO_ICMS, 0)), 2), 'FM9999999999999990.00'), '.', ',') VL_BC_ICMS,
       REPLACE(TO_CHAR(TRUNC(SUM(NVL(vs.VALOR_ICMS, 0)), 2), 'FM9999999999999990.00'), '.', ',') VL_ICMS,
       NULL COD_OBS
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
 WHERE vs.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
   AND vs.REGISTRO_EFD = 'C800'
   AND NVL(vs.COD_SIT, '00') NOT IN ('02', '03')
   AND NVL(vs.SITUACAO_NFE, 'A') <> 'C'
 GROUP BY LPAD(TRIM(vs.CST_ICMS), 3, '0'), TO_CHAR(TRUNC(vs.CFOP)), TRUNC(NVL(vs.ALIQUOTA_ICMS, 0), 2)
 ORDER BY LPAD(TRIM(vs.CST_ICMS), 3, '0'), TO_CHAR(TRUNC(vs.CFOP)), TRUNC(NVL(vs.ALIQUOTA_ICMS, 0), 2)
