-- Register C100, the invoices carried in C100: entries by entry date and outputs by issue date of
-- the company and its twins, valid, cancelled or denied (voided numbers, COD_SIT 04 and 05, left
-- out), one row per note, ordered by note. COD_PART is blank for a cancelled or denied note and
-- for model 65; any model other than 01, 1B, 04, 55 and 65 is written as 55. After the written
-- fields, the note, which binds its child registers.
SELECT 'C100' REG,
       CASE WHEN n.TIPO_DOCUMENTO = 0 THEN '0' ELSE '1' END IND_OPER,
       TO_CHAR(NVL(n.EMITENTE, 0)) IND_EMIT,
       CASE WHEN d.COD_SIT IN ('02', '03', '04', '05') OR n.MODELO = '65' THEN NULL ELSE TO_CHAR(n.ID_ENTIDADE) END COD_PART,
       CASE WHEN n.MODELO IN ('01', '1B', '04', '55', '65') THEN n.MODELO ELSE '55' END COD_MOD,
       d.COD_SIT,
       n.ID_NOTA_FISCAL,
       n.ID_ENTIDADE
  FROM (SELECT DISTINCT ve.ID_NOTA_FISCAL, ve.COD_SIT
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS ve
         WHERE ve.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND ve.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
           AND ve.REGISTRO_EFD = 'C100'
           AND NVL(ve.COD_SIT, '00') NOT IN ('04', '05')
        UNION
        SELECT DISTINCT vs.ID_NOTA_FISCAL, vs.COD_SIT
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
         WHERE vs.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND vs.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
           AND vs.REGISTRO_EFD = 'C100'
           AND NVL(vs.COD_SIT, '00') NOT IN ('04', '05')) d
  JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = d.ID_NOTA_FISCAL
 ORDER BY n.ID_NOTA_FISCAL
