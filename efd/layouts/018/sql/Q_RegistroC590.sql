-- Register C590, the analytic lines of a valid utility bill: one per CST, CFOP and ICMS rate,
-- ordered by them. ALIQ_ICMS truncated; VL_OPR the lines' accounting values rounded; the ICMS and
-- substitution bases and values summed and truncated (the substitution value only where its base
-- is not 0); VL_RED_BC the base reductions summed; COD_OBS blank.
SELECT 'C590' REG,
       LPAD(TRIM(l.CST_ICMS), 3, '0') CST_ICMS,
       TO_CHAR(TRUNC(l.CFOP)) CFOP,
       REPLACE(TO_CHAR(TRUNC(NVL(l.ALIQUOTA_ICMS, 0), 2), 'FM990.00'), '.', ',') ALIQ_ICMS,
       REPLACE(TO_CHAR(ROUND(SUM(NVL(l.VALOR_CONTABIL, 0)), 2), 'FM9999999999999990.00'), '.', ',') VL_OPR,
       REPLACE(TO_CHAR(TRUNC(SUM(NVL(l.BASE_CALCULO_ICMS, 0)), 2), 'FM9999999999999990.00'), '.', ',') VL_BC_ICMS,
       REPLACE(TO_CHAR(TRUNC(SUM(NVL(l.VALOR_ICMS, 0)), 2), 'FM9999999999999990.00'), '.', ',') VL_ICMS,
       REPLACE(TO_CHAR(TRUNC(SUM(NVL(l.BASE_CALCULO_ICMS_ST, 0)), 2), 'FM9999999999999990.00'), '.', ',') VL_BC_ICMS_ST,
       REPLACE(TO_CHAR(TRUNC(SUM(CASE WHEN NVL(l.BASE_CALCULO_ICMS_ST, 0) = 0 THEN 0 ELSE NVL(l.VALOR_ICMS_ST, 0) END), 2),
                       'FM9999999999999990.00'), '.', ',') VL_ICMS_ST,
       REPLACE(TO_CHAR(ROUND(SUM(NVL(l.VALOR_REDUCAO_BASE_CALCULO, 0)), 2), 'FM9999999999999990.00'), '.', ',') VL_RED_BC,
       NULL COD_OBS
  FROM (/*@include linhas_c190*/) l
 GROUP BY l.CST_ICMS, l.CFOP, NVL(l.ALIQUOTA_ICMS, 0)
 ORDER BY l.CST_ICMS, l.CFOP, NVL(l.ALIQUOTA_ICMS, 0)
