-- Register 0450, the notes' own observations: one line per valid entry or output note of the
-- period carried in C100, C500, D100 or D500 (outputs of model 65 left out) with an observation.
-- COD_INF is the last six digits of the note's identifier, zero-padded (the code C110 names);
-- the text is trimmed and cut to 247. Ordered by note.
SELECT '0450' REG,
       LPAD(TO_CHAR(MOD(n.ID_NOTA_FISCAL, 1000000)), 6, '0') COD_INF,
       SUBSTR(TRIM(n.OBSERVACOES), 1, 247) TXT
  FROM KELVO_NFE.NOTA_FISCAL n
 WHERE n.ID_NOTA_FISCAL IN (SELECT p.ID_NOTA_FISCAL
                              FROM (/*@include notas_validas*/) p
                             WHERE p.REGISTRO_EFD IN ('C100', 'C500', 'D100', 'D500'))
   AND TRIM(n.OBSERVACOES) IS NOT NULL
 ORDER BY n.ID_NOTA_FISCAL
