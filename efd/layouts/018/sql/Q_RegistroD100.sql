-- Register D100, the transport documents carried in D100 (models 07, 08, 8B, 09, 10, 11, 26, 27,
-- 57, 63 and 67) of the company and its twins: outputs by issue date, entries by the later of entry
-- and issue dates; denied and voided numbers (COD_SIT 04 and 05) left out. One row per note, and
-- per transport document (KELVO_FIS.CTE) of an output that has several.
-- A cancelled document (COD_SIT 02 or 03) keeps its identification and key and leaves the
-- participant and every value blank. IND_EMIT 0 for an output, the entry's issuer (1 when unset);
-- SER trimmed and cut to 3, NUM_DOC cut to 9. CHV_CTE only for models 55, 57 and 67: an output's
-- from its transport document (blank for a cancelled or denied note of another model than 57 and
-- 67), an entry's of model 57 or 67 its own key (blank when cancelled or denied); TP_CT-e "0"
-- when there is a key. VL_DOC and VL_SERV the note total; discount, ICMS base and value and (for
-- outputs) the exempt values summed over the lines; amounts truncated. IND_FRT from the freight
-- mode (0 gives "1", 1 gives "2", 2 gives "0", any other its own digit). COD_INF the code 0450 gave
-- the note's text (fragment codigos_0450); COD_CTA the greatest account of its lines. The cities
-- for models 57, 63 and 67 and for every output: an output's from its transport document's start
-- and end cities, else the company's postcode city and the participant's city; an entry's the
-- freight cities the note records.
-- Ordered by NUM_DOC as text ("10" before "9"), then IND_OPER, COD_MOD, SER, the note and the
-- transport document. After the fields: the note (ID_NOTA_FISCAL), whose children the model picks.
SELECT 'D100' REG,
       t.IND_OPER,
       CASE WHEN t.SAIDA = 1 THEN '0' ELSE TO_CHAR(NVL(n.EMITENTE, 1)) END IND_EMIT,
       CASE WHEN t.VALIDA = 1 THEN TO_CHAR(n.ID_ENTIDADE) END COD_PART,
       TRIM(n.MODELO) COD_MOD,
       t.COD_SIT,
       SUBSTR(TRIM(n.SERIE), 1, 3) SER,
       NULL SUB,
       SUBSTR(TO_CHAR(n.NUMERO_DOCUMENTO), 1, 9) NUM_DOC,
       CASE WHEN TRIM(n.MODELO) IN ('55', '57', '67') THEN t.CHAVE_CTE END CHV_CTE,
       CASE WHEN t.VALIDA = 1 THEN TO_CHAR(n.DATA_EMISSAO, 'DDMMYYYY') END DT_DOC,
       CASE WHEN t.VALIDA = 0 THEN NULL
            WHEN t.SAIDA = 1 THEN TO_CHAR(n.DATA_SAIDA_ENTRADA, 'DDMMYYYY')
            ELSE TO_CHAR(CASE WHEN n.DATA_SAIDA_ENTRADA > n.DATA_EMISSAO THEN n.DATA_SAIDA_ENTRADA ELSE n.DATA_EMISSAO END,
                         'DDMMYYYY') END DT_A_P,
       CASE WHEN t.VALIDA = 1 AND TRIM(n.MODELO) IN ('55', '57', '67') AND TRIM(t.CHAVE_CTE) IS NOT NULL THEN '0' END TP_CT_E,
       NULL CHV_CTE_REF,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(n.VALOR_TOTAL, 2), 'FM9999999999999990.00'), '.', ',') END VL_DOC,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.DESCONTO, 2), 'FM9999999999999990.00'), '.', ',') END VL_DESC,
       CASE WHEN t.VALIDA = 0 OR n.MODALIDADE_FRETE IS NULL THEN NULL
            WHEN n.MODALIDADE_FRETE = 0 THEN '1'
            WHEN n.MODALIDADE_FRETE = 1 THEN '2'
            WHEN n.MODALIDADE_FRETE = 2 THEN '0'
            ELSE TO_CHAR(n.MODALIDADE_FRETE) END IND_FRT,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(n.VALOR_TOTAL, 2), 'FM9999999999999990.00'), '.', ',') END VL_SERV,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.BASE_ICMS, 2), 'FM9999999999999990.00'), '.', ',') END VL_BC_ICMS,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.ICMS, 2), 'FM9999999999999990.00'), '.', ',') END VL_ICMS,
       CASE WHEN t.VALIDA = 1 THEN REPLACE(TO_CHAR(TRUNC(t.ISENTAS, 2), 'FM9999999999999990.00'), '.', ',') END VL_NT,
       CASE WHEN t.VALIDA = 1 AND TRIM(n.OBSERVACOES) IS NOT NULL
            THEN NVL(ci.COD_INF, LPAD(TO_CHAR(MOD(n.ID_NOTA_FISCAL, 1000000)), 6, '0')) END COD_INF,
       CASE WHEN t.VALIDA = 1 THEN t.COD_CTA END COD_CTA,
       CASE WHEN t.VALIDA = 1 AND (t.SAIDA = 1 OR TRIM(n.MODELO) IN ('57', '63', '67'))
            THEN LPAD(TO_CHAR(t.MUNICIPIO_ORIGEM), 7, '0') END COD_MUN_ORIG,
       CASE WHEN t.VALIDA = 1 AND (t.SAIDA = 1 OR TRIM(n.MODELO) IN ('57', '63', '67'))
            THEN LPAD(TO_CHAR(t.MUNICIPIO_DESTINO), 7, '0') END COD_MUN_DEST,
       n.ID_NOTA_FISCAL
  FROM (SELECT d.ID_NOTA_FISCAL, d.SAIDA, d.IND_OPER, d.COD_SIT, d.VALIDA, d.DESCONTO, d.BASE_ICMS, d.ICMS, d.ISENTAS,
               d.COD_CTA, ct.ID_CTE,
               CASE WHEN d.SAIDA = 1
                    THEN CASE WHEN d.SITUACAO IN ('C', 'G') AND d.MODELO NOT IN ('57', '67') THEN NULL ELSE TRIM(ct.CHAVE_ACESSO) END
                    WHEN d.MODELO IN ('57', '67') AND d.SITUACAO NOT IN ('C', 'G') THEN TRIM(d.CHAVE_ACESSO) END CHAVE_CTE,
               CASE WHEN d.SAIDA = 1
                    THEN NVL((SELECT c.CODIGO_MUNICIPIO_IBGE FROM KELVO_FIN.CIDADE c WHERE c.ID_CIDADE = ct.ID_CIDADE_INICIO),
                             (SELECT c.CODIGO_MUNICIPIO_IBGE
                                FROM KELVO_FIS.EMPRESA emp
                                JOIN KELVO_FIN.CEP cp ON cp.CEP = KELVO.SO_NUMERO(emp.CEP)
                                JOIN KELVO_FIN.CIDADE c ON c.ID_CIDADE = cp.CODIGO_CIDADE
                               WHERE emp.CODIGO_EMPRESA = d.CODIGO_EMPRESA))
                    ELSE d.MUNICIPIO_ORIGEM_FRETE END MUNICIPIO_ORIGEM,
               CASE WHEN d.SAIDA = 1
                    THEN NVL((SELECT c.CODIGO_MUNICIPIO_IBGE FROM KELVO_FIN.CIDADE c WHERE c.ID_CIDADE = ct.ID_CIDADE_FIM),
                             d.CODIGO_MUNICIPIO)
                    ELSE d.MUNICIPIO_DESTINO_FRETE END MUNICIPIO_DESTINO
          FROM (SELECT l.ID_NOTA_FISCAL,
                       MAX(l.SAIDA) SAIDA,
                       MAX(CASE WHEN l.SAIDA = 1 THEN '1' ELSE '0' END) IND_OPER,
                       MAX(l.COD_SIT) COD_SIT,
                       MAX(CASE WHEN l.COD_SIT IN ('02', '03') THEN 0 ELSE 1 END) VALIDA,
                       MAX(NVL(l.SITUACAO_NFE, 'A')) SITUACAO,
                       MAX(TRIM(l.MODELO)) MODELO,
                       MAX(l.CHAVE_ACESSO) CHAVE_ACESSO,
                       MAX(l.CODIGO_EMPRESA) CODIGO_EMPRESA,
                       MAX(l.SEQUENCIAL_NOTA) SEQUENCIAL_NOTA,
                       MAX(l.CODIGO_MUNICIPIO) CODIGO_MUNICIPIO,
                       MAX(nf.MUNICIPIO_ORIGEM_FRETE) MUNICIPIO_ORIGEM_FRETE,
                       MAX(nf.MUNICIPIO_DESTINO_FRETE) MUNICIPIO_DESTINO_FRETE,
                       SUM(NVL(l.VALOR_DESCONTO, 0)) DESCONTO,
                       SUM(NVL(l.BASE_CALCULO_ICMS, 0)) BASE_ICMS,
                       SUM(NVL(l.VALOR_ICMS, 0)) ICMS,
                       SUM(NVL(l.ISENTAS, 0)) ISENTAS,
                       MAX(TRIM(l.COD_CTA_ITEM)) COD_CTA
                  FROM (SELECT 0 SAIDA, ve.ID_NOTA_FISCAL, ve.CODIGO_EMPRESA, ve.SEQUENCIAL_NOTA, ve.COD_SIT, ve.SITUACAO_NFE,
                               ve.MODELO, ve.CHAVE_ACESSO, ve.CODIGO_MUNICIPIO, ve.VALOR_DESCONTO, ve.BASE_CALCULO_ICMS,
                               ve.VALOR_ICMS, 0 ISENTAS, ve.COD_CTA_ITEM
                          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS ve
                         WHERE ve.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                           AND CASE WHEN ve.DATA_SAIDA_ENTRADA > ve.DATA_EMISSAO THEN ve.DATA_SAIDA_ENTRADA ELSE ve.DATA_EMISSAO END
                               BETWEEN :data_inicial AND :data_final
                           AND ve.REGISTRO_EFD = 'D100'
                           AND NVL(ve.COD_SIT, '00') NOT IN ('04', '05')
                        UNION ALL
                        SELECT 1, vs.ID_NOTA_FISCAL, vs.CODIGO_EMPRESA, vs.SEQUENCIAL_NOTA, vs.COD_SIT, vs.SITUACAO_NFE,
                               vs.MODELO, vs.CHAVE_ACESSO, vs.CODIGO_MUNICIPIO, vs.VALOR_DESCONTO, vs.BASE_CALCULO_ICMS,
                               vs.VALOR_ICMS, vs.VALOR_ICMS_ISENTAS, vs.COD_CTA_ITEM
                          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
                         WHERE vs.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                           AND vs.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
                           AND vs.REGISTRO_EFD = 'D100'
                           AND NVL(vs.COD_SIT, '00') NOT IN ('04', '05')) l
                  JOIN KELVO_NFE.NOTA_FISCAL nf ON nf.ID_NOTA_FISCAL = l.ID_NOTA_FISCAL
                 GROUP BY l.ID_NOTA_FISCAL) d
          LEFT JOIN KELVO_FIS.CTE ct ON d.SAIDA = 1 AND ct.SEQUENCIAL_NOTA_SAIDA = d.SEQUENCIAL_NOTA) t
  JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = t.ID_NOTA_FISCAL
  LEFT JOIN (/*@include codigos_0450*/) ci ON ci.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL
 ORDER BY SUBSTR(TO_CHAR(n.NUMERO_DOCUMENTO), 1, 9), t.IND_OPER, TRIM(n.MODELO), SUBSTR(TRIM(n.SERIE), 1, 3), n.ID_NOTA_FISCAL,
          t.ID_CTE
