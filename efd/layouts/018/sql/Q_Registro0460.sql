-- Register 0460, the book observations (KELVO_FIS.OBSERVACAO_LIVRO) of the period's valid notes
-- carried in C100, D100 or C800 (outputs of model 65 left out; fragment textos_0460): COD_OBS the
-- last six digits of the observation's identifier, zero-padded, unless an earlier observation of
-- the file ends in the same digits (fragment codigos_0460): the code C195 and D195 name. The text
-- with its line breaks as blanks, trimmed, cut to 247; one line per code, ordered by it.
SELECT '0460' REG,
       o.COD_OBS,
       MAX(o.TXT) TXT
  FROM (SELECT NVL(co.COD_OBS, LPAD(TO_CHAR(MOD(ol.ID_OBSERVACAO_LIVRO, 1000000)), 6, '0')) COD_OBS,
               SUBSTR(TRIM(REPLACE(REPLACE(ol.DESCRICAO, CHR(13), ' '), CHR(10), ' ')), 1, 247) TXT
          FROM KELVO_FIS.OBSERVACAO_LIVRO ol
          LEFT JOIN (/*@include codigos_0460*/) co ON co.ID_OBSERVACAO_LIVRO = ol.ID_OBSERVACAO_LIVRO
         WHERE ol.ID_OBSERVACAO_LIVRO IN (SELECT t.ID_OBSERVACAO_LIVRO FROM (/*@include textos_0460*/) t)) o
 GROUP BY o.COD_OBS
 ORDER BY o.COD_OBS
