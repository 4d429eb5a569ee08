-- Register E116, the obligations to pay of the assessment, ordered by selection and due date
-- (MES_REF the period end "MMYYYY"; NUM_PROC, IND_PROC and PROC blank; VL_OR a plain number):
--   1 the ICMS to pay, when above 0: the assessment's obligation code, due date and revenue code;
--   2 the items of origin F (FEEF) summed: the company's FEEF obligation (default '090') and
--     revenue code (default '9800'), due the 5th of the month after the period;
--   3 the items of origin U (FUNDERSUL) summed per due date: the FUNDERSUL obligation (default
--     '090') and revenue code (default '910'), due on the items' date;
--   4 with the company's GERA_REGISTRO_E116_DIFAL and GERAR_REGISTRO_C197 both 1, the rate
--     differential of the period's valid entry notes with an adjustment code whose third and
--     fourth characters are 7 and 0 (fragment diferencial_entradas), when above 0: the DIFAL
--     obligation (default '090') and revenue code (default '1141'), due the 10th of the month after.
-- Items of histories with EFD_GIA 1.
SELECT x.REG, x.COD_OR, x.VL_OR, x.DT_VCTO, x.COD_REC, x.NUM_PROC, x.IND_PROC, x.PROC, x.TXT_COMPL, x.MES_REF
  FROM (SELECT 1 ORDEM, a.DATA_VENCIMENTO_RECOLHER VENCIMENTO, 'E116' REG, TRIM(t.CODIGO_OBRIGACAO) COD_OR,
               a.IMPOSTO_RECOLHER VL_OR, TO_CHAR(a.DATA_VENCIMENTO_RECOLHER, 'DDMMYYYY') DT_VCTO,
               TRIM(a.CODIGO_RECEITA_EFD) COD_REC, NULL NUM_PROC, NULL IND_PROC, NULL PROC, NULL TXT_COMPL,
               TO_CHAR(a.DATA_FINAL, 'MMYYYY') MES_REF
          FROM KELVO_FIS.APURACAO_ICMS a
          LEFT JOIN KELVO_FIS.TABELA_OBRIGACAO_ICMS t ON t.ID_TABELA_OBRIGACAO_ICMS = a.ID_TABELA_OBRIGACAO_ICMS
         WHERE a.ID_APURACAO_ICMS = :id_apuracao_icms
           AND a.IMPOSTO_RECOLHER > 0
        UNION ALL
        SELECT 2, ADD_MONTHS(a.DATA_FINAL, 1), 'E116', NVL(TRIM(t.CODIGO_OBRIGACAO), '090'), SUM(i.VALOR),
               '05' || TO_CHAR(ADD_MONTHS(a.DATA_FINAL, 1), 'MMYYYY'), NVL(TRIM(p.CODIGO_RECEITA_FEEF), '9800'),
               NULL, NULL, NULL, 'Fundo Estadual de Equilíbrio Fiscal de Mato Grosso - FEEF/MT', TO_CHAR(a.DATA_FINAL, 'MMYYYY')
          FROM KELVO_FIS.APURACAO_ICMS a
          JOIN KELVO_FIS.APURACAO_ICMS_ITEM i ON i.ID_APURACAO_ICMS = a.ID_APURACAO_ICMS
          JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = i.ID_HISTORICO_ICMS
          LEFT JOIN KELVO_FIS.PARAMETRO_LIVROS p ON p.CODIGO_EMPRESA = a.CODIGO_EMPRESA
          LEFT JOIN KELVO_FIS.TABELA_OBRIGACAO_ICMS t ON t.ID_TABELA_OBRIGACAO_ICMS = p.ID_TABELA_OBRIGACAO_FEEF
         WHERE a.ID_APURACAO_ICMS = :id_apuracao_icms
           AND i.ORIGEM = 'F'
           AND h.EFD_GIA = 1
         GROUP BY a.DATA_FINAL, t.CODIGO_OBRIGACAO, p.CODIGO_RECEITA_FEEF
        UNION ALL
        SELECT 3, i.DATA_VENCIMENTO, 'E116', NVL(TRIM(t.CODIGO_OBRIGACAO), '090'), SUM(i.VALOR),
               TO_CHAR(i.DATA_VENCIMENTO, 'DDMMYYYY'), NVL(TRIM(p.CODIGO_RECEITA_FUNDERSUL), '910'),
               NULL, NULL, NULL, 'Recolhimento da contribuição destinada ao FUNDERSUL', TO_CHAR(a.DATA_FINAL, 'MMYYYY')
          FROM KELVO_FIS.APURACAO_ICMS a
          JOIN KELVO_FIS.APURACAO_ICMS_ITEM i ON i.ID_APURACAO_ICMS = a.ID_APURACAO_ICMS
          JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = i.ID_HISTORICO_ICMS
          LEFT JOIN KELVO_FIS.PARAMETRO_LIVROS p ON p.CODIGO_EMPRESA = a.CODIGO_EMPRESA
          LEFT JOIN KELVO_FIS.TABELA_OBRIGACAO_ICMS t ON t.ID_TABELA_OBRIGACAO_ICMS = p.ID_TABELA_OBRIGACAO_FUNDERSUL
         WHERE a.ID_APURACAO_ICMS = :id_apuracao_icms
           AND i.ORIGEM = 'U'
           AND h.EFD_GIA = 1
         GROUP BY i.DATA_VENCIMENTO, a.DATA_FINAL, t.CODIGO_OBRIGACAO, p.CODIGO_RECEITA_FUNDERSUL
        UNION ALL
        SELECT 4, ADD_MONTHS(a.DATA_FINAL, 1), 'E116', NVL(TRIM(t.CODIGO_OBRIGACAO), '090'),
               (/*@include diferencial_entradas*/
                  AND SUBSTR(NVL(TRIM(v.COD_AJUSTE_DIFAL), TRIM(ce.CODIGO_AJUSTE_DIF_ALIQUOTA)), 3, 1) = '7'
                  AND SUBSTR(NVL(TRIM(v.COD_AJUSTE_DIFAL), TRIM(ce.CODIGO_AJUSTE_DIF_ALIQUOTA)), 4, 1) = '0'),
               '10' || TO_CHAR(ADD_MONTHS(a.DATA_FINAL, 1), 'MMYYYY'), NVL(TRIM(p.CODIGO_RECEITA_DIFAL), '1141'),
               NULL, NULL, NULL, 'Diferencial de Aliquota', TO_CHAR(a.DATA_FINAL, 'MMYYYY')
          FROM KELVO_FIS.APURACAO_ICMS a
          JOIN KELVO_FIS.EMPRESA e ON e.CODIGO_EMPRESA = a.CODIGO_EMPRESA
          LEFT JOIN KELVO_FIS.PARAMETRO_LIVROS p ON p.CODIGO_EMPRESA = a.CODIGO_EMPRESA
          LEFT JOIN KELVO_FIS.TABELA_OBRIGACAO_ICMS t ON t.ID_TABELA_OBRIGACAO_ICMS = p.ID_TABELA_OBRIGACAO_DIFAL
         WHERE a.ID_APURACAO_ICMS = :id_apuracao_icms
           AND NVL(e.GERA_REGISTRO_E116_DIFAL, 0) = 1
           AND NVL(e.GERAR_REGISTRO_C197, 0) = 1) x
 WHERE x.VL_OR > 0
 ORDER BY x.ORDEM, x.VENCIMENTO, x.COD_OR, x.COD_REC
