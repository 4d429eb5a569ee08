-- Register D500, the communication and telecommunication documents carried in D500 (models 21 and
-- 22) of the company and its twins: entries whose later of entry and issue dates lies in the
-- period, and outputs by issue date unless the company's profile is B; denied and voided numbers
-- (COD_SIT 04 and 05) left out. One row per note, ordered by note. IND_OPER the note's direction,
-- IND_EMIT its issuer; a cancelled document (COD_SIT 02 or 03) leaves the participant and the
-- fields from DT_A_P to VL_COFINS blank. SER without blanks, cut to 3; SUB blank; NUM_DOC cut to 9;
-- DT_DOC always written. VL_DOC and VL_SERV the note total, the discounts, ICMS base and value,
-- PIS and COFINS summed over the lines; VL_SERV_NT, VL_TERC and VL_DA 0; amounts truncated.
-- COD_INF the code 0450 gave the note's text (fragment codigos_0450); COD_CTA the greatest account
-- of its lines; TP_ASSINANTE 1, blank for a cancelled or denied note. After the fields: the note
-- and SAIDA (1 for an output, whose lines D510 lists).
SELECT 'D500' REG,
       CASE WHEN n.TIPO_DOCUMENTO = 0 THEN '0' ELSE '1' END IND_OPER,
       TO_CHAR(NVL(n.EMITENTE, 0)) IND_EMIT,
       CASE WHEN t.VALIDA = 1 THEN TO_CHAR(n.ID_ENTIDADE) END COD_PART,
       TRIM(n.MODELO) COD_MOD,
       t.COD_SIT,
       SUBSTR(KELVO.RETIRA_ESPACOS(n.SERIE), 1, 3) SER,
       NULL SUB,
       SUBSTR(TO_CHAR(n.NUMERO_DOCUMENTO), 1, 9) NUM_DOC,
       TO_CHAR(n.DATA_EMISSAO, 'DDMMYYYY') DT_DOC,
       CASE WHEN t.VALIDA = 0 THEN NULL
            WHEN n.TIPO_DOCUMENTO = 1 THEN TO_CHAR(n.DATA_SAIDA_ENTRADA, 'DDMMYYYY')
            ELSE TO_CHAR(CASE WHEN n.DATA_SAIDA_ENTRADA > n.DATA_EMISSAO THEN n.DATA_SAIDA_ENTRADA ELSE n.DATA_EMISSAO END,
                         'DDMMYYYY') END DT_A_P,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(n.VALOR_TOTAL, 2), 'FM9999999999999990.00'), '.', ',') END VL_DOC,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.DESCONTO, 2), 'FM9999999999999990.00'), '.', ',') END VL_DESC,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(n.VALOR_TOTAL, 2), 'FM9999999999999990.00'), '.', ',') END VL_SERV,
       CASE WHEN t.VALIDA = 1 THEN '0' END VL_SERV_NT,
       CASE WHEN t.VALIDA = 1 THEN '0' END VL_TERC,
       CASE WHEN t.VALIDA = 1 THEN '0' END VL_DA,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.BASE_ICMS, 2), 'FM9999999999999990.00'), '.', ',') END VL_BC_ICMS,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.ICMS, 2), 'FM9999999999999990.00'), '.', ',') END VL_ICMS,
       CASE WHEN t.VALIDA = 1 AND TRIM(n.OBSERVACOES) IS NOT NULL
            THEN NVL(ci.COD_INF, LPAD(TO_CHAR(MOD(n.ID_NOTA_FISCAL, 1000000)), 6, '0')) END COD_INF,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.PIS, 2), 'FM9999999999999990.00'), '.', ',') END VL_PIS,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.COFINS, 2), 'FM9999999999999990.00'), '.', ',') END VL_COFINS,
       t.COD_CTA,
       CASE WHEN NVL(n.SITUACAO, 'A') NOT IN ('C', 'G') THEN '1' END TP_ASSINANTE,
       n.ID_NOTA_FISCAL,
       n.TIPO_DOCUMENTO SAIDA
  FROM (SELECT l.ID_NOTA_FISCAL,
               MAX(l.COD_SIT) COD_SIT,
               MAX(CASE WHEN l.COD_SIT IN ('02', '03') THEN 0 ELSE 1 END) VALIDA,
               SUM(TRUNC(NVL(l.VALOR_DESCONTO, 0), 2)) DESCONTO,
               SUM(NVL(l.BASE_CALCULO_ICMS, 0)) BASE_ICMS,
               SUM(NVL(l.VALOR_ICMS, 0)) ICMS,
               SUM(NVL(i.VALOR_PIS, 0)) PIS,
               SUM(NVL(i.VALOR_COFINS, 0)) COFINS,
               MAX(TRIM(l.COD_CTA_ITEM)) COD_CTA
          FROM (SELECT ve.ID_NOTA_FISCAL, ve.ID_ITEM_NOTA, ve.COD_SIT, ve.VALOR_DESCONTO, ve.BASE_CALCULO_ICMS, ve.VALOR_ICMS,
                       ve.COD_CTA_ITEM
                  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS ve
                 WHERE ve.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND CASE WHEN ve.DATA_SAIDA_ENTRADA > ve.DATA_EMISSAO THEN ve.DATA_SAIDA_ENTRADA ELSE ve.DATA_EMISSAO END
                       BETWEEN :data_inicial AND :data_final
                   AND ve.REGISTRO_EFD = 'D500'
                   AND NVL(ve.COD_SIT, '00') NOT IN ('04', '05')
                UNION ALL
                SELECT vs.ID_NOTA_FISCAL, vs.ID_ITEM_NOTA, vs.COD_SIT, vs.VALOR_DESCONTO, vs.BASE_CALCULO_ICMS, vs.VALOR_ICMS,
                       vs.COD_CTA_ITEM
                  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
                  JOIN KELVO_FIS.EMPRESA emp ON emp.CODIGO_EMPRESA = vs.CODIGO_EMPRESA
                 WHERE vs.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND vs.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
                   AND vs.REGISTRO_EFD = 'D500'
                   AND NVL(vs.COD_SIT, '00') NOT IN ('04', '05')
                   AND NVL(emp.PERFIL_EFD, ' ') <> 'B') l
          JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_ITEM_NOTA = l.ID_ITEM_NOTA
         GROUP BY l.ID_NOTA_FISCAL) t
  JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = t.ID_NOTA_FISCAL
  LEFT JOIN (/*@include codigos_0450*/) ci ON ci.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL
 ORDER BY n.ID_NOTA_FISCAL
