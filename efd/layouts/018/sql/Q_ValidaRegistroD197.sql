-- The start-of-run check of register D197 (key 16): the valid entry notes carried in D100 of the
-- company and its twins in the period (the later of entry and issue dates), of a company that writes D197 (GERAR_REGISTRO_D197 1), with
-- a rate differential above 0 and a book observation, whose note and entry category both lack an
-- adjustment code of the 10 characters of the adjustment table (the D197 line is then left out).
-- One row per entry note, its module note's sequence; ordered by it.
SELECT DISTINCT ne.SEQUENCIAL_NOTA_ENTRADA
  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS ve
  JOIN KELVO_FIS.EMPRESA emp ON emp.CODIGO_EMPRESA = ve.CODIGO_EMPRESA
  JOIN KELVO_MAT.NOTA_ENTRADA ne ON ne.ID_NOTA_FISCAL = ve.ID_NOTA_FISCAL
  LEFT JOIN KELVO_MAT.CATEGORIA_NOTA_ENTRADA c ON c.SEQUENCIAL_CATEGORIA_ENTRADA = ve.CATEGORIA
 WHERE ve.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND CASE WHEN ve.DATA_SAIDA_ENTRADA > ve.DATA_EMISSAO THEN ve.DATA_SAIDA_ENTRADA ELSE ve.DATA_EMISSAO END
       BETWEEN :data_inicial AND :data_final
   AND ve.REGISTRO_EFD = 'D100'
   AND NVL(ve.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
   AND emp.GERAR_REGISTRO_D197 = 1
   AND ve.DIFERENCIAL_ALIQUOTA_ICMS > 0
   AND EXISTS (SELECT 1 FROM KELVO_FIS.OBSERVACAO_LIVRO ol
                WHERE ol.ID_NOTA_FISCAL = ve.ID_NOTA_FISCAL AND TRIM(ol.DESCRICAO) IS NOT NULL)
   AND NVL(LENGTH(TRIM(ve.COD_AJUSTE_DIFAL)), 0) <> 10
   AND NVL(LENGTH(TRIM(c.CODIGO_AJUSTE_DIF_ALIQUOTA)), 0) <> 10
 ORDER BY ne.SEQUENCIAL_NOTA_ENTRADA
