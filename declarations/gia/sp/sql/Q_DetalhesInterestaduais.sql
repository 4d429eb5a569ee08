-- CR14: the interstate notes of the company group per integral CFOP and partner state's GIA code,
-- ordered by them, read once for every CR10. SAIDA is 1 for exits, whose free-trade-area invoices
-- (CR18) set the benefit flag. The older writer's set replaces the fragments that differ (its own
-- company, entries of the GIA codes 09, 11 and 26 always out, their ICMS other values as they are).
SELECT x.UF,
       x.SAIDA,
       x.CFOP,
       ROUND(SUM(x.VALOR_CONTABIL), 2) VALOR_CONTABIL_1,
       ROUND(SUM(x.BASE_CALCULO), 2) BASE_CALCULO_1,
       ROUND(SUM(x.IMPOSTOS), 2) IMPOSTOS,
       ROUND(SUM(x.OUTRAS), 2) OUTRAS,
       ROUND(SUM(x.ICMS_COBRADO_ST), 2) ICMS_COBRADO_ST,
       ROUND(SUM(x.OUTROS_PRODUTOS), 2) OUTROS_PRODUTOS
  FROM (SELECT uf.CODIGO_UF_GIA UF, 0 SAIDA, TRUNC(v.CFOP) CFOP,
               NVL(v.VALOR_CONTABIL, 0) VALOR_CONTABIL,
               NVL(v.BASE_CALCULO_ICMS, 0) BASE_CALCULO,
               NVL(v.VALOR_ICMS, 0) IMPOSTOS,
               NVL(v.VALOR_ICMS_OUTRAS, 0) - /*@include gia_sp_ipi_outras_entrada*/ OUTRAS,
               0 ICMS_COBRADO_ST,
               NVL(v.VALOR_ICMS_ST, 0) OUTROS_PRODUTOS
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
          JOIN KELVO_MAT.ESTADO uf ON uf.UF = v.UF
         WHERE v.CODIGO_EMPRESA IN (/*@include gia_empresas*/)
           AND v.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
           AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
           AND ((v.CFOP > 2000 AND v.CFOP < 3000) OR (v.CFOP > 6000 AND v.CFOP < 7000))
           AND /*@include gia_sp_estado_entrada*/
        UNION ALL
        SELECT uf.CODIGO_UF_GIA, 1, TRUNC(v.CFOP),
               NVL(v.VALOR_CONTABIL, 0),
               NVL(v.BASE_CALCULO_ICMS, 0),
               NVL(v.VALOR_ICMS, 0),
               NVL(v.VALOR_ICMS_OUTRAS, 0),
               NVL(v.VALOR_ICMS_ST, 0),
               0
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
          JOIN KELVO_MAT.ESTADO uf ON uf.UF = v.UF
         WHERE v.CODIGO_EMPRESA IN (/*@include gia_empresas*/)
           AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
           AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
           AND NVL(v.ISENTA_VALOR_CONTABIL, 0) <> 1
           AND ((v.CFOP > 2000 AND v.CFOP < 3000) OR (v.CFOP > 6000 AND v.CFOP < 7000))
           AND /*@include gia_sp_estado_saida*/) x
 GROUP BY x.CFOP, x.UF, x.SAIDA
 ORDER BY x.CFOP, x.UF, x.SAIDA
