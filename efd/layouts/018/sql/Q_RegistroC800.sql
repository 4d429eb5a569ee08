-- Register C800, the electronic fiscal coupons (outputs carried in C800, CF-e SAT) of the company
-- and its twins of profile A issued in the period, one per note, ordered by note; denied and
-- voided numbers (COD_SIT 04 and 05) left out. COD_MOD the trimmed model, NUM_CFE the number cut
-- to 9; DT_DOC and the amounts (the note total, the lines' PIS, COFINS, discounts, goods, other
-- charges and ICMS, truncated) blank for a cancelled coupon, PIS and COFINS also for model 65;
-- CNPJ_CPF blank; NR_SAT the SAT serial of the coupon's equipment; CHV_CFE the access key (blank
-- for models 01, 1B and 04); VL_PIS_ST and VL_COFINS_ST 0 unless cancelled. After the fields: the
-- note, which binds its analytic lines and observations.
SELECT 'C800' REG,
       TRIM(n.MODELO) COD_MOD,
       t.COD_SIT,
       SUBSTR(TO_CHAR(n.NUMERO_DOCUMENTO), 1, 9) NUM_CFE,
       CASE WHEN t.VALIDA = 1 THEN TO_CHAR(n.DATA_EMISSAO, 'DDMMYYYY') END DT_DOC,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(NVL(n.VALOR_TOTAL, 0), 2), 'FM9999999999999990.00'), '.', ',') END VL_CFE,
       CASE WHEN t.VALIDA = 1 AND NVL(n.MODELO, ' ') <> '65'
            THEN REPLACE(TO_CHAR(TRUNC(t.PIS, 2), 'FM9999999999999990.00'), '.', ',') END VL_PIS,
       CASE WHEN t.VALIDA = 1 AND NVL(n.MODELO, ' ') <> '65'
            THEN REPLACE(TO_CHAR(TRUNC(t.COFINS, 2), 'FM9999999999999990.00'), '.', ',') END VL_COFINS,
       NULL CNPJ_CPF,
       (SELECT TRIM(p.SAT_NUMERO_SERIE_EQUIPAMENTO) FROM KELVO_MAT.NOTA_SAIDA s
          JOIN KELVO_FIN.PDV p ON p.SEQUENCIAL_PDV = s.SEQUENCIAL_PDV
         WHERE s.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL) NR_SAT,
       CASE WHEN NVL(n.MODELO, ' ') NOT IN ('01', '1B', '04') THEN TRIM(n.CHAVE_ACESSO) END CHV_CFE,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.DESCONTO, 2), 'FM9999999999999990.00'), '.', ',') END VL_DESC,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.MERCADORIAS, 2), 'FM9999999999999990.00'), '.', ',') END VL_MERC,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.DESPESAS, 2), 'FM9999999999999990.00'), '.', ',') END VL_OUT_DA,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.ICMS, 2), 'FM9999999999999990.00'), '.', ',') END VL_ICMS,
       CASE WHEN t.VALIDA = 1 THEN '0' END VL_PIS_ST,
       CASE WHEN t.VALIDA = 1 THEN '0' END VL_COFINS_ST,
       n.ID_NOTA_FISCAL
  FROM (SELECT vs.ID_NOTA_FISCAL,
               MAX(vs.COD_SIT) COD_SIT,
               MIN(CASE WHEN vs.COD_SIT IN ('02', '03') OR vs.SITUACAO_NFE = 'C' THEN 0 ELSE 1 END) VALIDA,
               SUM(NVL(vs.VALOR_DESCONTO, 0)) DESCONTO,
               SUM(NVL(vs.TOTAL_ITEM, 0)) MERCADORIAS,
               SUM(NVL(vs.DESPESAS_ACESSORIAS, 0)) DESPESAS,
               SUM(NVL(vs.VALOR_ICMS, 0)) ICMS,
               SUM(NVL(i.VALOR_PIS, 0)) PIS,
               SUM(NVL(i.VALOR_COFINS, 0)) COFINS
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
          JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_ITEM_NOTA = vs.ID_ITEM_NOTA
          JOIN KELVO_FIS.EMPRESA emp ON emp.CODIGO_EMPRESA = vs.CODIGO_EMPRESA
         WHERE vs.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND vs.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
           AND vs.REGISTRO_EFD = 'C800'
           AND NVL(vs.COD_SIT, '00') NOT IN ('04', '05')
           AND NVL(TRIM(emp.PERFIL_EFD), 'B') = 'A'
         GROUP BY vs.ID_NOTA_FISCAL) t
  JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = t.ID_NOTA_FISCAL
 ORDER BY n.ID_NOTA_FISCAL
