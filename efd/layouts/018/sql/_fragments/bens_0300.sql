-- The fixed assets register 0300 lists: those of the period (fragment bens_do_periodo) and the
-- principal assets of such components (KELVO_FIS.BEM_AGREGADO).
SELECT p.ID_BEM
  FROM (/*@include bens_do_periodo*/) p
UNION
SELECT ba.ID_BEM
  FROM KELVO_FIS.BEM_AGREGADO ba
 WHERE ba.ID_AGREGADO IN (SELECT p.ID_BEM FROM (/*@include bens_do_periodo*/) p)
