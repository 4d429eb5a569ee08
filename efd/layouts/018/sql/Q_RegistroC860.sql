-- Register C860, the electronic fiscal coupons (outputs carried in C800, CF-e SAT) of the company
-- and its twins of profile B or C issued in the period, one line per model, SAT equipment, day and
-- company, ordered by day, equipment, model and company (a cancelled or denied coupon of the day
-- stays within its range and does not split the line). NR_SAT the SAT serial of the coupons'
-- equipment; DOC_INI and DOC_FIM the lowest and highest number, cut to 9. After the fields: the
-- day and the company, which bind the day's analytic lines and observations.
SELECT 'C860' REG,
       c.COD_MOD,
       c.NR_SAT,
       TO_CHAR(c.DATA_EMISSAO, 'DDMMYYYY') DT_DOC,
       SUBSTR(TO_CHAR(c.DOC_INI), 1, 9) DOC_INI,
       SUBSTR(TO_CHAR(c.DOC_FIM), 1, 9) DOC_FIM,
       c.DATA_EMISSAO,
       c.CODIGO_EMPRESA
  FROM (SELECT TRIM(n.MODELO) COD_MOD,
               TRIM(p.SAT_NUMERO_SERIE_EQUIPAMENTO) NR_SAT,
               n.DATA_EMISSAO,
               n.CODIGO_EMPRESA,
               MIN(n.NUMERO_DOCUMENTO) DOC_INI,
               MAX(n.NUMERO_DOCUMENTO) DOC_FIM
          FROM KELVO_NFE.NOTA_FISCAL n
          JOIN KELVO_MAT.NOTA_SAIDA s ON s.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL
          LEFT JOIN KELVO_FIN.PDV p ON p.SEQUENCIAL_PDV = s.SEQUENCIAL_PDV
          JOIN KELVO_FIS.EMPRESA emp ON emp.CODIGO_EMPRESA = n.CODIGO_EMPRESA
         WHERE n.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND n.TIPO_DOCUMENTO = 1
           AND n.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
           AND n.MODELO IN (SELECT m.CODIGO FROM KELVO_FIS.MODELO_DOCUMENTO_EFD m WHERE m.REGISTRO_EFD = 'C800')
           AND NVL(TRIM(emp.PERFIL_EFD), 'B') IN ('B', 'C')
         GROUP BY TRIM(n.MODELO), TRIM(p.SAT_NUMERO_SERIE_EQUIPAMENTO), n.DATA_EMISSAO, n.CODIGO_EMPRESA) c
 ORDER BY c.DATA_EMISSAO, c.NR_SAT, c.COD_MOD, c.CODIGO_EMPRESA
