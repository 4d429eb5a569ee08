-- Register 0450, the notes' own texts: one line per note of fragment textos_0450 (a valid note
-- with an observation, or a valid entry note of C100 that lists documents of its own). COD_INF is
-- the last six digits of the note's identifier, zero-padded, unless an earlier note of the file
-- ends in the same digits (fragment codigos_0450): the code C110 names. The text is the trimmed
-- observation cut to 247, "NOTA SUPRIMENTOS REFERENCIADA" for a listing note without one. Ordered
-- by note.
SELECT '0450' REG,
       NVL(ci.COD_INF, LPAD(TO_CHAR(MOD(n.ID_NOTA_FISCAL, 1000000)), 6, '0')) COD_INF,
       NVL(SUBSTR(TRIM(n.OBSERVACOES), 1, 247), 'NOTA SUPRIMENTOS REFERENCIADA') TXT
  FROM KELVO_NFE.NOTA_FISCAL n
  LEFT JOIN (/*@include codigos_0450*/) ci ON ci.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL
 WHERE n.ID_NOTA_FISCAL IN (SELECT t.ID_NOTA_FISCAL FROM (/*@include textos_0450*/) t)
 ORDER BY n.ID_NOTA_FISCAL
