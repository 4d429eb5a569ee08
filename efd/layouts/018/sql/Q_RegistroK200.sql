-- Register K200, the stock at the period end: the stock rows of the warehouses of the company and
-- its twins, for materials whose EFD item type is 00 to 06 or 10, with the balance the stock
-- account gives at the period end; one line per item, ownership (the warehouse's TERCEIROS) and
-- participant (the warehouse's related entity, for stock of or at a third party), only totals
-- above 0, ordered by item code and ownership. A material of type 'P' is written with its main
-- product's code (PRINCIPAL 1 or none) and that product's unit; any other with "M" and its code.
SELECT 'K200' REG,
       TO_CHAR(:data_final, 'DDMMYYYY') DT_EST,
       s.COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(SUM(s.QTD), 3), 'FM9999999999999990.000'), '.', ',') QTD,
       TO_CHAR(s.IND_EST) IND_EST,
       CASE WHEN s.ID_ENTIDADE > 0 THEN TO_CHAR(s.ID_ENTIDADE) END COD_PART,
       s.ID_ENTIDADE,
       s.CODIGO_MATERIAL,
       s.CODIGO_UNIDADE_MEDIDA,
       s.TIPO_MATERIAL
  FROM (SELECT SUBSTR(NVL(TRIM(p.CODIGO_PRODUTO), 'M' || TO_CHAR(m.CODIGO_MATERIAL)), 1, 60) COD_ITEM,
               CASE WHEN p.SEQUENCIAL_PRODUTO IS NOT NULL THEN 'P' ELSE 'M' END TIPO_MATERIAL,
               m.CODIGO_MATERIAL,
               NVL(p.CODIGO_UNIDADE_MEDIDA, m.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA,
               NVL(a.TERCEIROS, 0) IND_EST,
               CASE WHEN NVL(a.TERCEIROS, 0) = 0 THEN 0 ELSE NVL(a.ID_ENTIDADE_RELACIONADA, 0) END ID_ENTIDADE,
               sa.PESO QTD
          FROM KELVO_MAT.ESTOQUE e
          JOIN KELVO_MAT.ALMOXARIFADO a ON a.CODIGO_ALMOXARIFADO = e.CODIGO_ALMOXARIFADO
          JOIN KELVO_MAT.MATERIAL m ON m.CODIGO_MATERIAL = e.CODIGO_MATERIAL
          JOIN KELVO_FIS.TIPO_ITEM_EFD t ON t.ID_TIPO_ITEM_EFD = m.ID_TIPO_ITEM_EFD
          LEFT JOIN KELVO_VEN.PRODUTO p ON m.TIPO_MATERIAL = 'P'
                                       AND p.SEQUENCIAL_PRODUTO = (SELECT MIN(p2.SEQUENCIAL_PRODUTO)
                                                                     FROM KELVO_VEN.PRODUTO p2
                                                                    WHERE p2.CODIGO_MATERIAL = m.CODIGO_MATERIAL
                                                                      AND NVL(p2.PRINCIPAL, 1) = 1)
         CROSS JOIN TABLE(KELVO_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_ESTOQUE_ATUAL(a.CODIGO_EMPRESA, a.CODIGO_ALMOXARIFADO,
                                                                              m.CODIGO_MATERIAL, :data_final)) sa
         WHERE a.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND t.CODIGO_TIPO_EFD IN ('00', '01', '02', '03', '04', '05', '06', '10')) s
 GROUP BY s.COD_ITEM, s.IND_EST, s.ID_ENTIDADE, s.CODIGO_MATERIAL, s.CODIGO_UNIDADE_MEDIDA, s.TIPO_MATERIAL
HAVING SUM(s.QTD) > 0
 ORDER BY s.COD_ITEM, s.IND_EST, s.ID_ENTIDADE
