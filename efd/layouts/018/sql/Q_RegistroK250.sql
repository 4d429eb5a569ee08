-- Register K250, the production by other parties: the items of orders not joint on lines of process
-- type 'B' of the company and its twins, closed in the period, whose product is moved by hand or
-- whose order has origin 'B'; one line per closing day and product with the produced quantity (the
-- weight for a product in "KG"). Ordered by closing day and item.
SELECT 'K250' REG,
       TO_CHAR(x.DATA_ENCERRAMENTO, 'DDMMYYYY') DT_PROD,
       x.COD_ITEM,
       REPLACE(TO_CHAR(TRUNC(SUM(x.QUANTIDADE), 3), 'FM9999999999999990.000'), '.', ',') QTD,
       x.DATA_ENCERRAMENTO,
       x.CODIGO_MATERIAL,
       x.CODIGO_UNIDADE_MEDIDA,
       'P' TIPO_MATERIAL
  FROM (SELECT TRUNC(t.DATA_ENCERRAMENTO) DATA_ENCERRAMENTO,
               SUBSTR(TRIM(p.CODIGO_PRODUTO), 1, 60) COD_ITEM,
               p.CODIGO_MATERIAL,
               p.CODIGO_UNIDADE_MEDIDA,
               CASE WHEN TRIM(p.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN i.PESO ELSE i.QUANTIDADE END QUANTIDADE
          FROM KELVO_PCP.ITEM_TABELA_PCP i
          JOIN KELVO_PCP.TABELA_PCP t ON t.ID_TABELA_PCP = i.ID_TABELA_PCP
          JOIN KELVO_PCP.LINHA_PRODUCAO lp ON lp.ID_LINHA_PRODUCAO = t.ID_LINHA_PRODUCAO
          JOIN KELVO_VEN.PRODUTO p ON p.SEQUENCIAL_PRODUTO = i.SEQUENCIAL_PRODUTO
         WHERE lp.TIPO_PROCESSO = 'B'
           AND NVL(t.PRODUCAO_CONJUNTA, 0) = 0
           AND (p.MOVIMENTACAO_PRODUCAO = 'M' OR t.ORIGEM = 'B')
           AND lp.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND TRUNC(t.DATA_ENCERRAMENTO) BETWEEN :data_inicial AND :data_final) x
 GROUP BY x.DATA_ENCERRAMENTO, x.COD_ITEM, x.CODIGO_MATERIAL, x.CODIGO_UNIDADE_MEDIDA
 ORDER BY x.DATA_ENCERRAMENTO, x.COD_ITEM
