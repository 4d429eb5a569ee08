-- Register C400, the fiscal printers that issued coupons in the period (fragment cupons_ecf: by
-- the note's own equipment, or by its series and a Z reduction of that day), ordered by
-- equipment. COD_MOD the equipment's model code, "2D" when it has none; ECF_MOD its model cut to
-- 20, ECF_FAB its serial cut to 21, ECF_CX its till cut to 3. After the fields: the equipment,
-- which binds its reductions.
SELECT 'C400' REG,
       NVL(TRIM(m.CODIGO), '2D') COD_MOD,
       SUBSTR(TRIM(p.MODELO), 1, 20) ECF_MOD,
       SUBSTR(TRIM(p.NUMERO_SERIE), 1, 21) ECF_FAB,
       SUBSTR(TRIM(p.CODIGO_PDV), 1, 3) ECF_CX,
       p.SEQUENCIAL_PDV
  FROM KELVO_FIN.PDV p
  LEFT JOIN KELVO_FIS.MODELO_DOCUMENTO_EFD m ON m.ID_MODELO_DOCUMENTO_EFD = p.ID_MODELO_DOCUMENTO_EFD
 WHERE p.SEQUENCIAL_PDV IN (SELECT c.SEQUENCIAL_PDV FROM (/*@include cupons_ecf*/) c)
 ORDER BY p.SEQUENCIAL_PDV
