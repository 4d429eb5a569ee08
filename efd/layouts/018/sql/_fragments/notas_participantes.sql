-- The participants of the period's notes, with the note that names each: the valid entry and
-- output notes carried in C100, C500, D100 and D500 of the company and its twins (outputs of
-- model 65, whose consumers are not declared, left out), and the entry notes of the
-- establishment's fixed assets with an ICMS credit instalment in the period.
SELECT ve.ID_ENTIDADE, ve.ID_NOTA_FISCAL
  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS ve
 WHERE ve.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND ve.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
   AND ve.REGISTRO_EFD IN ('C100', 'C500', 'D100', 'D500')
   AND NVL(ve.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
UNION
SELECT vs.ID_ENTIDADE, vs.ID_NOTA_FISCAL
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
 WHERE vs.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND vs.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
   AND vs.REGISTRO_EFD IN ('C100', 'C500', 'D100', 'D500')
   AND NVL(vs.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
   AND NVL(vs.MODELO, ' ') <> '65'
UNION
SELECT na.ID_ENTIDADE, na.ID_NOTA_FISCAL
  FROM (/*@include bens_do_periodo*/) b
  JOIN KELVO_MAT.ITEM_ENTRADA ie ON ie.SEQUENCIAL_ITEM_ENTRADA = b.SEQUENCIAL_ITEM_ENTRADA
  JOIN KELVO_MAT.NOTA_ENTRADA ne ON ne.SEQUENCIAL_NOTA_ENTRADA = ie.SEQUENCIAL_NOTA_ENTRADA
  JOIN KELVO_NFE.NOTA_FISCAL na ON na.ID_NOTA_FISCAL = ne.ID_NOTA_FISCAL
