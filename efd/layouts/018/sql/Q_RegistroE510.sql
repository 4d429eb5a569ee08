-- Register E510, the IPI values of the period's notes of the establishment and its twins, per CFOP
-- and IPI CST (the key of the order): item totals, IPI bases and IPI summed as numbers over entries
-- (dated by the later of entry and issue) and exits (by issue), each sum cut to two decimals.
SELECT 'E510' REG, x.CFOP, x.CST_IPI,
       TRUNC(SUM(NVL(x.TOTAL_ITEM, 0)), 2) VL_CONT_IPI,
       TRUNC(SUM(NVL(x.BASE_CALCULO_IPI, 0)), 2) VL_BC_IPI,
       TRUNC(SUM(NVL(x.VLR_IPI_ITEM, 0)), 2) VL_IPI
  FROM (SELECT LPAD(TO_CHAR(v.CFOP), 4, '0') CFOP, LPAD(TRIM(v.CST_IPI), 2, '0') CST_IPI,
               v.TOTAL_ITEM, v.BASE_CALCULO_IPI, v.VLR_IPI_ITEM
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND GREATEST(v.DATA_SAIDA_ENTRADA, v.DATA_EMISSAO) BETWEEN :data_inicial AND :data_final
           AND NVL(v.VLR_IPI_ITEM, 0) > 0
           AND NVL(v.ALIQUOTA_IPI, 0) > 0
           AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
           AND v.REGISTRO_EFD = 'C100'
        UNION ALL
        SELECT LPAD(TO_CHAR(v.CFOP), 4, '0') CFOP, LPAD(TRIM(v.CST_IPI), 2, '0') CST_IPI,
               v.TOTAL_ITEM, v.BASE_CALCULO_IPI, v.VLR_IPI_ITEM
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
           AND NVL(v.VLR_IPI_ITEM, 0) > 0
           AND NVL(v.ALIQUOTA_IPI, 0) > 0
           AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
           AND v.REGISTRO_EFD = 'C100') x
 GROUP BY x.CFOP, x.CST_IPI
 ORDER BY x.CFOP, x.CST_IPI
