-- Register C500, the utility bills carried in C500 (electricity, water, gas; models 06, 28, 29 and
-- 66): entries of the company and its twins whose later of entry and issue dates lies in the
-- period, outputs by issue date, of models other than 06, 28 and 29 unless the company's profile is
-- A; a total above 0; denied and voided numbers (COD_SIT 04 and 05) left out. One row per note,
-- ordered by note. A cancelled bill (COD_SIT 02 or 03) leaves the participant and the fields from
-- DT_E_S to VL_COFINS blank. SUB and COD_CONS blank; VL_DOC and VL_FORN the note total, the
-- discount, accessory expenses, ICMS, PIS and COFINS summed over the lines, all truncated;
-- VL_SERV_NT, VL_TERC and the substitution fields 0. COD_INF the code 0450 gave the note's text
-- (fragment codigos_0450) when it has an observation, else blank. TP_LIGACAO and COD_GRUPO_TENSAO
-- (two digits) only for a connection type above 0. CHV_DOCe and FIN_DOCe 1 for model 66. IND_DEST
-- and COD_MUN_DEST of an output: the note's IND_IE_DEST (1 contributor, 2 exempt, 9 non-
-- contributor) and the participant's IBGE city; blank for an entry. The reference, account and
-- injected-energy fields blank. After the fields: the note, SAIDA (1 for an output, whose lines
-- C510 lists) and COM_FILHOS (0 when cancelled).
SELECT 'C500' REG,
       CASE WHEN n.TIPO_DOCUMENTO = 0 THEN '0' ELSE '1' END IND_OPER,
       TO_CHAR(NVL(n.EMITENTE, 0)) IND_EMIT,
       CASE WHEN t.VALIDA = 1 THEN TO_CHAR(n.ID_ENTIDADE) END COD_PART,
       TRIM(n.MODELO) COD_MOD,
       t.COD_SIT,
       SUBSTR(KELVO.RETIRA_ESPACOS(n.SERIE), 1, 3) SER,
       NULL SUB,
       NULL COD_CONS,
       SUBSTR(TO_CHAR(n.NUMERO_DOCUMENTO), 1, 9) NUM_DOC,
       TO_CHAR(n.DATA_EMISSAO, 'DDMMYYYY') DT_DOC,
       CASE WHEN t.VALIDA = 1 THEN TO_CHAR(CASE WHEN n.DATA_SAIDA_ENTRADA > n.DATA_EMISSAO THEN n.DATA_SAIDA_ENTRADA
                                                 ELSE n.DATA_EMISSAO END, 'DDMMYYYY') END DT_E_S,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(n.VALOR_TOTAL, 2), 'FM9999999999999990.00'), '.', ',') END VL_DOC,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.DESCONTO, 2), 'FM9999999999999990.00'), '.', ',') END VL_DESC,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(n.VALOR_TOTAL, 2), 'FM9999999999999990.00'), '.', ',') END VL_FORN,
       CASE WHEN t.VALIDA = 1 THEN '0' END VL_SERV_NT,
       CASE WHEN t.VALIDA = 1 THEN '0' END VL_TERC,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.DESPESAS, 2), 'FM9999999999999990.00'), '.', ',') END VL_DA,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.BASE_ICMS, 2), 'FM9999999999999990.00'), '.', ',') END VL_BC_ICMS,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.ICMS, 2), 'FM9999999999999990.00'), '.', ',') END VL_ICMS,
       CASE WHEN t.VALIDA = 1 THEN '0' END VL_BC_ICMS_ST,
       CASE WHEN t.VALIDA = 1 THEN '0' END VL_ICMS_ST,
       CASE WHEN t.VALIDA = 1 AND TRIM(n.OBSERVACOES) IS NOT NULL
            THEN NVL(ci.COD_INF, LPAD(TO_CHAR(MOD(n.ID_NOTA_FISCAL, 1000000)), 6, '0')) END COD_INF,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.PIS, 2), 'FM9999999999999990.00'), '.', ',') END VL_PIS,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.COFINS, 2), 'FM9999999999999990.00'), '.', ',') END VL_COFINS,
       CASE WHEN NVL(n.TIPO_LIGACAO, 0) > 0 THEN TO_CHAR(n.TIPO_LIGACAO) END TP_LIGACAO,
       CASE WHEN NVL(n.TIPO_LIGACAO, 0) > 0 THEN LPAD(TRIM(n.GRUPO_TENSAO), 2, '0') END COD_GRUPO_TENSAO,
       CASE WHEN n.MODELO = '66' THEN n.CHAVE_ACESSO END CHV_DOCE,
       CASE WHEN n.MODELO = '66' THEN '1' END FIN_DOCE,
       NULL CHV_DOCE_REF,
       CASE WHEN n.TIPO_DOCUMENTO = 1 THEN TO_CHAR(NVL(n.IND_IE_DEST, 9)) END IND_DEST,
       CASE WHEN n.TIPO_DOCUMENTO = 1
            THEN LPAD(TO_CHAR(NVL(e.CODIGO_MUNICIPIO, (SELECT c.CODIGO_MUNICIPIO_IBGE
                                                         FROM KELVO_FIN.CEP cp
                                                         JOIN KELVO_FIN.CIDADE c ON c.ID_CIDADE = cp.CODIGO_CIDADE
                                                        WHERE cp.CEP = KELVO.SO_NUMERO(e.CEP)))), 7, '0') END COD_MUN_DEST,
       NULL COD_CTA,
       NULL COD_MOD_DOC_REF,
       NULL HASH_DOC_REF,
       NULL SER_DOC_REF,
       NULL NUM_DOC_REF,
       NULL MES_DOC_REF,
       NULL ENER_INJET,
       NULL OUTRAS_DED,
       n.ID_NOTA_FISCAL,
       n.TIPO_DOCUMENTO SAIDA,
       t.VALIDA COM_FILHOS
  FROM (SELECT l.ID_NOTA_FISCAL,
               MAX(l.COD_SIT) COD_SIT,
               MAX(CASE WHEN l.COD_SIT IN ('02', '03') THEN 0 ELSE 1 END) VALIDA,
               SUM(l.VALOR_DESCONTO) DESCONTO,
               SUM(l.DESPESAS_ACESSORIAS) DESPESAS,
               SUM(l.BASE_CALCULO_ICMS) BASE_ICMS,
               SUM(l.VALOR_ICMS) ICMS,
               SUM(NVL(i.VALOR_PIS, 0)) PIS,
               SUM(NVL(i.VALOR_COFINS, 0)) COFINS
          FROM (SELECT ve.ID_NOTA_FISCAL, ve.ID_ITEM_NOTA, ve.COD_SIT, ve.VALOR_DESCONTO, ve.DESPESAS_ACESSORIAS,
                       ve.BASE_CALCULO_ICMS, ve.VALOR_ICMS
                  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS ve
                 WHERE ve.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND CASE WHEN ve.DATA_SAIDA_ENTRADA > ve.DATA_EMISSAO THEN ve.DATA_SAIDA_ENTRADA ELSE ve.DATA_EMISSAO END
                       BETWEEN :data_inicial AND :data_final
                   AND ve.REGISTRO_EFD = 'C500'
                   AND NVL(ve.COD_SIT, '00') NOT IN ('04', '05')
                UNION ALL
                SELECT vs.ID_NOTA_FISCAL, vs.ID_ITEM_NOTA, vs.COD_SIT, vs.VALOR_DESCONTO, vs.DESPESAS_ACESSORIAS,
                       vs.BASE_CALCULO_ICMS, vs.VALOR_ICMS
                  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
                  JOIN KELVO_FIS.EMPRESA emp ON emp.CODIGO_EMPRESA = vs.CODIGO_EMPRESA
                 WHERE vs.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND vs.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
                   AND vs.REGISTRO_EFD = 'C500'
                   AND NVL(vs.COD_SIT, '00') NOT IN ('04', '05')
                   AND (NVL(vs.MODELO, ' ') NOT IN ('06', '28', '29') OR NVL(emp.PERFIL_EFD, ' ') = 'A')) l
          JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_ITEM_NOTA = l.ID_ITEM_NOTA
         GROUP BY l.ID_NOTA_FISCAL) t
  JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = t.ID_NOTA_FISCAL
  LEFT JOIN KELVO_VEN.ENTIDADE e ON e.ID_ENTIDADE = n.ID_ENTIDADE
  LEFT JOIN (/*@include codigos_0450*/) ci ON ci.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL
 WHERE n.VALOR_TOTAL > 0
 ORDER BY n.ID_NOTA_FISCAL
