-- Register C855, the book observations of the valid electronic coupon :ID_NOTA_FISCAL with a
-- text, as C195 gives a note's own (an observation KELVO_NFE.NOTA_FISCAL_AJUSTE marks as an
-- assessment adjustment, 'PC' or 'EE', left out), ordered by code. COD_OBS the code 0460 gave the
-- observation (fragment codigos_0460, else its last six digits); the text with its line breaks as
-- blanks, trimmed, cut to 247. After the end marker: the note.
SELECT 'C855' REG,
       o.COD_OBS,
       o.TXT_COMPL,
       '#FIM#' FIM,
       o.ID_NOTA_FISCAL
  FROM (SELECT NVL(co.COD_OBS, LPAD(TO_CHAR(MOD(ol.ID_OBSERVACAO_LIVRO, 1000000)), 6, '0')) COD_OBS,
               SUBSTR(TRIM(REPLACE(REPLACE(ol.DESCRICAO, CHR(13), ' '), CHR(10), ' ')), 1, 247) TXT_COMPL,
               ol.ID_NOTA_FISCAL,
               ol.ID_OBSERVACAO_LIVRO
          FROM KELVO_FIS.OBSERVACAO_LIVRO ol
          JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = ol.ID_NOTA_FISCAL
          LEFT JOIN (/*@include codigos_0460*/) co ON co.ID_OBSERVACAO_LIVRO = ol.ID_OBSERVACAO_LIVRO
         WHERE ol.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND TRIM(ol.DESCRICAO) IS NOT NULL
           AND NVL(n.SITUACAO, 'A') NOT IN ('C', 'G', 'I')
           AND NOT EXISTS (SELECT 1 FROM KELVO_NFE.NOTA_FISCAL_AJUSTE a
                            WHERE a.ID_NOTA_FISCAL = ol.ID_NOTA_FISCAL AND a.ID_OBSERVACAO_LIVRO = ol.ID_OBSERVACAO_LIVRO
                              AND a.TIPO_AJUSTE IN ('PC', 'EE'))) o
 ORDER BY o.COD_OBS, o.ID_OBSERVACAO_LIVRO
