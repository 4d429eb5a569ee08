-- The start-of-run check of the fiscal-printer coupons: the period's outputs carried in C400 of
-- the company and its twins (fragment cupons_ecf) that name no equipment and whose series is the
-- series of no equipment (KELVO_FIN.PDV.SERIE_NOTA). No C400 line takes them; key 12 lists them
-- for the report. Ordered by note.
SELECT c.SEQUENCIAL_NOTA_SAIDA
  FROM (/*@include cupons_ecf*/) c
 WHERE c.SEQUENCIAL_PDV IS NULL
   AND NOT EXISTS (SELECT 1 FROM KELVO_FIN.PDV p WHERE TRIM(p.SERIE_NOTA) = TRIM(c.SERIE))
 ORDER BY c.SEQUENCIAL_NOTA_SAIDA
