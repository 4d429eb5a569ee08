-- Register 0460, the book observations (KELVO_FIS.OBSERVACAO_LIVRO) of the period's valid notes
-- carried in C100, D100 or C800 (outputs of model 65 left out): COD_OBS the last six digits of
-- the observation's identifier, zero-padded (the code C195 and D195 name); the text with its line
-- breaks as blanks, trimmed, cut to 247; one line per code (the highest text), ordered by it.
SELECT '0460' REG,
       o.COD_OBS,
       MAX(o.TXT) TXT
  FROM (SELECT LPAD(TO_CHAR(MOD(ol.ID_OBSERVACAO_LIVRO, 1000000)), 6, '0') COD_OBS,
               SUBSTR(TRIM(REPLACE(REPLACE(ol.DESCRICAO, CHR(13), ' '), CHR(10), ' ')), 1, 247) TXT
          FROM KELVO_FIS.OBSERVACAO_LIVRO ol
         WHERE ol.ID_NOTA_FISCAL IN (SELECT p.ID_NOTA_FISCAL
                                       FROM (/*@include notas_validas*/) p
                                      WHERE p.REGISTRO_EFD IN ('C100', 'D100', 'C800'))
           AND TRIM(ol.DESCRICAO) IS NOT NULL) o
 GROUP BY o.COD_OBS
 ORDER BY o.COD_OBS
