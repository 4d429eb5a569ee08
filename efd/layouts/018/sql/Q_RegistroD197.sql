-- Register D197, the document adjustments of a valid transport document (:ID_NOTA_FISCAL), one
-- line per source row. Under the note's first D195 line (:PRIMEIRA 'S') the note's own lines:
--   1 the rate differential of entry lines (companies with GERAR_REGISTRO_D197 1): the note's code
--     when it has the table's 10 characters, else the entry category's; COD_ITEM the product code,
--     else "M" and the material code, blank for a line with neither (0200 declares no item for it); VL_BC_ICMS and ALIQ_ICMS the differential's; its value in
--     VL_ICMS when the company's CONS_DIF_ALIQUOTA_D197 is 'I', in VL_OUTROS when it is 'O';
--   2 FUNDERSUL of output lines issued from 1 March 2019: code "SP90090104", the value in VL_ICMS.
-- Under every D195 line, the CAT 66 adjustments (type 'PC') of the note that name its observation
-- (:ID_OBSERVACAO_LIVRO), summed per code and description, COD_ITEM blank. Amounts truncated. A
-- row whose code has not exactly the 10 characters of the adjustment table is left out
-- (Q_ValidaRegistroD197 reports its note). Ordered by branch, code, item, line.
SELECT a.REG, a.COD_AJ, a.DESCR_COMPL_AJ, a.COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(a.BASE, 2), 'FM9999999999999990.00'), '.', ',') VL_BC_ICMS,
       REPLACE(TO_CHAR(TRUNC(a.ALIQUOTA, 2), 'FM990.00'), '.', ',') ALIQ_ICMS,
       REPLACE(TO_CHAR(TRUNC(a.ICMS, 2), 'FM9999999999999990.00'), '.', ',') VL_ICMS,
       REPLACE(TO_CHAR(TRUNC(a.OUTROS, 2), 'FM9999999999999990.00'), '.', ',') VL_OUTROS
  FROM (SELECT 1 ORDEM, ve.ID_ITEM_NOTA LINHA, 'D197' REG,
               CASE WHEN LENGTH(TRIM(ve.COD_AJUSTE_DIFAL)) = 10 THEN TRIM(ve.COD_AJUSTE_DIFAL)
                    ELSE TRIM(c.CODIGO_AJUSTE_DIF_ALIQUOTA) END COD_AJ,
               NULL DESCR_COMPL_AJ,
               NVL(TRIM(ve.CODIGO_PRODUTO), CASE WHEN ve.CODIGO_MATERIAL IS NOT NULL THEN 'M' || TO_CHAR(ve.CODIGO_MATERIAL) END) COD_ITEM,
               ve.BASE_CALCULO_ICMS_DIFERENCIAL BASE, ve.ALIQUOTA_ICMS_DIFERENCIAL ALIQUOTA,
               CASE WHEN emp.CONS_DIF_ALIQUOTA_D197 = 'I' THEN ve.VALOR_ICMS_DIFERENCIAL ELSE 0 END ICMS,
               CASE WHEN emp.CONS_DIF_ALIQUOTA_D197 = 'O' THEN ve.VALOR_ICMS_DIFERENCIAL ELSE 0 END OUTROS
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS ve
          JOIN KELVO_FIS.EMPRESA emp ON emp.CODIGO_EMPRESA = ve.CODIGO_EMPRESA
          LEFT JOIN KELVO_MAT.CATEGORIA_NOTA_ENTRADA c ON c.SEQUENCIAL_CATEGORIA_ENTRADA = ve.CATEGORIA
         WHERE ve.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND :PRIMEIRA = 'S'
           AND emp.GERAR_REGISTRO_D197 = 1
           AND ve.DIFERENCIAL_ALIQUOTA_ICMS > 0
           AND NVL(ve.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
        UNION ALL
        SELECT 2, vs.ID_ITEM_NOTA, 'D197', 'SP90090104', NULL,
               NVL(TRIM(vs.CODIGO_PRODUTO), CASE WHEN vs.CODIGO_MATERIAL IS NOT NULL THEN 'M' || TO_CHAR(vs.CODIGO_MATERIAL) END),
               0, 0, vs.VALOR_FUNDERSUL, 0
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
         WHERE vs.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND :PRIMEIRA = 'S'
           AND vs.VALOR_FUNDERSUL > 0
           AND vs.DATA_EMISSAO >= DATE '2019-03-01'
           AND NVL(vs.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
        UNION ALL
        SELECT 3, 0, 'D197', TRIM(aj.COD_AJUSTE), SUBSTR(TRIM(aj.DECRICAO), 1, 255), NULL,
               SUM(NVL(aj.BASE_CALCULO_ICMS, 0)), SUM(NVL(aj.ALIQUOTA_ICMS, 0)), SUM(NVL(aj.VALOR_ICMS, 0)),
               SUM(NVL(aj.OUTROS_VALORES, 0))
          FROM KELVO_NFE.NOTA_FISCAL_AJUSTE aj
         WHERE aj.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND aj.ID_OBSERVACAO_LIVRO = :ID_OBSERVACAO_LIVRO
           AND aj.TIPO_AJUSTE = 'PC'
         GROUP BY aj.COD_AJUSTE, aj.DECRICAO) a
 WHERE LENGTH(a.COD_AJ) = 10
 ORDER BY a.ORDEM, a.COD_AJ, a.COD_ITEM, a.LINHA
