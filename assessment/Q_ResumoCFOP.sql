-- The summaries per CFOP of the ICMS and IPI registers: the entries (by their entry date, SENTIDO
-- 'E') and the exits (by their issue date, 'S') of the consolidated companies (same trimmed CNPJ
-- and state registration) in the period, with the amounts of both registers.
SELECT 'E' SENTIDO,
       v.CFOP,
       NVL(SUM(v.VALOR_CONTABIL), 0) VALOR_CONTABIL,
       NVL(SUM(v.BASE_CALCULO_ICMS), 0) BASE_CALCULO,
       NVL(SUM(v.VALOR_ICMS), 0) VALOR_IMPOSTO,
       NVL(SUM(v.VALOR_ICMS_ISENTAS), 0) ISENTAS,
       NVL(SUM(v.VALOR_ICMS_OUTRAS), 0) OUTRAS,
       NVL(SUM(v.VALOR_ICMS_ST), 0) VALOR_ICMS_ST,
       NVL(SUM(v.VLR_IPI_ITEM), 0) VALOR_IPI,
       NVL(SUM(v.VALOR_ICMS_DIFERENCIAL), 0) VALOR_DIFAL,
       NVL(SUM(v.BASE_CALCULO_IPI), 0) BASE_CALCULO_IPI,
       NVL(SUM(v.VALOR_IPI_ISENTAS), 0) ISENTAS_IPI,
       NVL(SUM(v.VALOR_IPI_OUTRAS), 0) OUTRAS_IPI
  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
 WHERE v.CODIGO_EMPRESA IN (/*@include empresas_consolidadas*/)
   AND v.DATA_SAIDA_ENTRADA BETWEEN :DATA_INICIAL AND :DATA_FINAL
 GROUP BY v.CFOP
UNION ALL
SELECT 'S' SENTIDO,
       v.CFOP,
       NVL(SUM(v.VALOR_CONTABIL), 0),
       NVL(SUM(v.BASE_CALCULO_ICMS), 0),
       NVL(SUM(v.VALOR_ICMS), 0),
       NVL(SUM(v.VALOR_ICMS_ISENTAS), 0),
       NVL(SUM(v.VALOR_ICMS_OUTRAS), 0),
       NVL(SUM(v.VALOR_ICMS_ST), 0),
       NVL(SUM(v.VLR_IPI_ITEM), 0),
       NVL(SUM(v.VLR_ICMS_INTER_UF_DESTINO_TOT), 0),
       NVL(SUM(v.BASE_CALCULO_IPI), 0),
       NVL(SUM(v.VALOR_IPI_ISENTAS), 0),
       NVL(SUM(v.VALOR_IPI_OUTRAS), 0)
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
 WHERE v.CODIGO_EMPRESA IN (/*@include empresas_consolidadas*/)
   AND v.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL
 GROUP BY v.CFOP
 ORDER BY 1, 2
