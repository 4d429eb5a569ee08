-- ESTOQUE: the estimated stock per class of the declared companies' valid notes up to the period's
-- end, entries less exits: the lines of a material whose family the note's company classifies in
-- KELVO_FIS.CLASSIFICACAO_MATERIAL_GIA. The initial values take the notes before the period, the
-- final ones every note. Taxed: the ICMS base (entries: and the IPI base); exempt: the ICMS exempt
-- value (entries: and the IPI's); other: the ICMS other value (entries: and the IPI other value,
-- of the GIA for the period's entries, gia_ipi_outras_periodo).
SELECT x.TIPO,
       ROUND(SUM(CASE WHEN x.ANTES = 1 THEN x.TRIBUTADA ELSE 0 END), 2) INICIAL_TRIBUTADA,
       ROUND(SUM(CASE WHEN x.ANTES = 1 THEN x.ISENTA ELSE 0 END), 2) INICIAL_ISENTA,
       ROUND(SUM(CASE WHEN x.ANTES = 1 THEN x.OUTRAS ELSE 0 END), 2) INICIAL_OUTRAS,
       ROUND(SUM(x.TRIBUTADA), 2) FINAL_TRIBUTADA,
       ROUND(SUM(x.ISENTA), 2) FINAL_ISENTA,
       ROUND(SUM(x.OUTRAS), 2) FINAL_OUTRAS
  FROM (SELECT g.TIPO,
               CASE WHEN v.DATA_SAIDA_ENTRADA < :data_inicial THEN 1 ELSE 0 END ANTES,
               NVL(v.BASE_CALCULO_ICMS, 0) + NVL(v.BASE_CALCULO_IPI, 0) TRIBUTADA,
               NVL(v.VALOR_ICMS_ISENTAS, 0) + NVL(v.VALOR_IPI_ISENTAS, 0) ISENTA,
               NVL(v.VALOR_ICMS_OUTRAS, 0)
                 + CASE WHEN v.DATA_SAIDA_ENTRADA < :data_inicial THEN NVL(v.VALOR_IPI_OUTRAS, 0)
                        ELSE NVL(/*@include gia_ipi_outras_periodo*/, 0) END OUTRAS
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
          JOIN KELVO_MAT.MATERIAL m ON m.CODIGO_MATERIAL = v.CODIGO_MATERIAL
          JOIN KELVO_FIS.CLASSIFICACAO_MATERIAL_GIA g ON g.CODIGO_FAMILIA = m.CODIGO_FAMILIA
                                                      AND g.CODIGO_EMPRESA = v.CODIGO_EMPRESA
         WHERE v.CODIGO_EMPRESA IN (/*@include gia_empresas*/)
           AND v.DATA_SAIDA_ENTRADA <= :data_final
           AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
        UNION ALL
        SELECT g.TIPO,
               CASE WHEN v.DATA_EMISSAO < :data_inicial THEN 1 ELSE 0 END,
               -NVL(v.BASE_CALCULO_ICMS, 0),
               -NVL(v.VALOR_ICMS_ISENTAS, 0),
               -NVL(v.VALOR_ICMS_OUTRAS, 0)
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
          JOIN KELVO_MAT.MATERIAL m ON m.CODIGO_MATERIAL = v.CODIGO_MATERIAL
          JOIN KELVO_FIS.CLASSIFICACAO_MATERIAL_GIA g ON g.CODIGO_FAMILIA = m.CODIGO_FAMILIA
                                                      AND g.CODIGO_EMPRESA = v.CODIGO_EMPRESA
         WHERE v.CODIGO_EMPRESA IN (/*@include gia_empresas*/)
           AND v.DATA_EMISSAO <= :data_final
           AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')) x
 GROUP BY x.TIPO
 ORDER BY x.TIPO
