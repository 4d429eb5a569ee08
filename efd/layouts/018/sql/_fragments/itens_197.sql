-- The lines registers C197 and D197 name, of the period's valid notes of the company and its
-- twins: of companies that write C197 (GERAR_REGISTRO_C197 1), the lines with a rate
-- differential of entries carried in C100 that have a book observation, and the lines with a
-- FUNDERSUL value of outputs carried in C100; the lines of the electricity entries (C500) whose
-- category has a book observation text; of companies that write D197 (GERAR_REGISTRO_D197 1), the
-- lines of entries and outputs carried in D100 that have a book observation.
SELECT ve.ID_ITEM_NOTA, ve.CODIGO_PRODUTO, ve.CODIGO_MATERIAL
  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS ve
  JOIN KELVO_FIS.EMPRESA em ON em.CODIGO_EMPRESA = ve.CODIGO_EMPRESA
 WHERE ve.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND ve.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
   AND NVL(ve.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
   AND ((ve.REGISTRO_EFD = 'C100'
         AND em.GERAR_REGISTRO_C197 = 1
         AND NVL(ve.DIFERENCIAL_ALIQUOTA_ICMS, 0) > 0
         AND EXISTS (SELECT 1 FROM KELVO_FIS.OBSERVACAO_LIVRO ol WHERE ol.ID_NOTA_FISCAL = ve.ID_NOTA_FISCAL))
        OR (ve.REGISTRO_EFD = 'C500'
            AND EXISTS (SELECT 1
                          FROM KELVO_MAT.CATEGORIA_NOTA_ENTRADA ce
                         WHERE ce.SEQUENCIAL_CATEGORIA_ENTRADA = ve.CATEGORIA
                           AND TRIM(ce.OBSERVACAO_LIVRO_FISCAL) IS NOT NULL))
        OR (ve.REGISTRO_EFD = 'D100'
            AND em.GERAR_REGISTRO_D197 = 1
            AND EXISTS (SELECT 1 FROM KELVO_FIS.OBSERVACAO_LIVRO ol WHERE ol.ID_NOTA_FISCAL = ve.ID_NOTA_FISCAL)))
UNION ALL
SELECT vs.ID_ITEM_NOTA, vs.CODIGO_PRODUTO, vs.CODIGO_MATERIAL
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
  JOIN KELVO_FIS.EMPRESA em ON em.CODIGO_EMPRESA = vs.CODIGO_EMPRESA
 WHERE vs.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND vs.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
   AND NVL(vs.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
   AND ((vs.REGISTRO_EFD = 'C100'
         AND em.GERAR_REGISTRO_C197 = 1
         AND NVL(vs.VALOR_FUNDERSUL, 0) > 0)
        OR (vs.REGISTRO_EFD = 'D100'
            AND em.GERAR_REGISTRO_D197 = 1
            AND EXISTS (SELECT 1 FROM KELVO_FIS.OBSERVACAO_LIVRO ol WHERE ol.ID_NOTA_FISCAL = vs.ID_NOTA_FISCAL)))
