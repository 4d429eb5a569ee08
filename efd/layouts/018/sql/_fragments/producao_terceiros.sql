-- The production by other parties: the items of orders on lines of process type 'B' of the
-- company and its twins whose product is moved by hand or whose order has origin 'B', each with
-- its order's closing day, whether the order is joint and the produced quantity (the weight for a
-- product in "KG").
SELECT TRUNC(t.DATA_ENCERRAMENTO) DATA_ENCERRAMENTO,
       NVL(t.PRODUCAO_CONJUNTA, 0) PRODUCAO_CONJUNTA,
       SUBSTR(TRIM(p.CODIGO_PRODUTO), 1, 60) COD_ITEM,
       p.CODIGO_MATERIAL,
       p.CODIGO_UNIDADE_MEDIDA,
       CASE WHEN TRIM(p.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN i.PESO ELSE i.QUANTIDADE END QUANTIDADE
  FROM KELVO_PCP.ITEM_TABELA_PCP i
  JOIN KELVO_PCP.TABELA_PCP t ON t.ID_TABELA_PCP = i.ID_TABELA_PCP
  JOIN KELVO_PCP.LINHA_PRODUCAO lp ON lp.ID_LINHA_PRODUCAO = t.ID_LINHA_PRODUCAO
  JOIN KELVO_VEN.PRODUTO p ON p.SEQUENCIAL_PRODUTO = i.SEQUENCIAL_PRODUTO
 WHERE lp.TIPO_PROCESSO = 'B'
   AND (p.MOVIMENTACAO_PRODUCAO = 'M' OR t.ORIGEM = 'B')
   AND lp.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
