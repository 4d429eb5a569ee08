-- Register C110, the note's own observation (register 0450's text): COD_INF the code 0450 gave
-- the text, the last six digits of the note's identifier, zero-padded, unless an earlier note of
-- the file ends in the same digits (fragment codigos_0450); the text with its line breaks as
-- blanks, trimmed, cut to 247. Valid notes only, outputs of model 65 left out (as 0450 declares
-- them). At most one row.
SELECT 'C110' REG,
       NVL(ci.COD_INF, LPAD(TO_CHAR(MOD(n.ID_NOTA_FISCAL, 1000000)), 6, '0')) COD_INF,
       SUBSTR(TRIM(REPLACE(REPLACE(n.OBSERVACOES, CHR(13), ' '), CHR(10), ' ')), 1, 247) TXT_COMPL
  FROM KELVO_NFE.NOTA_FISCAL n
  LEFT JOIN (/*@include codigos_0450*/) ci ON ci.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL
 WHERE n.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
   AND TRIM(n.OBSERVACOES) IS NOT NULL
   AND NVL(n.SITUACAO, 'A') NOT IN ('C', 'G', 'I')
   AND NOT (n.TIPO_DOCUMENTO = 1 AND NVL(n.MODELO, ' ') = '65')
