-- CR05 of the older writer: as the current one's, with no credit carried from the previous period.
SELECT TRIM(REPLACE(REPLACE(e.INSCRICAO_ESTADUAL, '.', ''), '-', '')) IE,
       REPLACE(REPLACE(REPLACE(TRIM(e.CGC), '.', ''), '-', ''), '/', '') CGC,
       REPLACE(REPLACE(REPLACE(TRIM(e.CGC), '.', ''), '-', ''), '/', '') ORIGEMSOFTWARE,
       0 SALDOCREDPERIODOANT
  FROM KELVO_FIS.EMPRESA e
 WHERE e.CODIGO_EMPRESA = :codigo_empresa
