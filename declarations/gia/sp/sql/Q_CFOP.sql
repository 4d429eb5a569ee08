-- CR10: the period's valid notes of the company group per integral CFOP, exits (by issue) and
-- entries (by entry date), each value summed and rounded to two decimals. CFOPs 1602 and 5602
-- never count, 5927 only for a company in São Paulo; an interstate CFOP counts only when the
-- partner state's GIA code is not 09, 11 or 26 (an entry also with 26 when it is a transport
-- document of a CFOP beginning with 6); a line whose values add up to zero is left out. The older
-- writer's set replaces the fragments that differ (its own company, 5927 always out, no rule on
-- the partner state, the ICMS other values of entries as they are, zero substituted and other
-- taxes).
--
-- This selection of documents must stay the same as that of
-- KELVO_FIS.PKG_APURACAO_ICMS.ATUALIZA_PORTARIA_CAT66: every change made here must be made there
-- too, so that both select the same documents.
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
               /*@include gia_sp_ipi_saida*/ OUTROS_IMPOSTOS
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
          LEFT JOIN KELVO_MAT.ESTADO uf ON uf.UF = v.UF
         WHERE v.CODIGO_EMPRESA IN (/*@include gia_empresas*/)
           AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
           AND NVL(v.ISENTA_VALOR_CONTABIL, 0) <> 1
           AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
           AND v.CFOP IS NOT NULL
           AND TRUNC(v.CFOP) NOT IN (1602, 5602)
           AND /*@include gia_cfop_5927*/
           AND (/*@include gia_sp_cr10_qualquer_estado*/ OR /*@include gia_sp_estado_saida*/)
           AND NVL(v.VALOR_CONTABIL, 0) + NVL(v.BASE_CALCULO_ICMS, 0) + NVL(v.VALOR_ICMS, 0)
             + NVL(v.VALOR_ICMS_ISENTAS, 0) + NVL(v.VALOR_ICMS_OUTRAS, 0) + NVL(v.VALOR_ICMS_ST, 0) <> 0
        UNION ALL
        SELECT TRUNC(v.CFOP) CFOP,
               NVL(v.VALOR_CONTABIL, 0),
               NVL(v.BASE_CALCULO_ICMS, 0),
               NVL(v.VALOR_ICMS, 0),
               NVL(v.VALOR_ICMS_ISENTAS, 0),
               /*@include gia_sp_icms_outras_entrada*/ - /*@include gia_sp_ipi_outras_entrada*/,
               NVL(v.VALOR_ICMS_ST, 0),
               /*@include gia_sp_substituido_entrada*/,
               /*@include gia_sp_ipi_outras_entrada*/
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
          LEFT JOIN KELVO_MAT.ESTADO uf ON uf.UF = v.UF
         WHERE v.CODIGO_EMPRESA IN (/*@include gia_empresas*/)
           AND v.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
           AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
           AND v.CFOP IS NOT NULL
           AND TRUNC(v.CFOP) NOT IN (1602, 5602)
           AND /*@include gia_cfop_5927*/
           AND (/*@include gia_sp_cr10_qualquer_estado*/ OR /*@include gia_sp_estado_entrada*/)
           AND NVL(v.VALOR_CONTABIL, 0) + NVL(v.BASE_CALCULO_ICMS, 0) + NVL(v.VALOR_ICMS, 0)
             + NVL(v.VALOR_ICMS_ISENTAS, 0) + NVL(v.VALOR_ICMS_OUTRAS, 0) <> 0) x
 GROUP BY x.CFOP
 ORDER BY x.CFOP
