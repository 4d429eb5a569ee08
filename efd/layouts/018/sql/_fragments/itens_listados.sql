-- The lines of the period's valid notes whose items are listed (GERAREGISTROITEM 1), of the
-- company and its twins: entries carried in C100, C400, C500 and D500, by entry date, and outputs
-- carried in C100, C400, C500, D100 and D500, by issue date. SAIDA tells them apart.
SELECT 0 SAIDA, ve.ID_NOTA_FISCAL, ve.ID_ITEM_NOTA, ve.REGISTRO_EFD, ve.CFOP, ve.UNIDADE_MEDIDA, ve.CODIGO_MATERIAL
  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS ve
 WHERE ve.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND ve.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
   AND ve.REGISTRO_EFD IN ('C100', 'C400', 'C500', 'D500')
   AND ve.GERAREGISTROITEM = 1
   AND NVL(ve.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
UNION ALL
SELECT 1 SAIDA, vs.ID_NOTA_FISCAL, vs.ID_ITEM_NOTA, vs.REGISTRO_EFD, vs.CFOP, vs.UNIDADE_MEDIDA, vs.CODIGO_MATERIAL
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
 WHERE vs.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND vs.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
   AND vs.REGISTRO_EFD IN ('C100', 'C400', 'C500', 'D100', 'D500')
   AND vs.GERAREGISTROITEM = 1
   AND NVL(vs.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
