-- Register D195, the book observations of a valid transport document (:ID_NOTA_FISCAL, register
-- 0460's codes), ordered by observation: the note's own observations with a text and the
-- observations its CAT 66 adjustments (KELVO_NFE.NOTA_FISCAL_AJUSTE of type 'PC') name, each
-- once even when it is both. COD_OBS the code 0460 gave the observation (its last six digits,
-- zero-padded, unless an earlier observation of the file ends in the same digits: fragment
-- codigos_0460); the text with its line breaks as blanks, trimmed, cut to 247. After the end
-- marker: the note and the observation, which bind the line's D197. The note's observations
-- lead, joined in that order, so that a run reads only the note's rows.
SELECT 'D195' REG,
       NVL(co.COD_OBS, LPAD(TO_CHAR(MOD(ol.ID_OBSERVACAO_LIVRO, 1000000)), 6, '0')) COD_OBS,
       SUBSTR(TRIM(REPLACE(REPLACE(ol.DESCRICAO, CHR(13), ' '), CHR(10), ' ')), 1, 247) TXT_COMPL,
       '#FIM#' FIM,
       n.ID_NOTA_FISCAL,
       ol.ID_OBSERVACAO_LIVRO
  FROM (SELECT o.ID_OBSERVACAO_LIVRO
          FROM KELVO_FIS.OBSERVACAO_LIVRO o
         WHERE o.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
        UNION
        SELECT a.ID_OBSERVACAO_LIVRO
          FROM KELVO_NFE.NOTA_FISCAL_AJUSTE a
         WHERE a.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND a.TIPO_AJUSTE = 'PC') x
  CROSS JOIN KELVO_FIS.OBSERVACAO_LIVRO ol
  CROSS JOIN KELVO_NFE.NOTA_FISCAL n
  LEFT JOIN (/*@include codigos_0460*/) co ON co.ID_OBSERVACAO_LIVRO = ol.ID_OBSERVACAO_LIVRO
 WHERE ol.ID_OBSERVACAO_LIVRO = x.ID_OBSERVACAO_LIVRO
   AND n.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
   AND NVL(n.SITUACAO, 'A') NOT IN ('C', 'G', 'I')
   AND TRIM(ol.DESCRICAO) IS NOT NULL
 ORDER BY ol.ID_OBSERVACAO_LIVRO
