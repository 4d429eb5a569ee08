-- Register C190, the analytic lines of a valid note: one per CST, CFOP and ICMS rate, ordered by
-- them. ALIQ_ICMS truncated; VL_OPR the lines' accounting values and VL_RED_BC rounded by the
-- format, the other amounts truncated; VL_ICMS_ST only where the substitution base is not 0;
-- VL_RED_BC for entries the base reduction plus the exempted base times its rate, for outputs the
-- base reduction; VL_IPI of the lines with an IPI rate; COD_OBS blank. After the fields, the
-- group's CST, CFOP and rate as they are stored (C191's binds).
SELECT 'C190' REG,
       LPAD(TRIM(l.CST_ICMS), 3, '0') CST_ICMS,
       TO_CHAR(TRUNC(l.CFOP)) CFOP,
       REPLACE(TO_CHAR(TRUNC(NVL(l.ALIQUOTA_ICMS, 0), 2), 'FM990.00'), '.', ',') ALIQ_ICMS,
       REPLACE(TO_CHAR(ROUND(SUM(NVL(l.VALOR_CONTABIL, 0)), 2), 'FM9999999999999990.00'), '.', ',') VL_OPR,
       REPLACE(TO_CHAR(TRUNC(SUM(NVL(l.BASE_CALCULO_ICMS, 0)), 2), 'FM9999999999999990.00'), '.', ',') VL_BC_ICMS,
       REPLACE(TO_CHAR(TRUNC(SUM(NVL(l.VALOR_ICMS, 0)), 2), 'FM9999999999999990.00'), '.', ',') VL_ICMS,
       REPLACE(TO_CHAR(TRUNC(SUM(NVL(l.BASE_CALCULO_ICMS_ST, 0)), 2), 'FM9999999999999990.00'), '.', ',') VL_BC_ICMS_ST,
       REPLACE(TO_CHAR(TRUNC(SUM(CASE WHEN NVL(l.BASE_CALCULO_ICMS_ST, 0) = 0 THEN 0 ELSE NVL(l.VALOR_ICMS_ST, 0) END), 2),
                       'FM9999999999999990.00'), '.', ',') VL_ICMS_ST,
       REPLACE(TO_CHAR(ROUND(SUM(NVL(l.VALOR_REDUCAO_BASE_CALCULO, 0)
                                 + CASE WHEN l.SAIDA = 0 THEN NVL(l.BASE_DESONERACAO_ICMS, 0) * NVL(l.ALIQUOTA_DESONERACAO_ICMS, 0) / 100
                                        ELSE 0 END), 2), 'FM9999999999999990.00'), '.', ',') VL_RED_BC,
       REPLACE(TO_CHAR(TRUNC(SUM(CASE WHEN NVL(l.ALIQUOTA_IPI, 0) <> 0 THEN NVL(l.VLR_IPI_ITEM, 0) ELSE 0 END), 2),
                       'FM9999999999999990.00'), '.', ',') VL_IPI,
       NULL COD_OBS,
       l.CST_ICMS CST_GRUPO,
       l.CFOP CFOP_GRUPO,
       NVL(l.ALIQUOTA_ICMS, 0) ALIQUOTA_GRUPO
  FROM (/*@include linhas_c190*/) l
 GROUP BY l.CST_ICMS, l.CFOP, NVL(l.ALIQUOTA_ICMS, 0)
 ORDER BY l.CST_ICMS, l.CFOP, NVL(l.ALIQUOTA_ICMS, 0)
