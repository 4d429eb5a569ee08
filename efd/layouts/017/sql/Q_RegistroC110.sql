-- Register C110, the note's own text (register 0450's): for a note of fragment textos_0450 (a
-- valid note with an observation, or a valid entry note that lists documents of its own). COD_INF
-- the code 0450 gave the text (fragment codigos_0450, else the last six digits of the note's
-- identifier, zero-padded); the text with its line breaks as blanks, trimmed, cut to 247, or
-- "NOTA SUPRIMENTOS REFERENCIADA" for a listing note without an observation. At most one row.
SELECT 'C110' REG,
       NVL(ci.COD_INF, LPAD(TO_CHAR(MOD(n.ID_NOTA_FISCAL, 1000000)), 6, '0')) COD_INF,
       NVL(SUBSTR(TRIM(REPLACE(REPLACE(n.OBSERVACOES, CHR(13), ' '), CHR(10), ' ')), 1, 247),
           'NOTA SUPRIMENTOS REFERENCIADA') TXT_COMPL
  FROM KELVO_NFE.NOTA_FISCAL n
  LEFT JOIN (/*@include codigos_0450*/) ci ON ci.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL
 WHERE n.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
   AND NVL(n.SITUACAO, 'A') NOT IN ('C', 'G', 'I')
   AND NOT (n.TIPO_DOCUMENTO = 1 AND NVL(n.MODELO, ' ') = '65')
   AND (TRIM(n.OBSERVACOES) IS NOT NULL
        OR (n.TIPO_DOCUMENTO = 0
            AND n.ID_NOTA_FISCAL IN (SELECT l.ID_NOTA_FISCAL FROM (/*@include documentos_listados*/) l)))
