-- Register C420, the partial totalisers of the reduction :id_reducao_z, one per totaliser code,
-- ordered by code: COD_TOT_PAR the code cut to 7, VLR_ACUM_TOT the accumulated values summed and
-- truncated; NR_TOT the code's second character and DESCR_NR_TOT that character, " - " and the
-- totaliser's description, both blank for a totaliser without a tax burden.
SELECT 'C420' REG,
       SUBSTR(TRIM(t.CODIGO_TOTALIZADOR), 1, 7) COD_TOT_PAR,
       REPLACE(TO_CHAR(TRUNC(SUM(NVL(zi.VALOR_ACUMULADO, 0)), 2), 'FM9999999999999990.00'), '.', ',') VLR_ACUM_TOT,
       CASE WHEN MAX(NVL(t.POSSUI_CARGA_TRIBUTARIA, 0)) = 1 THEN SUBSTR(TRIM(t.CODIGO_TOTALIZADOR), 2, 1) END NR_TOT,
       CASE WHEN MAX(NVL(t.POSSUI_CARGA_TRIBUTARIA, 0)) = 1
            THEN SUBSTR(TRIM(t.CODIGO_TOTALIZADOR), 2, 1) || ' - ' || MAX(TRIM(t.DESCRICAO)) END DESCR_NR_TOT
  FROM KELVO_FIS.REDUCAO_Z_ITEM zi
  JOIN KELVO_FIS.TIPO_TOTALIZADOR_ECF t ON t.ID_TIPO_TOTALIZADOR_ECF = zi.ID_TIPO_TOTALIZADOR_ECF
 WHERE zi.ID_REDUCAO_Z = :id_reducao_z
 GROUP BY SUBSTR(TRIM(t.CODIGO_TOTALIZADOR), 1, 7), SUBSTR(TRIM(t.CODIGO_TOTALIZADOR), 2, 1)
 ORDER BY SUBSTR(TRIM(t.CODIGO_TOTALIZADOR), 1, 7)
