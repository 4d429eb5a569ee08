-- Register C895, the book observations of a C860 line: those with a text of the valid coupons
-- carried in C800 of model :COD_MOD issued on :DATA_EMISSAO by the company :codigo_empresa and its
-- twins of profile B or C, from the SAT equipment :SAT_NUMERO_SERIE_EQUIPAMENTO (two equipments of
-- one day keep their own), one line per text with the latest observation and note, ordered by
-- code. COD_OBS the code 0460 gave that observation (fragment codigos_0460, else its last six
-- digits); the text with its line breaks as blanks, trimmed, cut to 247. After the end marker:
-- the note.
SELECT 'C895' REG,
       NVL(co.COD_OBS, LPAD(TO_CHAR(MOD(o.ID_OBSERVACAO_LIVRO, 1000000)), 6, '0')) COD_OBS,
       o.TXT_COMPL,
       '#FIM#' FIM,
       o.ID_NOTA_FISCAL
  FROM (SELECT SUBSTR(TRIM(REPLACE(REPLACE(ol.DESCRICAO, CHR(13), ' '), CHR(10), ' ')), 1, 247) TXT_COMPL,
               MAX(ol.ID_OBSERVACAO_LIVRO) ID_OBSERVACAO_LIVRO,
               MAX(n.ID_NOTA_FISCAL) ID_NOTA_FISCAL
          FROM KELVO_FIS.OBSERVACAO_LIVRO ol
          JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = ol.ID_NOTA_FISCAL
          JOIN KELVO_MAT.NOTA_SAIDA s ON s.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL
          LEFT JOIN KELVO_FIN.PDV p ON p.SEQUENCIAL_PDV = s.SEQUENCIAL_PDV
          JOIN KELVO_FIS.EMPRESA emp ON emp.CODIGO_EMPRESA = n.CODIGO_EMPRESA
         WHERE n.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND n.TIPO_DOCUMENTO = 1
           AND n.DATA_EMISSAO = :DATA_EMISSAO
           AND TRIM(n.MODELO) = :COD_MOD
           AND n.MODELO IN (SELECT m.CODIGO FROM KELVO_FIS.MODELO_DOCUMENTO_EFD m WHERE m.REGISTRO_EFD = 'C800')
           AND NVL(n.SITUACAO, 'A') NOT IN ('C', 'G', 'I')
           AND NVL(TRIM(emp.PERFIL_EFD), 'B') IN ('B', 'C')
           AND NVL(TRIM(p.SAT_NUMERO_SERIE_EQUIPAMENTO), '-') = NVL(:SAT_NUMERO_SERIE_EQUIPAMENTO, '-')
           AND TRIM(ol.DESCRICAO) IS NOT NULL
         GROUP BY SUBSTR(TRIM(REPLACE(REPLACE(ol.DESCRICAO, CHR(13), ' '), CHR(10), ' ')), 1, 247)) o
  LEFT JOIN (/*@include codigos_0460*/) co ON co.ID_OBSERVACAO_LIVRO = o.ID_OBSERVACAO_LIVRO
 ORDER BY NVL(co.COD_OBS, LPAD(TO_CHAR(MOD(o.ID_OBSERVACAO_LIVRO, 1000000)), 6, '0')), o.ID_OBSERVACAO_LIVRO
