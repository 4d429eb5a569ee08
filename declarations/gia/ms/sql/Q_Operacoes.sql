-- Record 01: the period's valid notes of the declared companies per integral CFOP, partner state
-- and ICMS rate (0 without one), exits by issue (not those whose category exempts the accounting
-- value) and entries by entry date; CFOPs 1602 and 5602 never count, 5927 as gia_cfop_5927 says.
-- A group whose values add up to zero is left out. Ordered by CFOP, state and rate.
SELECT x.CFOP CFOP_CODIGO,
       x.ALIQUOTA CARGATRIBLIQUIDA,
       x.UF UF_SIGLA,
       ROUND(SUM(x.VALOR_CONTABIL), 2) VALORCONTABIL,
       ROUND(SUM(x.BASE_CALCULO_ICMS), 2) BASECALCINTEGRAL,
       ROUND(SUM(x.VALOR_ICMS), 2) IMPOSTO,
       ROUND(SUM(x.VALOR_ICMS_ISENTAS), 2) ISENTANAOTRIBUTADA,
       ROUND(SUM(x.VALOR_ICMS_OUTRAS), 2) OUTRAS,
       ROUND(SUM(x.BASE_CALCULO_ICMS_ST), 2) BASECALCSUBSTTRIB,
       ROUND(SUM(x.VALOR_ICMS_ST), 2) IMPOSTORETIDOSUBSTTRIB
  FROM (SELECT TRUNC(v.CFOP) CFOP,
               NVL(v.ALIQUOTA_ICMS, 0) ALIQUOTA,
               v.UF,
               NVL(v.VALOR_CONTABIL, 0) VALOR_CONTABIL,
               NVL(v.BASE_CALCULO_ICMS, 0) BASE_CALCULO_ICMS,
               NVL(v.VALOR_ICMS, 0) VALOR_ICMS,
               NVL(v.VALOR_ICMS_ISENTAS, 0) VALOR_ICMS_ISENTAS,
               NVL(v.VALOR_ICMS_OUTRAS, 0) VALOR_ICMS_OUTRAS,
               NVL(v.BASE_CALCULO_ICMS_ST, 0) BASE_CALCULO_ICMS_ST,
               NVL(v.VALOR_ICMS_ST, 0) VALOR_ICMS_ST
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (/*@include gia_empresas*/)
           AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
           AND NVL(v.ISENTA_VALOR_CONTABIL, 0) <> 1
           AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
           AND /*@include gia_cfops_declarados*/
        UNION ALL
        SELECT TRUNC(v.CFOP),
               NVL(v.ALIQUOTA_ICMS, 0),
               v.UF,
               NVL(v.VALOR_CONTABIL, 0),
               NVL(v.BASE_CALCULO_ICMS, 0),
               NVL(v.VALOR_ICMS, 0),
               NVL(v.VALOR_ICMS_ISENTAS, 0),
               NVL(v.VALOR_ICMS_OUTRAS, 0),
               NVL(v.BASE_CALCULO_ICMS_ST, 0),
               NVL(v.VALOR_ICMS_ST, 0)
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (/*@include gia_empresas*/)
           AND v.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
           AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
           AND /*@include gia_cfops_declarados*/) x
 GROUP BY x.CFOP, x.UF, x.ALIQUOTA
HAVING SUM(x.VALOR_CONTABIL) + SUM(x.BASE_CALCULO_ICMS) + SUM(x.VALOR_ICMS) + SUM(x.VALOR_ICMS_ISENTAS)
     + SUM(x.VALOR_ICMS_OUTRAS) + SUM(x.VALOR_ICMS_ST) <> 0
 ORDER BY x.CFOP, x.UF, x.ALIQUOTA
