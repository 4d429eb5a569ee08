-- Register C197, the document adjustments of a valid note. Bound with ID_OBSERVACAO_LIVRO 0 (under
-- the note's first C195 line) it gives the note's own lines, the distinct union of:
--   1 the rate differential of entry lines (companies with GERAR_REGISTRO_C197 1): the note's code
--     when it has the table's 10 characters, else the entry category's; VL_BC_ICMS and ALIQ_ICMS the differential's; its value in VL_ICMS
--     when the company's CONS_DIF_ALIQUOTA_C197 is 'I', in VL_OUTROS when it is 'O';
--   2 FUNDERSUL of output lines issued from 1 March 2019: "MS70000002", the value in VL_ICMS;
--   3 and 4, with GERA_CREDITO_PRESUMIDO_C197 1, the presumed credit of entry lines (under the
--     code of 1) and of output lines issued from 1 March 2019 (their own code), "CRÉDITO
--     PRESUMIDO", base and value summed per code and rate;
--   5 and 6 the exempted ICMS of entry lines (companies with GERAR_REGISTRO_C197 1) and of output
--     lines issued from 1 March 2019, "ICMS DESONERADO", summed per code and rate.
-- Bound with an observation tied to an assessment (its C195 line) it gives that observation's
-- adjustments of types 'PC' and 'EE', summed per code and description. COD_ITEM the line's item
-- as C170 codes it (blank for summed rows); amounts truncated. A row whose code has not exactly
-- the 10 characters of the adjustment table is left out (Q_ValidaRegistroC197 reports its note).
-- Ordered by branch, code, item and rate.
SELECT a.REG, a.COD_AJ, a.DESCR_COMPL_AJ, a.COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(a.BASE, 2), 'FM9999999999999990.00'), '.', ',') VL_BC_ICMS,
       REPLACE(TO_CHAR(TRUNC(a.ALIQUOTA, 2), 'FM990.00'), '.', ',') ALIQ_ICMS,
       REPLACE(TO_CHAR(TRUNC(a.ICMS, 2), 'FM9999999999999990.00'), '.', ',') VL_ICMS,
       REPLACE(TO_CHAR(TRUNC(a.OUTROS, 2), 'FM9999999999999990.00'), '.', ',') VL_OUTROS
  FROM (SELECT DISTINCT 1 ORDEM, 'C197' REG, CASE WHEN LENGTH(TRIM(ve.COD_AJUSTE_DIFAL)) = 10 THEN TRIM(ve.COD_AJUSTE_DIFAL)
                    ELSE TRIM(c.CODIGO_AJUSTE_DIF_ALIQUOTA) END COD_AJ,
               NULL DESCR_COMPL_AJ, NVL(TRIM(ve.CODIGO_PRODUTO), 'M' || TO_CHAR(ve.CODIGO_MATERIAL)) COD_ITEM,
               ve.BASE_CALCULO_ICMS_DIFERENCIAL BASE, ve.ALIQUOTA_ICMS_DIFERENCIAL ALIQUOTA,
               CASE WHEN emp.CONS_DIF_ALIQUOTA_C197 = 'I' THEN ve.VALOR_ICMS_DIFERENCIAL ELSE 0 END ICMS,
               CASE WHEN emp.CONS_DIF_ALIQUOTA_C197 = 'O' THEN ve.VALOR_ICMS_DIFERENCIAL ELSE 0 END OUTROS
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS ve
          JOIN KELVO_FIS.EMPRESA emp ON emp.CODIGO_EMPRESA = ve.CODIGO_EMPRESA
          LEFT JOIN KELVO_MAT.CATEGORIA_NOTA_ENTRADA c ON c.SEQUENCIAL_CATEGORIA_ENTRADA = ve.CATEGORIA
         WHERE ve.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND :ID_OBSERVACAO_LIVRO = 0
           AND emp.GERAR_REGISTRO_C197 = 1
           AND ve.DIFERENCIAL_ALIQUOTA_ICMS > 0
           AND NVL(ve.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
        UNION
        SELECT DISTINCT 2, 'C197', 'MS70000002', NULL, NVL(TRIM(vs.CODIGO_PRODUTO), 'M' || TO_CHAR(vs.CODIGO_MATERIAL)),
               0, 0, vs.VALOR_FUNDERSUL, 0
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
         WHERE vs.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND :ID_OBSERVACAO_LIVRO = 0
           AND vs.VALOR_FUNDERSUL > 0
           AND vs.DATA_EMISSAO >= DATE '2019-03-01'
        UNION
        SELECT 3, 'C197', CASE WHEN LENGTH(TRIM(ve.COD_AJUSTE_DIFAL)) = 10 THEN TRIM(ve.COD_AJUSTE_DIFAL)
                               ELSE TRIM(c.CODIGO_AJUSTE_DIF_ALIQUOTA) END, 'CRÉDITO PRESUMIDO', NULL,
               SUM(ve.BASE_CREDITO_PRESUMIDO), ve.ALIQUOTA_CREDITO_PRESUMIDO, SUM(ve.VALOR_CREDITO_PRESUMIDO), 0
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS ve
          LEFT JOIN KELVO_MAT.CATEGORIA_NOTA_ENTRADA c ON c.SEQUENCIAL_CATEGORIA_ENTRADA = ve.CATEGORIA
         WHERE ve.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND :ID_OBSERVACAO_LIVRO = 0
           AND :GERA_CREDITO_PRESUMIDO_C197 = 1
           AND ve.ALIQUOTA_CREDITO_PRESUMIDO > 0
           AND ve.VALOR_CREDITO_PRESUMIDO > 0
         GROUP BY ve.COD_AJUSTE_DIFAL, c.CODIGO_AJUSTE_DIF_ALIQUOTA, ve.ALIQUOTA_CREDITO_PRESUMIDO
        UNION
        SELECT 4, 'C197', TRIM(vs.COD_AJUSTE_CREDITO_PRESUMIDO), 'CRÉDITO PRESUMIDO', NULL,
               SUM(vs.BASE_CREDITO_PRESUMIDO), vs.ALIQUOTA_CREDITO_PRESUMIDO, SUM(vs.VALOR_CREDITO_PRESUMIDO), 0
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
         WHERE vs.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND :ID_OBSERVACAO_LIVRO = 0
           AND :GERA_CREDITO_PRESUMIDO_C197 = 1
           AND vs.ALIQUOTA_CREDITO_PRESUMIDO > 0
           AND vs.VALOR_CREDITO_PRESUMIDO > 0
           AND vs.DATA_EMISSAO >= DATE '2019-03-01'
         GROUP BY vs.COD_AJUSTE_CREDITO_PRESUMIDO, vs.ALIQUOTA_CREDITO_PRESUMIDO
        UNION
        SELECT 5, 'C197', TRIM(ve.COD_AJUSTE_ICMS_DESONERADO), 'ICMS DESONERADO', NULL,
               SUM(ve.BASE_DESONERACAO_ICMS), ve.ALIQ_DESONERACAO_ICMS, SUM(ve.DESONERACAO_VALOR_ICMS), 0
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS ve
          JOIN KELVO_FIS.EMPRESA emp ON emp.CODIGO_EMPRESA = ve.CODIGO_EMPRESA
         WHERE ve.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND :ID_OBSERVACAO_LIVRO = 0
           AND emp.GERAR_REGISTRO_C197 = 1
           AND TRIM(ve.COD_AJUSTE_ICMS_DESONERADO) IS NOT NULL
           AND ve.ALIQ_DESONERACAO_ICMS > 0
           AND ve.DESONERACAO_VALOR_ICMS > 0
         GROUP BY ve.COD_AJUSTE_ICMS_DESONERADO, ve.ALIQ_DESONERACAO_ICMS
        UNION
        SELECT 6, 'C197', TRIM(vs.COD_AJUSTE_ICMS_DESONERADO), 'ICMS DESONERADO', NULL,
               SUM(vs.BASE_DESONERACAO_ICMS), vs.ALIQUOTA_DESONERACAO_ICMS, SUM(vs.VALOR_DESONERACAO_ICMS), 0
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
         WHERE vs.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND :ID_OBSERVACAO_LIVRO = 0
           AND TRIM(vs.COD_AJUSTE_ICMS_DESONERADO) IS NOT NULL
           AND vs.ALIQUOTA_DESONERACAO_ICMS > 0
           AND vs.VALOR_DESONERACAO_ICMS > 0
           AND vs.DATA_EMISSAO >= DATE '2019-03-01'
         GROUP BY vs.COD_AJUSTE_ICMS_DESONERADO, vs.ALIQUOTA_DESONERACAO_ICMS
        UNION
        SELECT 7, 'C197', TRIM(aj.COD_AJUSTE), SUBSTR(TRIM(aj.DECRICAO), 1, 255), NULL,
               SUM(NVL(aj.BASE_CALCULO_ICMS, 0)), SUM(NVL(aj.ALIQUOTA_ICMS, 0)), SUM(NVL(aj.VALOR_ICMS, 0)),
               SUM(NVL(aj.OUTROS_VALORES, 0))
          FROM KELVO_NFE.NOTA_FISCAL_AJUSTE aj
         WHERE aj.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND aj.ID_OBSERVACAO_LIVRO = :ID_OBSERVACAO_LIVRO
           AND :ID_OBSERVACAO_LIVRO > 0
           AND aj.TIPO_AJUSTE IN ('PC', 'EE')
         GROUP BY aj.COD_AJUSTE, aj.DECRICAO) a
 WHERE LENGTH(a.COD_AJ) = 10
 ORDER BY a.ORDEM, a.COD_AJ, a.COD_ITEM, a.ALIQUOTA
