-- Register C195, the book observations of a valid note (register 0460's codes), ordered by their
-- complementary description, then by observation: the note's own observations, which
-- KELVO_NFE.NOTA_FISCAL_AJUSTE does not mark as an assessment adjustment ('PC' of the CAT 66 rule,
-- 'EE' of electricity), and one per adjustment observation of the note tied to an assessment.
-- COD_OBS the code 0460 gave the observation (its last six digits, zero-padded, unless an earlier
-- observation of the file ends in the same digits: fragment codigos_0460); the text with its line
-- breaks as blanks, trimmed, cut to 247. After the end marker: the note, the observation, the
-- complementary description ("MS70000002" for the FUNDERSUL text, "MS70000001" for a text with
-- "Dif. Aliquota no vr de", else "OUTROS") and ID_OBSERVACAO_FISCAL_AJUSTE (the observation for a
-- row tied to an assessment, else 0), which binds that row's C197 lines.
SELECT 'C195' REG,
       o.COD_OBS,
       o.TXT_COMPL,
       '#FIM#' FIM,
       o.ID_NOTA_FISCAL,
       o.ID_OBSERVACAO_LIVRO,
       o.DESC_COMPLEMENTAR,
       o.ID_OBSERVACAO_FISCAL_AJUSTE
  FROM (SELECT NVL(co.COD_OBS, LPAD(TO_CHAR(MOD(ol.ID_OBSERVACAO_LIVRO, 1000000)), 6, '0')) COD_OBS,
               SUBSTR(TRIM(REPLACE(REPLACE(ol.DESCRICAO, CHR(13), ' '), CHR(10), ' ')), 1, 247) TXT_COMPL,
               ol.ID_NOTA_FISCAL,
               ol.ID_OBSERVACAO_LIVRO,
               CASE WHEN TRIM(ol.DESCRICAO) = 'Recolhimento da contribuição destinada ao FUNDERSUL' THEN 'MS70000002'
                    WHEN INSTR(ol.DESCRICAO, 'Dif. Aliquota no vr de') > 0 THEN 'MS70000001'
                    ELSE 'OUTROS' END DESC_COMPLEMENTAR,
               CASE WHEN EXISTS (SELECT 1 FROM KELVO_NFE.NOTA_FISCAL_AJUSTE a
                                  WHERE a.ID_NOTA_FISCAL = ol.ID_NOTA_FISCAL AND a.ID_OBSERVACAO_LIVRO = ol.ID_OBSERVACAO_LIVRO
                                    AND a.TIPO_AJUSTE IN ('PC', 'EE') AND a.ID_APURACAO_ICMS IS NOT NULL)
                    THEN ol.ID_OBSERVACAO_LIVRO ELSE 0 END ID_OBSERVACAO_FISCAL_AJUSTE,
               CASE WHEN EXISTS (SELECT 1 FROM KELVO_NFE.NOTA_FISCAL_AJUSTE a
                                  WHERE a.ID_NOTA_FISCAL = ol.ID_NOTA_FISCAL AND a.ID_OBSERVACAO_LIVRO = ol.ID_OBSERVACAO_LIVRO
                                    AND a.TIPO_AJUSTE IN ('PC', 'EE') AND a.ID_APURACAO_ICMS IS NULL)
                    THEN 1 ELSE 0 END SEM_APURACAO
          FROM KELVO_FIS.OBSERVACAO_LIVRO ol
          JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = ol.ID_NOTA_FISCAL
          LEFT JOIN (/*@include codigos_0460*/) co ON co.ID_OBSERVACAO_LIVRO = ol.ID_OBSERVACAO_LIVRO
         WHERE ol.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND TRIM(ol.DESCRICAO) IS NOT NULL
           AND NVL(n.SITUACAO, 'A') NOT IN ('C', 'G', 'I')
           AND NOT (n.TIPO_DOCUMENTO = 1 AND NVL(n.MODELO, ' ') = '65')) o
 WHERE o.SEM_APURACAO = 0 OR o.ID_OBSERVACAO_FISCAL_AJUSTE > 0
 ORDER BY o.DESC_COMPLEMENTAR, o.ID_OBSERVACAO_LIVRO
