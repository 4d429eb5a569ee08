-- The period's valid notes of the company and its twins carried in C100, C500, C800, D100 or D500,
-- one row per note with its register: entries by entry date, outputs by issue date (outputs of
-- model 65 left out).
SELECT DISTINCT ve.ID_NOTA_FISCAL, ve.REGISTRO_EFD
  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS ve
 WHERE ve.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND ve.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
   AND ve.REGISTRO_EFD IN ('C100', 'C500', 'C800', 'D100', 'D500')
   AND NVL(ve.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
UNION
SELECT DISTINCT vs.ID_NOTA_FISCAL, vs.REGISTRO_EFD
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
 WHERE vs.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND vs.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
   AND vs.REGISTRO_EFD IN ('C100', 'C500', 'C800', 'D100', 'D500')
   AND NVL(vs.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
   AND NVL(vs.MODELO, ' ') <> '65'
