-- Register C100, the invoices carried in C100: entries by entry date and outputs by issue date of
-- the company and its twins, valid or cancelled (denied and voided numbers, COD_SIT 04 and 05, are
-- left out: the guide no longer lists them), one row per note, ordered by note. A cancelled note
-- (COD_SIT 02 or 03) has its identification only: IND_OPER, IND_EMIT, COD_MOD, COD_SIT, SER,
-- NUM_DOC and CHV_NFE. COD_PART is blank for model 65; any model other than 01, 1B, 04, 55 and 65
-- is written as 55. CHV_NFE for models 55 and 65, when the period starts on 1 April 2012 or later
-- or the note is of own issue. DT_E_S: outputs the issue date, entries the later of entry and
-- issue dates. VL_MERC: entries of origin FE, ES or DS the note total when the items' total equals
-- it, else the products' total; other entries the note total; outputs the items' total. Model 65
-- leaves the substitution, IPI, PIS and COFINS fields blank and IND_FRT "9". Amounts truncated.
-- After the written fields: the totals, the note, its participant, its state (the company's when
-- the participant has none), the issue date of a note that is not cancelled, the observation, the
-- item listing switch, FCP (1 when the note's lines carry a poverty fund of their operation) and
-- COM_FILHOS (0 for a cancelled note, which has no child register). VL_DOC is the note total
-- (fragment c100_vl_doc, which may also read the note's REGIME_ESPECIAL, 1 when an entry line of
-- CST 090 under a special-regime category has an exempted ICMS, and its summed VALOR_CONTABIL).
SELECT 'C100' REG,
       CASE WHEN n.TIPO_DOCUMENTO = 0 THEN '0' ELSE '1' END IND_OPER,
       TO_CHAR(NVL(n.EMITENTE, 0)) IND_EMIT,
       CASE WHEN t.COD_SIT IN ('02', '03') OR n.MODELO = '65' THEN NULL ELSE TO_CHAR(n.ID_ENTIDADE) END COD_PART,
       CASE WHEN n.MODELO IN ('01', '1B', '04', '55', '65') THEN n.MODELO ELSE '55' END COD_MOD,
       t.COD_SIT,
       SUBSTR(KELVO.RETIRA_ESPACOS(n.SERIE), 1, 3) SER,
       SUBSTR(TO_CHAR(n.NUMERO_DOCUMENTO), 1, 9) NUM_DOC,
       CASE WHEN n.MODELO IN ('55', '65') AND (:data_inicial >= DATE '2012-04-01' OR NVL(n.EMITENTE, 0) = 0)
            THEN n.CHAVE_ACESSO END CHV_NFE,
       CASE WHEN t.VALIDA = 1 THEN TO_CHAR(n.DATA_EMISSAO, 'DDMMYYYY') END DT_DOC,
       CASE WHEN t.VALIDA = 1 THEN TO_CHAR(CASE WHEN n.TIPO_DOCUMENTO = 0 AND n.DATA_SAIDA_ENTRADA > n.DATA_EMISSAO
                                                 THEN n.DATA_SAIDA_ENTRADA ELSE n.DATA_EMISSAO END, 'DDMMYYYY') END DT_E_S,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(/*@include c100_vl_doc*/, 2), 'FM9999999999999990.00'), '.', ',') END VL_DOC,
       CASE WHEN t.VALIDA = 1 THEN TO_CHAR(n.FORMA_PAGAMENTO) END IND_PGTO,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.DESCONTO, 2), 'FM9999999999999990.00'), '.', ',') END VL_DESC,
       CASE WHEN t.VALIDA = 1 THEN '0' END VL_ABAT_NT,
       CASE WHEN t.VALIDA = 1 THEN
            REPLACE(TO_CHAR(TRUNC(CASE WHEN n.TIPO_DOCUMENTO = 1 THEN t.TOTAL_ITEM
                                       WHEN NVL(n.ORIGEM, ' ') IN ('FE', 'ES', 'DS') AND t.TOTAL_ITEM <> n.VALOR_TOTAL
                                       THEN NVL(n.TOTAL_PRODUTOS, t.TOTAL_ITEM)
                                       ELSE n.VALOR_TOTAL END, 2), 'FM9999999999999990.00'), '.', ',') END VL_MERC,
       CASE WHEN t.VALIDA = 0 THEN NULL WHEN n.MODELO = '65' THEN '9' ELSE TO_CHAR(NVL(n.MODALIDADE_FRETE, 9)) END IND_FRT,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.FRETE, 2), 'FM9999999999999990.00'), '.', ',') END VL_FRT,
       CASE WHEN t.VALIDA = 1 THEN '0' END VL_SEG,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.DESPESAS, 2), 'FM9999999999999990.00'), '.', ',') END VL_OUT_DA,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.BASE_ICMS, 2), 'FM9999999999999990.00'), '.', ',') END VL_BC_ICMS,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.ICMS, 2), 'FM9999999999999990.00'), '.', ',') END VL_ICMS,
       CASE WHEN t.VALIDA = 1 AND n.MODELO <> '65' THEN REPLACE(TO_CHAR(TRUNC(t.BASE_ST, 2), 'FM9999999999999990.00'), '.', ',') END VL_BC_ICMS_ST,
       CASE WHEN t.VALIDA = 1 AND n.MODELO <> '65' THEN REPLACE(TO_CHAR(TRUNC(t.ST, 2), 'FM9999999999999990.00'), '.', ',') END VL_ICMS_ST,
       CASE WHEN t.VALIDA = 1 AND n.MODELO <> '65' THEN REPLACE(TO_CHAR(TRUNC(t.IPI, 2), 'FM9999999999999990.00'), '.', ',') END VL_IPI,
       CASE WHEN t.VALIDA = 1 AND n.MODELO <> '65' THEN REPLACE(TO_CHAR(TRUNC(t.PIS, 2), 'FM9999999999999990.00'), '.', ',') END VL_PIS,
       CASE WHEN t.VALIDA = 1 AND n.MODELO <> '65' THEN REPLACE(TO_CHAR(TRUNC(t.COFINS, 2), 'FM9999999999999990.00'), '.', ',') END VL_COFINS,
       CASE WHEN t.VALIDA = 1 AND n.MODELO <> '65' THEN '0' END VL_PIS_ST,
       CASE WHEN t.VALIDA = 1 AND n.MODELO <> '65' THEN '0' END VL_COFINS_ST,
       n.VALOR_TOTAL,
       t.TOTAL_ITEM,
       n.ID_NOTA_FISCAL,
       n.ID_ENTIDADE,
       NVL((SELECT e.UF FROM KELVO_VEN.ENTIDADE e WHERE e.ID_ENTIDADE = n.ID_ENTIDADE),
           (SELECT emp.UF FROM KELVO_FIS.EMPRESA emp WHERE emp.CODIGO_EMPRESA = n.CODIGO_EMPRESA)) UF,
       CASE WHEN t.VALIDA = 1 THEN n.DATA_EMISSAO END data_documento,
       SUBSTR(TRIM(REPLACE(REPLACE(n.OBSERVACOES, CHR(13), ' '), CHR(10), ' ')), 1, 247) OBSERVACOES,
       NVL(n.GERAREGISTROITEM, 0) GERAREGISTROITEM,
       CASE WHEN t.VALIDA = 1 AND t.FCP > 0 THEN 1 ELSE 0 END FCP,
       t.VALIDA COM_FILHOS
  FROM (SELECT l.ID_NOTA_FISCAL,
               MAX(l.COD_SIT) COD_SIT,
               MAX(CASE WHEN l.COD_SIT IN ('02', '03') THEN 0 ELSE 1 END) VALIDA,
               SUM(l.TOTAL_ITEM) TOTAL_ITEM,
               SUM(l.VALOR_DESCONTO) DESCONTO,
               SUM(l.VALOR_FRETE) FRETE,
               SUM(l.DESPESAS_ACESSORIAS) DESPESAS,
               SUM(l.BASE_CALCULO_ICMS) BASE_ICMS,
               SUM(l.VALOR_ICMS) ICMS,
               SUM(l.BASE_CALCULO_ICMS_ST) BASE_ST,
               SUM(CASE WHEN l.BASE_CALCULO_ICMS_ST = 0 THEN 0 ELSE l.VALOR_ICMS_ST END) ST,
               SUM(l.VLR_IPI_ITEM) IPI,
               SUM(NVL(i.VALOR_PIS, 0)) PIS,
               SUM(NVL(i.VALOR_COFINS, 0)) COFINS,
               SUM(NVL(i.VALOR_FCP, 0) + CASE WHEN l.UF = l.UF_EMPRESA THEN l.FCP_DIFAL ELSE 0 END) FCP,
               MAX(l.REGIME_ESPECIAL) REGIME_ESPECIAL,
               SUM(l.VALOR_CONTABIL) VALOR_CONTABIL
          FROM (SELECT ve.ID_NOTA_FISCAL, ve.ID_ITEM_NOTA, ve.COD_SIT, ve.TOTAL_ITEM, ve.VALOR_DESCONTO, ve.VALOR_FRETE,
                       ve.DESPESAS_ACESSORIAS, ve.BASE_CALCULO_ICMS, ve.VALOR_ICMS, ve.BASE_CALCULO_ICMS_ST,
                       ve.VALOR_ICMS_ST, ve.VLR_IPI_ITEM, ve.UF, ve.UF_EMPRESA, ve.VALOR_COMBATE_POBREZA_TOTAL FCP_DIFAL,
                       CASE WHEN LPAD(TRIM(ve.CST_ICMS), 3, '0') = '090' AND ve.VALOR_DESONERACAO_ICMS > 0
                                 AND (SELECT c.POSSUI_REGIME_ESPECIAL FROM KELVO_MAT.CATEGORIA_NOTA_ENTRADA c
                                       WHERE c.SEQUENCIAL_CATEGORIA_ENTRADA = ve.CATEGORIA) = 1
                            THEN 1 ELSE 0 END REGIME_ESPECIAL,
                       ve.VALOR_CONTABIL
                  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS ve
                 WHERE ve.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND ve.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
                   AND ve.REGISTRO_EFD = 'C100'
                   AND NVL(ve.COD_SIT, '00') NOT IN ('04', '05')
                UNION ALL
                SELECT vs.ID_NOTA_FISCAL, vs.ID_ITEM_NOTA, vs.COD_SIT, vs.TOTAL_ITEM, vs.VALOR_DESCONTO, vs.VALOR_FRETE,
                       vs.DESPESAS_ACESSORIAS, vs.BASE_CALCULO_ICMS, vs.VALOR_ICMS, vs.BASE_CALCULO_ICMS_ST,
                       vs.VALOR_ICMS_ST, vs.VLR_IPI_ITEM, vs.UF, vs.UF_EMPRESA, vs.VLR_COMBATE_POBREZA_TOT, 0,
                       vs.VALOR_CONTABIL
                  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
                 WHERE vs.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND vs.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
                   AND vs.REGISTRO_EFD = 'C100'
                   AND NVL(vs.COD_SIT, '00') NOT IN ('04', '05')) l
          JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_ITEM_NOTA = l.ID_ITEM_NOTA
         GROUP BY l.ID_NOTA_FISCAL) t
  JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = t.ID_NOTA_FISCAL
 ORDER BY n.ID_NOTA_FISCAL
