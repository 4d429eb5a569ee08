-- Register D190, the analytic lines of a valid transport document (:ID_NOTA_FISCAL), entry or
-- output: one per CST, CFOP and ICMS rate, ordered by them. CST_ICMS the line's three-digit CST
-- with its origin digit as 0 ("040" when the line has none), so that CST 100 is written "000";
-- CFOP blank when none; ALIQ_ICMS on two decimals. The accounting values, ICMS bases (0 for CST
-- 040 and 090), ICMS and base reductions summed and rounded (not truncated: 10.005 is 10,01);
-- COD_OBS blank.
SELECT 'D190' REG,
       l.CST CST_ICMS,
       TO_CHAR(TRUNC(l.CFOP)) CFOP,
       REPLACE(TO_CHAR(NVL(l.ALIQUOTA_ICMS, 0), 'FM99990.00'), '.', ',') ALIQ_ICMS,
       REPLACE(TO_CHAR(ROUND(SUM(NVL(l.VALOR_CONTABIL, 0)), 2), 'FM999999999999990.00'), '.', ',') VL_OPR,
       REPLACE(TO_CHAR(ROUND(SUM(CASE WHEN l.CST IN ('040', '090') THEN 0 ELSE NVL(l.BASE_CALCULO_ICMS, 0) END), 2),
                       'FM999999999999990.00'), '.', ',') VL_BC_ICMS,
       REPLACE(TO_CHAR(ROUND(SUM(NVL(l.VALOR_ICMS, 0)), 2), 'FM999999999999990.00'), '.', ',') VL_ICMS,
       REPLACE(TO_CHAR(ROUND(SUM(NVL(l.VALOR_REDUCAO_BASE_CALCULO, 0)), 2), 'FM999999999999990.00'), '.', ',') VL_RED_BC,
       NULL COD_OBS
  FROM (SELECT CASE WHEN TRIM(ve.CST_ICMS) IS NULL THEN '040' ELSE '0' || SUBSTR(LPAD(TRIM(ve.CST_ICMS), 3, '0'), 2, 2) END CST,
               ve.CFOP, ve.ALIQUOTA_ICMS, ve.VALOR_CONTABIL, ve.BASE_CALCULO_ICMS, ve.VALOR_ICMS, ve.VALOR_REDUCAO_BASE_CALCULO
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS ve
         WHERE ve.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND NVL(ve.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
        UNION ALL
        SELECT CASE WHEN TRIM(vs.CST_ICMS) IS NULL THEN '040' ELSE '0' || SUBSTR(LPAD(TRIM(vs.CST_ICMS), 3, '0'), 2, 2) END,
               vs.CFOP, vs.ALIQUOTA_ICMS, vs.VALOR_CONTABIL, vs.BASE_CALCULO_ICMS, vs.VALOR_ICMS, vs.VALOR_REDUCAO_BASE_CALCULO
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
         WHERE vs.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND NVL(vs.COD_SIT, '00') NOT IN ('02', '03', '04', '05')) l
 GROUP BY l.CST, l.CFOP, NVL(l.ALIQUOTA_ICMS, 0)
 ORDER BY l.CST, l.CFOP, NVL(l.ALIQUOTA_ICMS, 0)
