-- Register 5400, one line per exit note of the company group issued in the period, carried in
-- C100, D100, C500 or D500 and not cancelled, by issue date and number: as register 5200 without
-- its operation field, the exit date in place of the entry date, and the access key only for the
-- document type 31.
SELECT '5400' REG,
       CASE WHEN n.COD_SIT NOT IN ('03', '04', '05') THEN n.DATA_EMISSAO END DATA_EMISSAO,
       n.CODIGO_CHAVE,
       n.SERIE,
       n.DOCUMENTO,
       CASE WHEN n.COD_SIT IN ('03', '04', '05') THEN ' ' ELSE n.COD_PART END COD_PART,
       CASE WHEN n.COD_SIT NOT IN ('03', '04', '05', '08') THEN NVL(n.DATA_SAIDA_ENTRADA, n.DATA_EMISSAO) END DATA_SAIDA,
       CASE WHEN n.COD_SIT NOT IN ('03', '04', '05', '08') THEN n.VALOR_TOTAL END VALOR_TOTAL,
       CASE WHEN n.COD_SIT NOT IN ('03', '04', '05', '08') THEN n.BASE_CALCULO_ICMS END BASE_CALCULO_ICMS,
       CASE WHEN n.COD_SIT NOT IN ('03', '04', '05', '08') THEN n.VALOR_ICMS END VALOR_ICMS,
       CASE WHEN n.CODIGO_CHAVE = '31' THEN n.CHAVE_ACESSO END CHAVE_ACESSO,
       n.ID_NOTA_FISCAL,
       n.COD_SIT
  FROM (SELECT /*@include nota_pgvat*/
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
           AND v.REGISTRO_EFD IN ('C100', 'D100', 'C500', 'D500')
           AND NVL(v.COD_SIT, '00') <> '02'
         GROUP BY v.ID_NOTA_FISCAL) n
 ORDER BY n.DATA_EMISSAO, LPAD(n.DOCUMENTO, 20, '0'), n.ID_NOTA_FISCAL
