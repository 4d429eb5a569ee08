-- CR10 of the older writer: the company's own notes (not its group), CFOPs 1602, 5602 and 5927
-- always left out and no rule on the partner state's GIA code; the other values of entries are
-- their ICMS other values, and the substituted and other taxes are zero for both directions.
SELECT x.CFOP * 100 CODIGO_NATUREZA_OPERACAO,
       x.CFOP,
       ROUND(SUM(x.VALOR_CONTABIL), 2) VALOR_CONTABIL,
       ROUND(SUM(x.BASE_CALCULO), 2) BASE_CALCULO,
       ROUND(SUM(x.IMPOSTO), 2) IMPOSTO,
       ROUND(SUM(x.ISENTA), 2) ISENTA,
       ROUND(SUM(x.OUTRAS), 2) OUTRAS,
       ROUND(SUM(x.IMP_RET_SUBSTITUTO_ST), 2) IMP_RET_SUBSTITUTO_ST,
       ROUND(SUM(x.IMP_RET_SUBSTITUIDO), 2) IMP_RET_SUBSTITUIDO,
       ROUND(SUM(x.OUTROS_IMPOSTOS), 2) OUTROS_IMPOSTOS
  FROM (SELECT TRUNC(v.CFOP) CFOP,
               NVL(v.VALOR_CONTABIL, 0) VALOR_CONTABIL,
               NVL(v.BASE_CALCULO_ICMS, 0) BASE_CALCULO,
               NVL(v.VALOR_ICMS, 0) IMPOSTO,
               NVL(v.VALOR_ICMS_ISENTAS, 0) ISENTA,
               NVL(v.VALOR_ICMS_OUTRAS, 0) OUTRAS,
               NVL(v.VALOR_ICMS_ST, 0) IMP_RET_SUBSTITUTO_ST,
               0 IMP_RET_SUBSTITUIDO,
               0 OUTROS_IMPOSTOS
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (:codigo_empresa)
           AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
           AND NVL(v.ISENTA_VALOR_CONTABIL, 0) <> 1
           AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
           AND v.CFOP IS NOT NULL
           AND TRUNC(v.CFOP) NOT IN (1602, 5602, 5927)
           AND NVL(v.VALOR_CONTABIL, 0) + NVL(v.BASE_CALCULO_ICMS, 0) + NVL(v.VALOR_ICMS, 0)
             + NVL(v.VALOR_ICMS_ISENTAS, 0) + NVL(v.VALOR_ICMS_OUTRAS, 0) + NVL(v.VALOR_ICMS_ST, 0) <> 0
        UNION ALL
        SELECT TRUNC(v.CFOP) CFOP,
               NVL(v.VALOR_CONTABIL, 0),
               NVL(v.BASE_CALCULO_ICMS, 0),
               NVL(v.VALOR_ICMS, 0),
               NVL(v.VALOR_ICMS_ISENTAS, 0),
               NVL(v.VALOR_ICMS_OUTRAS, 0),
               NVL(v.VALOR_ICMS_ST, 0),
               0,
               0
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (:codigo_empresa)
           AND v.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
           AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
           AND v.CFOP IS NOT NULL
           AND TRUNC(v.CFOP) NOT IN (1602, 5602, 5927)
           AND NVL(v.VALOR_CONTABIL, 0) + NVL(v.BASE_CALCULO_ICMS, 0) + NVL(v.VALOR_ICMS, 0)
             + NVL(v.VALOR_ICMS_ISENTAS, 0) + NVL(v.VALOR_ICMS_OUTRAS, 0) <> 0) x
 GROUP BY x.CFOP
 ORDER BY x.CFOP
