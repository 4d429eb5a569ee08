-- Record 32 (quadro 11): the substitution information. Items 010 to 060 sum the exits of the key-1
-- companies issued in the month (their note neither cancelled nor refused) of a category that goes
-- to the fiscal books and to Sintegra's record 54: per item line for the item categories ("I"; the
-- ICMS base only of lines with a rate), per note for the complements ("C", the note's total and its
-- tax lines: IPI taxed, ICMS base, ICMS taxed, substitution base). Items 070 to 998 come from the
-- substitution assessments of the key-1 companies' assessments of the month and from the typed
-- credit entries of the assessment.
SELECT x.V010, x.V020, 0 V030, x.V040, x.V050, x.V060,
       st.V070, st.V070 V080, st.V090, 0 V100, 0 V110, cr.V120, cr.V120 + st.V090 V130,
       0 V140, 0 V150, 0 V155, 0 V160, st.V999, st.V998
  FROM (SELECT NVL(SUM(l.PRODUTOS), 0) V010, NVL(SUM(l.IPI), 0) V020, NVL(SUM(l.BASE), 0) V040,
               NVL(SUM(l.ICMS), 0) V050, NVL(SUM(l.BASE_ST), 0) V060
          FROM (SELECT NVL(v.TOTAL_ITEM, 0) PRODUTOS, NVL(v.VLR_IPI_ITEM, 0) IPI,
                       CASE WHEN NVL(v.ALIQUOTA_ICMS, 0) <> 0 THEN NVL(v.BASE_CALCULO_ICMS, 0) ELSE 0 END BASE,
                       NVL(v.VALOR_ICMS, 0) ICMS, NVL(v.BASE_CALCULO_ICMS_ST, 0) BASE_ST
                  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
                  JOIN KELVO_MAT.NOTA_SAIDA ns ON ns.ID_NOTA_FISCAL = v.ID_NOTA_FISCAL
                 WHERE v.CODIGO_EMPRESA IN (/*@include empresas_chave1*/)
                   AND v.DATA_EMISSAO >= :inicio AND v.DATA_EMISSAO < :proximo
                   AND NVL(ns.SITUACAO, ' ') NOT IN ('C', 'R')
                   AND v.REGISTRO_54 = 1 AND v.LIVRO_FISCAL = 1 AND v.TIPO_REGISTRO_54 = 'I'
                UNION ALL
                SELECT NVL(n.VALOR_TOTAL, 0),
                       NVL((SELECT SUM(t.VALOR) FROM KELVO_FIS.TRIBUTACAO_SAIDA t WHERE t.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL
                               AND t.TIPO_TRIBUTO = 2 AND t.CODIGO_TIPO_TRIBUTACAO = 1), 0),
                       NVL((SELECT SUM(t.BASE_CALCULO) FROM KELVO_FIS.TRIBUTACAO_SAIDA t WHERE t.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL
                               AND t.TIPO_TRIBUTO = 1), 0),
                       NVL((SELECT SUM(t.VALOR) FROM KELVO_FIS.TRIBUTACAO_SAIDA t WHERE t.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL
                               AND t.TIPO_TRIBUTO = 1 AND t.CODIGO_TIPO_TRIBUTACAO = 1), 0),
                       NVL((SELECT SUM(t.BASE_CALCULO) FROM KELVO_FIS.TRIBUTACAO_SAIDA t WHERE t.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL
                               AND t.TIPO_TRIBUTO = 1 AND t.CODIGO_TIPO_TRIBUTACAO = 4), 0)
                  FROM KELVO_NFE.NOTA_FISCAL n
                  JOIN KELVO_MAT.NOTA_SAIDA ns ON ns.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL
                  JOIN KELVO_VEN.CATEGORIA_PEDIDO cp ON cp.SEQUENCIAL_CATEGORIA_PEDIDO = n.CATEGORIA
                 WHERE n.TIPO_DOCUMENTO = 1
                   AND n.CODIGO_EMPRESA IN (/*@include empresas_chave1*/)
                   AND n.DATA_EMISSAO >= :inicio AND n.DATA_EMISSAO < :proximo
                   AND NVL(ns.SITUACAO, ' ') NOT IN ('C', 'R')
                   AND cp.REGISTRO_54 = 1 AND cp.LIVRO_FISCAL = 1 AND cp.TIPO_REGISTRO_54 = 'C') l) x
 CROSS JOIN (SELECT NVL(SUM(s.VALOR_SAIDA), 0) V070, NVL(SUM(s.SALDO_CREDOR_PERIODO_ANTERIOR), 0) V090,
                    NVL(SUM(s.IMPOSTO_RECOLHER), 0) V999, NVL(SUM(s.SALDO_CREDOR_TRANSPORTAR), 0) V998
               FROM KELVO_FIS.APURACAO_ICMS_ST s
               JOIN KELVO_FIS.APURACAO_ICMS a ON a.ID_APURACAO_ICMS = s.ID_APURACAO_ICMS
              WHERE a.TIPO = 'P'
                AND a.CODIGO_EMPRESA IN (/*@include empresas_chave1*/)
                AND a.DATA_INICIAL >= :inicio AND a.DATA_INICIAL < :proximo) st
 CROSS JOIN (SELECT NVL(SUM(i.VALOR), 0) V120
               FROM KELVO_FIS.APURACAO_ICMS_ITEM i
               JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = i.ID_HISTORICO_ICMS
              WHERE i.ID_APURACAO_ICMS = :id_apuracao_icms AND h.TIPO = 'C' AND NVL(h.ESTORNO, 0) = 0) cr
