-- Register K220, the items turned into other items in the period by the company and its twins,
-- from five sources: entry lines composed into another product (the line's product into the
-- composed product, the quantity of the line's stock entry, on the entry day); stock entries that
-- adjust a slaughter lot's raw material (the material left into the material entered, the entered
-- quantity, on the movement's day: the only source of material items); lots shipped for an order
-- item (the lot's product into the item's product, the lot's weight, on the shipping day);
-- reclassification orders ('C', the order's product into each item's product, the item's lots'
-- weight, on the programming day); closed product transformations (the product into each
-- destination, its weight, on the closing day). The destination's EFD item type is 00 to 05 or 10;
-- origin and destination differ. Ordered by day and origin.
SELECT 'K220' REG,
       TO_CHAR(x.DIA, 'DDMMYYYY') DT_MOV,
       x.COD_ITEM_ORI,
       x.COD_ITEM_DEST,
       REPLACE(TO_CHAR(TRUNC(x.QTD, 3), 'FM9999999999999990.000'), '.', ',') QTD_ORI,
       REPLACE(TO_CHAR(TRUNC(x.QTD, 3), 'FM9999999999999990.000'), '.', ',') QTD_DEST,
       x.CODIGO_MATERIAL_ORI,
       x.CODIGO_MATERIAL_DEST,
       x.UNIDADE_ORI,
       CASE WHEN x.TIPO_MATERIAL = 'M' THEN md.CODIGO_UNIDADE_MEDIDA ELSE x.UNIDADE_DEST END UNIDADE_DEST,
       x.TIPO_MATERIAL
  FROM (SELECT TRUNC(n.DATA_SAIDA_ENTRADA) DIA,
               SUBSTR(TRIM(po.CODIGO_PRODUTO), 1, 60) COD_ITEM_ORI,
               SUBSTR(TRIM(pd.CODIGO_PRODUTO), 1, 60) COD_ITEM_DEST,
               (SELECT SUM(ce.QUANTIDADE) FROM KELVO_MAT.CONTA_CORRENTE_ESTOQUE ce
                 WHERE ce.SEQUENCIAL_ITEM_ENTRADA = ie.SEQUENCIAL_ITEM_ENTRADA) QTD,
               po.CODIGO_MATERIAL CODIGO_MATERIAL_ORI,
               pd.CODIGO_MATERIAL CODIGO_MATERIAL_DEST,
               po.CODIGO_UNIDADE_MEDIDA UNIDADE_ORI,
               pd.CODIGO_UNIDADE_MEDIDA UNIDADE_DEST,
               'P' TIPO_MATERIAL
          FROM KELVO_MAT.ITEM_ENTRADA_COMPOSTO c
          JOIN KELVO_MAT.ITEM_ENTRADA ie ON ie.SEQUENCIAL_ITEM_ENTRADA = c.SEQUENCIAL_ITEM_ENTRADA
          JOIN KELVO_MAT.NOTA_ENTRADA ne ON ne.SEQUENCIAL_NOTA_ENTRADA = ie.SEQUENCIAL_NOTA_ENTRADA
          JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = ne.ID_NOTA_FISCAL
          JOIN KELVO_VEN.PRODUTO po ON po.SEQUENCIAL_PRODUTO = (SELECT MIN(p1.SEQUENCIAL_PRODUTO) FROM KELVO_VEN.PRODUTO p1
                                                                WHERE p1.CODIGO_MATERIAL = ie.CODIGO_MATERIAL
                                                                  AND NVL(p1.PRINCIPAL, 1) = 1)
          JOIN KELVO_VEN.PRODUTO pd ON pd.SEQUENCIAL_PRODUTO = c.SEQUENCIAL_PRODUTO
         WHERE n.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND TRUNC(n.DATA_SAIDA_ENTRADA) BETWEEN :data_inicial AND :data_final
        UNION ALL
        SELECT TRUNC(ce.DATA_MOVIMENTO),
               'M' || TO_CHAR(ce.CODIGO_MATERIAL_ORIGEM),
               'M' || TO_CHAR(ce.CODIGO_MATERIAL),
               ce.QUANTIDADE,
               ce.CODIGO_MATERIAL_ORIGEM,
               ce.CODIGO_MATERIAL,
               (SELECT mo.CODIGO_UNIDADE_MEDIDA FROM KELVO_MAT.MATERIAL mo WHERE mo.CODIGO_MATERIAL = ce.CODIGO_MATERIAL_ORIGEM),
               NULL,
               'M'
          FROM KELVO_MAT.CONTA_CORRENTE_ESTOQUE ce
         WHERE ce.ID_LOTE_ABATE IS NOT NULL
           AND ce.CODIGO_MATERIAL_ORIGEM IS NOT NULL
           AND ce.QUANTIDADE > 0
           AND ce.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND TRUNC(ce.DATA_MOVIMENTO) BETWEEN :data_inicial AND :data_final
        UNION ALL
        SELECT TRUNC(ipl.DATA_EMBARQUE),
               SUBSTR(TRIM(po.CODIGO_PRODUTO), 1, 60),
               SUBSTR(TRIM(pd.CODIGO_PRODUTO), 1, 60),
               ipl.PESO,
               po.CODIGO_MATERIAL,
               pd.CODIGO_MATERIAL,
               po.CODIGO_UNIDADE_MEDIDA,
               pd.CODIGO_UNIDADE_MEDIDA,
               'P'
          FROM KELVO_VEN.ITEM_PEDIDO_LOTE ipl
          JOIN KELVO_VEN.ITEM_PEDIDO ip ON ip.ID_ITEM_PEDIDO = ipl.ID_ITEM_PEDIDO
          JOIN KELVO_PCP.LOTE_ENTRADA l ON l.ID_LOTE_ENTRADA = ipl.ID_LOTE_ENTRADA
          JOIN KELVO_PCP.TABELA_PCP t ON t.ID_TABELA_PCP = l.ID_TABELA_PCP
          JOIN KELVO_PCP.LINHA_PRODUCAO lp ON lp.ID_LINHA_PRODUCAO = t.ID_LINHA_PRODUCAO
          JOIN KELVO_VEN.PRODUTO po ON po.SEQUENCIAL_PRODUTO = l.SEQUENCIAL_PRODUTO
          JOIN KELVO_VEN.PRODUTO pd ON pd.SEQUENCIAL_PRODUTO = ip.SEQUENCIAL_PRODUTO
         WHERE lp.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND TRUNC(ipl.DATA_EMBARQUE) BETWEEN :data_inicial AND :data_final
        UNION ALL
        SELECT TRUNC(t.DATA_PROGRAMACAO),
               SUBSTR(TRIM(po.CODIGO_PRODUTO), 1, 60),
               SUBSTR(TRIM(pd.CODIGO_PRODUTO), 1, 60),
               (SELECT SUM(l.PESO) FROM KELVO_PCP.LOTE_ENTRADA l
                 WHERE l.ID_TABELA_PCP = t.ID_TABELA_PCP AND l.SEQUENCIAL_PRODUTO = i.SEQUENCIAL_PRODUTO),
               po.CODIGO_MATERIAL,
               pd.CODIGO_MATERIAL,
               po.CODIGO_UNIDADE_MEDIDA,
               pd.CODIGO_UNIDADE_MEDIDA,
               'P'
          FROM KELVO_PCP.TABELA_PCP t
          JOIN KELVO_PCP.ITEM_TABELA_PCP i ON i.ID_TABELA_PCP = t.ID_TABELA_PCP
          JOIN KELVO_PCP.LINHA_PRODUCAO lp ON lp.ID_LINHA_PRODUCAO = t.ID_LINHA_PRODUCAO
          JOIN KELVO_VEN.PRODUTO po ON po.SEQUENCIAL_PRODUTO = t.SEQUENCIAL_PRODUTO
          JOIN KELVO_VEN.PRODUTO pd ON pd.SEQUENCIAL_PRODUTO = i.SEQUENCIAL_PRODUTO
         WHERE t.OPERACAO = 'C'
           AND lp.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND TRUNC(t.DATA_PROGRAMACAO) BETWEEN :data_inicial AND :data_final
        UNION ALL
        SELECT TRUNC(tp.DATA_ENCERRAMENTO),
               SUBSTR(TRIM(po.CODIGO_PRODUTO), 1, 60),
               SUBSTR(TRIM(pd.CODIGO_PRODUTO), 1, 60),
               ti.PESO,
               po.CODIGO_MATERIAL,
               pd.CODIGO_MATERIAL,
               po.CODIGO_UNIDADE_MEDIDA,
               pd.CODIGO_UNIDADE_MEDIDA,
               'P'
          FROM KELVO_PCP.TRANSFORMACAO_PRODUTO tp
          JOIN KELVO_PCP.TRANSFORMACAO_PRODUTO_ITEM ti ON ti.ID_TRANSFORMACAO_PRODUTO = tp.ID_TRANSFORMACAO_PRODUTO
          JOIN KELVO_VEN.PRODUTO po ON po.SEQUENCIAL_PRODUTO = tp.SEQUENCIAL_PRODUTO
          JOIN KELVO_VEN.PRODUTO pd ON pd.SEQUENCIAL_PRODUTO = ti.SEQUENCIAL_PRODUTO
         WHERE tp.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND TRUNC(tp.DATA_ENCERRAMENTO) BETWEEN :data_inicial AND :data_final) x
  JOIN KELVO_MAT.MATERIAL md ON md.CODIGO_MATERIAL = x.CODIGO_MATERIAL_DEST
  JOIN KELVO_FIS.TIPO_ITEM_EFD td ON td.ID_TIPO_ITEM_EFD = md.ID_TIPO_ITEM_EFD
 WHERE td.CODIGO_TIPO_EFD IN ('00', '01', '02', '03', '04', '05', '10')
   AND x.COD_ITEM_ORI <> x.COD_ITEM_DEST
   AND x.QTD > 0
 ORDER BY x.DIA, x.COD_ITEM_ORI, x.COD_ITEM_DEST
