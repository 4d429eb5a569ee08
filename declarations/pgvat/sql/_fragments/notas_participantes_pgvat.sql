-- The notes that name the file's participants: the entries of the period (by entry date) and the
-- exits (by issue date) carried in C100, C500, D100 and D500, entries not cancelled ("02"), exits
-- neither cancelled nor of the statuses "03" to "05"; and the entry notes of the fixed assets with
-- a credit instalment in the period.
SELECT ve.ID_ENTIDADE, ve.ID_NOTA_FISCAL
  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS ve
 WHERE ve.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND ve.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
   AND ve.REGISTRO_EFD IN ('C100', 'C500', 'D100', 'D500')
   AND NVL(ve.COD_SIT, '00') <> '02'
UNION
SELECT vs.ID_ENTIDADE, vs.ID_NOTA_FISCAL
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
 WHERE vs.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND vs.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
   AND vs.REGISTRO_EFD IN ('C100', 'C500', 'D100', 'D500')
   AND NVL(vs.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
UNION
SELECT na.ID_ENTIDADE, na.ID_NOTA_FISCAL
  FROM (/*@include bens_ciap_pgvat*/) b
  JOIN KELVO_MAT.ITEM_ENTRADA ie ON ie.SEQUENCIAL_ITEM_ENTRADA = b.SEQUENCIAL_ITEM_ENTRADA
  JOIN KELVO_MAT.NOTA_ENTRADA ne ON ne.SEQUENCIAL_NOTA_ENTRADA = ie.SEQUENCIAL_NOTA_ENTRADA
  JOIN KELVO_NFE.NOTA_FISCAL na ON na.ID_NOTA_FISCAL = ne.ID_NOTA_FISCAL
