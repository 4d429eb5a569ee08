-- Register D120, the freight of a valid output of model 07 (:ID_NOTA_FISCAL): one line per
-- distinct collection city, delivery city, plate and plate state of its freight records
-- (KELVO_PEC.FRETE_CTRC of the note), the cities as seven-digit IBGE codes, the plate trimmed and
-- cut to 7. Written after the note's D110 lines, under the last of them.
SELECT DISTINCT 'D120' REG,
       LPAD(TO_CHAR(f.IBGE_COLETA), 7, '0') COD_MUN_ORIG,
       LPAD(TO_CHAR(f.IBGE_ENTREGA), 7, '0') COD_MUN_DEST,
       SUBSTR(TRIM(f.PLACA), 1, 7) VEIC_ID,
       TRIM(f.UF_PLACA) UF_ID
  FROM (/*@include fretes_nota*/) f
  JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
 WHERE TRIM(n.MODELO) = '07'
 ORDER BY COD_MUN_ORIG, COD_MUN_DEST, VEIC_ID, UF_ID
