-- Register C890, the analytic lines of a C860 line: the lines carried in C800 issued on
-- :DATA_EMISSAO by the company :codigo_empresa and its twins whose coupon's equipment has the SAT
-- serial :SAT_NUMERO_SERIE_EQUIPAMENTO, one per CST, CFOP and ICMS rate, ordered by them (no
-- situation test: a cancelled coupon's lines count nothing, as the note views give them).
-- ALIQ_ICMS truncated; VL_OPR the lines' accounting values, each to the nearest cent, summed; the
-- ICMS base and value summed and truncated; COD_OBS blank.
SELECT 'C890' REG,
       LPAD(TRIM(vs.CST_ICMS), 3, '0') CST_ICMS,
       TO_CHAR(TRUNC(vs.CFOP)) CFOP,
       REPLACE(TO_CHAR(TRUNC(NVL(vs.ALIQUOTA_ICMS, 0), 2), 'FM990.00'), '.', ',') ALIQ_ICMS,
       REPLACE(TO_CHAR(SUM(ROUND(NVL(vs.VALOR_CONTABIL, 0), 2)), 'FM9999999999999990.00'), '.', ',') VL_OPR,
       REPLACE(TO_CHAR(TRUNC(SUM(NVL(vs.BASE_CALCULO_ICMS, 0)), 2), 'FM9999999999999990.00'), '.', ',') VL_BC_ICMS,
       REPLACE(TO_CHAR(TRUNC(SUM(NVL(vs.VALOR_ICMS, 0)), 2), 'FM9999999999999990.00'), '.', ',') VL_ICMS,
       NULL COD_OBS
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
  LEFT JOIN KELVO_FIN.PDV p ON p.SEQUENCIAL_PDV = vs.SEQUENCIAL_PDV
 WHERE vs.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND vs.DATA_EMISSAO = :DATA_EMISSAO
   AND vs.REGISTRO_EFD = 'C800'
   AND NVL(TRIM(p.SAT_NUMERO_SERIE_EQUIPAMENTO), '-') = NVL(:SAT_NUMERO_SERIE_EQUIPAMENTO, '-')
 GROUP BY LPAD(TRIM(vs.CST_ICMS), 3, '0'), TO_CHAR(TRUNC(vs.CFOP)), TRUNC(NVL(vs.ALIQUOTA_ICMS, 0), 2)
 ORDER BY LPAD(TRIM(vs.CST_ICMS), 3, '0'), TO_CHAR(TRUNC(vs.CFOP)), TRUNC(NVL(vs.ALIQUOTA_ICMS, 0), 2)
