-- Register D162, the goods notes that the freight records (KELVO_PEC.FRETE_CTRC) of a valid output
-- (:ID_NOTA_FISCAL) carry, one line per carried note, ordered by it: its model, series, number
-- and issue date, its total and goods total truncated, its volumes as a whole number and its gross
-- and net weights on two decimals. Written after the note's D160 lines, under the last of them.
-- After the fields: the carried note's sequence and identifier.
SELECT 'D162' REG,
       TRIM(c.MODELO) COD_MOD,
       SUBSTR(TRIM(c.SERIE), 1, 4) SER,
       SUBSTR(TO_CHAR(c.NUMERO_DOCUMENTO), 1, 9) NUM_DOC,
       TO_CHAR(c.DATA_EMISSAO, 'DDMMYYYY') DT_DOC,
       REPLACE(TO_CHAR(TRUNC(NVL(c.VALOR_TOTAL, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_DOC,
       REPLACE(TO_CHAR(TRUNC(NVL(c.TOTAL_PRODUTOS, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_MERC,
       TO_CHAR(TRUNC(NVL(c.QUANTIDADE_VOLUMES, 0))) QTD_VOL,
       REPLACE(TO_CHAR(TRUNC(NVL(c.PESO_BRUTO, 0), 2), 'FM9999999999999990.00'), '.', ',') PESO_BRT,
       REPLACE(TO_CHAR(TRUNC(NVL(c.PESO_LIQUIDO, 0), 2), 'FM9999999999999990.00'), '.', ',') PESO_LIQ,
       sc.SEQUENCIAL_NOTA_SAIDA SEQUENCIAL_NOTA,
       c.ID_NOTA_FISCAL
  FROM (/*@include fretes_nota*/) f
  JOIN KELVO_MAT.NOTA_SAIDA sc ON sc.SEQUENCIAL_NOTA_SAIDA = f.SEQUENCIAL_NOTA_SAIDA
  JOIN KELVO_NFE.NOTA_FISCAL c ON c.ID_NOTA_FISCAL = sc.ID_NOTA_FISCAL
 GROUP BY c.ID_NOTA_FISCAL, c.MODELO, c.SERIE, c.NUMERO_DOCUMENTO, c.DATA_EMISSAO, c.VALOR_TOTAL, c.TOTAL_PRODUTOS,
          c.QUANTIDADE_VOLUMES, c.PESO_BRUTO, c.PESO_LIQUIDO, sc.SEQUENCIAL_NOTA_SAIDA
 ORDER BY c.ID_NOTA_FISCAL
