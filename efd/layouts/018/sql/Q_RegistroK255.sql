-- Register K255, the materials the processing of the K250 line consumed: the returned materials
-- (retornos_beneficiamento) of the orders not joint closed on the K250 day (:data_consumo) that
-- produced the K250 product (:codigo_produto), per material, with the summed quantity. The
-- substitute: the highest product code of a material of the product's technical sheets for which
-- this material is a registered substitute, empty when none.
SELECT 'K255' REG,
       TO_CHAR(:data_consumo, 'DDMMYYYY') DT_CONS,
       r.COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(SUM(r.QUANTIDADE), 3), 'FM9999999999999990.000'), '.', ',') QTD,
       (SELECT MAX(SUBSTR(TRIM(ps.CODIGO_PRODUTO), 1, 60))
          FROM KELVO_PCP.FICHA_TECNICA ft
          JOIN KELVO_VEN.PRODUTO pf ON pf.SEQUENCIAL_PRODUTO = ft.SEQUENCIAL_PRODUTO
          JOIN KELVO_PCP.FICHA_TECNICA_ITEM fi ON fi.ID_FICHA_TECNICA = ft.ID_FICHA_TECNICA
          JOIN KELVO_PCP.FICHA_TECNICA_ITEM_SUB fs ON fs.ID_FICHA_TECNICA_ITEM = fi.ID_FICHA_TECNICA_ITEM
          JOIN KELVO_VEN.PRODUTO ps ON ps.CODIGO_MATERIAL = fi.CODIGO_MATERIAL
         WHERE TRIM(pf.CODIGO_PRODUTO) = :codigo_produto
           AND fs.CODIGO_MATERIAL = r.CODIGO_MATERIAL) COD_INS_SUBST,
       r.CODIGO_MATERIAL,
       r.TIPO_MATERIAL,
       r.CODIGO_UNIDADE_MEDIDA
  FROM (/*@include retornos_beneficiamento*/) r
 WHERE r.PRODUCAO_CONJUNTA = 0
   AND EXISTS (SELECT 1 FROM KELVO_PCP.ITEM_TABELA_PCP i
                 JOIN KELVO_VEN.PRODUTO pi ON pi.SEQUENCIAL_PRODUTO = i.SEQUENCIAL_PRODUTO
                WHERE i.ID_TABELA_PCP = r.ID_TABELA_PCP
                  AND TRIM(pi.CODIGO_PRODUTO) = :codigo_produto)
 GROUP BY r.COD_ITEM, r.CODIGO_MATERIAL, r.TIPO_MATERIAL, r.CODIGO_UNIDADE_MEDIDA
 ORDER BY r.COD_ITEM
