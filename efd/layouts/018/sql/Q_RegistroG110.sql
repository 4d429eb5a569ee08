-- Register G110, the ICMS credit of the fixed assets: one row when the company and its twins have
-- credit instalments (KELVO_FIS.CONTA_CORRENTE_CIAP) in the period of assets not written off
-- before it, none otherwise. Block 0 opens it and writes 0300 to 0600 only when it has its row;
-- block G writes its line, SALDO_IN_ICMS and SOM_PARC taken from the first G125 row. VL_TRIB_EXP
-- sums over the period's valid exit items carried in C100, C400, C500, D100 or D500 the ICMS base
-- of an item with ICMS whose category's sub-operation is not 'exp', and the item total of the
-- first item of a note whose sub-operation is 'exp' (an item without sub-operation counts 0);
-- VL_TOTAL sums their item totals; IND_PER_SAI is the ratio to four decimals, 0 when the total is
-- 0 or there is none; ICMS_APROP the period's instalments times the ratio, two decimals.
SELECT 'G110' REG,
       TO_CHAR(:data_inicial, 'DDMMYYYY') DT_INI,
       TO_CHAR(:data_final, 'DDMMYYYY') DT_FIN,
       NULL SALDO_IN_ICMS,
       NULL SOM_PARC,
       REPLACE(TO_CHAR(ROUND(NVL(s.TRIB, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_TRIB_EXP,
       REPLACE(TO_CHAR(ROUND(NVL(s.TOTAL, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_TOTAL,
       REPLACE(TO_CHAR(NVL(ROUND(s.TRIB / NULLIF(s.TOTAL, 0), 4), 0), 'FM9999999990.0000'), '.', ',') IND_PER_SAI,
       REPLACE(TO_CHAR(ROUND(NVL(c.PARCELAS, 0) * NVL(ROUND(s.TRIB / NULLIF(s.TOTAL, 0), 4), 0), 2),
                       'FM9999999999999990.00'), '.', ',') ICMS_APROP,
       '0,00' SOM_ICMS_OC
  FROM (SELECT COUNT(*) N, SUM(cc.VALOR) PARCELAS
          FROM KELVO_FIS.CONTA_CORRENTE_CIAP cc
          JOIN KELVO_FIS.BEM b ON b.ID_BEM = cc.ID_BEM
         WHERE b.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND (b.DATA_BAIXA IS NULL OR b.DATA_BAIXA >= :data_inicial)
           AND cc.DATA_REFERENCIA BETWEEN :data_inicial AND :data_final) c,
       (SELECT SUM(CASE WHEN cp.SUB_OPERACAO IS NULL THEN 0
                        WHEN cp.SUB_OPERACAO = 'exp' THEN
                            CASE WHEN vs.ID_ITEM_NOTA = (SELECT MIN(i.ID_ITEM_NOTA)
                                                           FROM KELVO_NFE.ITEM_NOTA i
                                                          WHERE i.ID_NOTA_FISCAL = vs.ID_NOTA_FISCAL)
                                 THEN NVL(vs.TOTAL_ITEM, 0) ELSE 0 END
                        WHEN NVL(vs.VALOR_ICMS, 0) > 0 THEN NVL(vs.BASE_CALCULO_ICMS, 0)
                        ELSE 0 END) TRIB,
               SUM(NVL(vs.TOTAL_ITEM, 0)) TOTAL
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
          LEFT JOIN KELVO_VEN.CATEGORIA_PEDIDO cp ON cp.SEQUENCIAL_CATEGORIA_PEDIDO = vs.CATEGORIA
         WHERE vs.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND vs.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
           AND NVL(vs.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
           AND vs.REGISTRO_EFD IN ('C100', 'C400', 'C500', 'D100', 'D500')) s
 WHERE c.N > 0
