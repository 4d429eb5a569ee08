-- Register C120, the import declarations of an import entry: the note's lines of an import
-- (IMPORTACAO 1) with PIS or COFINS, one row per declaration type and number, ordered by them:
-- COD_DOC_IMP the type (0 when none), the number, PIS and COFINS summed and truncated, the
-- drawback act.
SELECT 'C120' REG,
       TO_CHAR(NVL(i.TIPO_DI, 0)) COD_DOC_IMP,
       SUBSTR(TRIM(i.NUMERO_DI), 1, 15) NUM_DOC_IMP,
       REPLACE(TO_CHAR(TRUNC(SUM(NVL(i.VALOR_PIS, 0)), 2), 'FM9999999999999990.00'), '.', ',') PIS_IMP,
       REPLACE(TO_CHAR(TRUNC(SUM(NVL(i.VALOR_COFINS, 0)), 2), 'FM9999999999999990.00'), '.', ',') COFINS_IMP,
       SUBSTR(MAX(TRIM(i.NUMERO_ACDRAW)), 1, 20) NUM_ACDRAW
  FROM KELVO_NFE.NOTA_FISCAL n
  JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL
 WHERE n.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
   AND n.TIPO_DOCUMENTO = 0
   AND i.IMPORTACAO = 1
   AND NVL(i.VALOR_PIS, 0) + NVL(i.VALOR_COFINS, 0) > 0
 GROUP BY NVL(i.TIPO_DI, 0), i.NUMERO_DI
 ORDER BY NVL(i.TIPO_DI, 0), i.NUMERO_DI
