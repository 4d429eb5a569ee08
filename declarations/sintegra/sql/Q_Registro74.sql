-- Record 74: the inventory at the base date, one line per product of the group's companies that
-- have sales parameters: its stock summed over them and valued at each company's stock price
-- table; only products in stock, by product code.
SELECT x.CODIGO_PRODUTO CAMPO03, SUM(x.ESTOQUE) CAMPO04, SUM(x.ESTOQUE * NVL(x.PRECO, 0)) CAMPO05
  FROM (SELECT p.CODIGO_PRODUTO,
               KELVO_MAT.ESTOQUE_ATUAL(p.CODIGO_MATERIAL, :data_base, par.CODIGO_EMPRESA) ESTOQUE,
               KELVO_VEN.PKG_AJUSTE_PRECO_ITEM.PRECO_CALCULADO_DATA(par.TABELA_PRECO_ESTOQUE, p.SEQUENCIAL_PRODUTO,
                                                                    :data_base) PRECO
          FROM KELVO_VEN.PRODUTO p
          JOIN KELVO_MAT.MATERIAL m ON m.CODIGO_MATERIAL = p.CODIGO_MATERIAL
          JOIN KELVO_VEN.PARAMETROS par ON par.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)) x
 WHERE x.ESTOQUE > 0
 GROUP BY x.CODIGO_PRODUTO
 ORDER BY x.CODIGO_PRODUTO
