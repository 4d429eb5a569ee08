-- Register 0220, the units an item is used in besides its inventory unit :unidade_inventario: the
-- units of its material's lines (:codigo_material) that have a conversion in
-- KELVO_MAT.CONVERSAO_UNIDADE, and every unit of the item's own lines (:codigo_produto), in the
-- period's valid notes of the company and its twins whose items are listed (entries in C100,
-- C400, C500 and D500 by entry date, outputs also in D100 by issue date); and the units of the
-- item's lines in register 0200's other sources: the export lines of 1105, the fixed assets'
-- entry lines and the lines of the notes of C197 and D197 (a line without a product is the item
-- of its material). FAT_CONV is the
-- largest factor (1 when none), rounded to the six decimals the field holds; the bar code the
-- highest of the lines' GTIN (unless "SEM GTIN"), else the product's (unless the material's
-- pattern is "UI"). One line per unit, ordered by it. Each source is narrowed to the item by an
-- indexed column of the line (its product or material). Register 1400's lines are left out: their
-- code is the category's DIPAM code, no column narrows them to one item, and reading them whole
-- for every item doubled the time of a file of 100,000 documents.
SELECT '0220' REG,
       u.UNID UNID_CONV,
       ROUND(NVL(MAX(cv.FATOR_CONVERSAO), 1), 6) FAT_CONV,
       MAX(CASE WHEN TRIM(u.GTIN) IS NOT NULL AND UPPER(TRIM(u.GTIN)) <> 'SEM GTIN' THEN TRIM(u.GTIN)
                WHEN NVL(m.PADRAO_CODIGO_BARRA, ' ') <> 'UI' THEN TRIM(p.CODIGO_BARRA) END) COD_BARRA
  FROM (SELECT TRIM(i.UNIDADE_MEDIDA) UNID, i.GTIN
          FROM KELVO_NFE.ITEM_NOTA i
          JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = i.ID_NOTA_FISCAL
          JOIN KELVO_FIS.MODELO_DOCUMENTO_EFD md ON md.CODIGO = n.MODELO
         WHERE (i.CODIGO_MATERIAL = :codigo_material OR i.CODIGO_PRODUTO = :codigo_produto)
           AND n.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND n.GERAREGISTROITEM = 1
           AND NVL(n.SITUACAO, 'A') NOT IN ('C', 'G', 'I')
           AND ((n.TIPO_DOCUMENTO = 0 AND n.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
                 AND md.REGISTRO_EFD IN ('C100', 'C400', 'C500', 'D500'))
                OR (n.TIPO_DOCUMENTO = 1 AND n.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
                    AND md.REGISTRO_EFD IN ('C100', 'C400', 'C500', 'D100', 'D500')))
           AND TRIM(i.UNIDADE_MEDIDA) <> NVL(:unidade_inventario, ' ')
           AND (i.CODIGO_PRODUTO = :codigo_produto
                OR EXISTS (SELECT 1
                             FROM KELVO_MAT.CONVERSAO_UNIDADE c
                            WHERE c.CODIGO_MATERIAL = :codigo_material
                              AND TRIM(c.UNIDADE_MEDIDA_CONVERSAO) = TRIM(i.UNIDADE_MEDIDA)))
        UNION ALL
        SELECT TRIM(NVL(o.UNIDADE_MEDIDA, io.UNIDADE_MEDIDA)), io.GTIN
          FROM (SELECT ex.ID_ITEM_NOTA, ex.UNIDADE_MEDIDA
                  FROM (/*@include exportacao_periodo*/) ex
                 WHERE ex.CODIGO_PRODUTO = :codigo_produto
                UNION ALL
                SELECT ia.ID_ITEM_NOTA, ia.UNIDADE_MEDIDA
                  FROM KELVO_NFE.ITEM_NOTA ia
                  JOIN KELVO_MAT.ITEM_ENTRADA ie ON ie.ID_ITEM_NOTA = ia.ID_ITEM_NOTA
                 WHERE (ia.CODIGO_PRODUTO = :codigo_produto
                        OR (ia.CODIGO_PRODUTO IS NULL AND ia.CODIGO_MATERIAL = :codigo_material))
                   AND ie.SEQUENCIAL_ITEM_ENTRADA IN (SELECT b.SEQUENCIAL_ITEM_ENTRADA FROM (/*@include bens_do_periodo*/) b)
                UNION ALL
                SELECT i6.ID_ITEM_NOTA, NULL
                  FROM (/*@include itens_197*/) i6
                 WHERE i6.CODIGO_PRODUTO = :codigo_produto
                    OR (i6.CODIGO_PRODUTO IS NULL AND i6.CODIGO_MATERIAL = :codigo_material)) o
          JOIN KELVO_NFE.ITEM_NOTA io ON io.ID_ITEM_NOTA = o.ID_ITEM_NOTA
         WHERE TRIM(NVL(o.UNIDADE_MEDIDA, io.UNIDADE_MEDIDA)) <> NVL(:unidade_inventario, ' ')) u
  LEFT JOIN KELVO_MAT.CONVERSAO_UNIDADE cv ON cv.CODIGO_MATERIAL = :codigo_material
                                          AND TRIM(cv.UNIDADE_MEDIDA_CONVERSAO) = u.UNID
  LEFT JOIN KELVO_MAT.MATERIAL m ON m.CODIGO_MATERIAL = :codigo_material
  LEFT JOIN KELVO_VEN.PRODUTO p ON p.SEQUENCIAL_PRODUTO = (SELECT MIN(p2.SEQUENCIAL_PRODUTO)
                                                             FROM KELVO_VEN.PRODUTO p2
                                                            WHERE p2.CODIGO_PRODUTO = :codigo_produto)
 GROUP BY u.UNID
 ORDER BY u.UNID
